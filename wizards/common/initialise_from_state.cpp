/*
 * Carries the wizard's state over into the store's input record and runs the store's project
 * initialisation with it, handing its result straight back to the caller.
 */
#include "initialise_from_state.h"

#include "authoring/store/initialise_project.h"
#include "template_config.h"

namespace wizard {

namespace {

store::InitialiseInputs InitialiseInputsFromState(const WizardState& state) {
  store::InitialiseInputs inputs;
  inputs.IsNewTitle = state.IsNewTitle;
  inputs.ProjectFile = state.ProjectFile;
  inputs.ProjectStem = state.ProjectStem;
  inputs.TitleDir = state.TitleDir;
  inputs.ResourcesDir = state.ResourcesDir;
  inputs.WizardDir = state.WizardDir;
  // The running program is recorded as owner under its bare name, without directory or extension.
  inputs.OwningProgram = state.ProgramName;
  inputs.Settings = state.Settings;
  // A copy of the state, so the loader holds no reference into the caller's.
  inputs.LoadTemplates = [state](const auto& addTemplate) {
    // Runs only when the store calls the loader, and sees the state as it was when the inputs were
    // built, not later changes to the caller's record.
    return LoadTemplateConfiguration(state, addTemplate);
  };
  return inputs;
}

}  // namespace

std::optional<std::string> InitialiseProjectFromState(const WizardState& state,
                                                      store::Project& project,
                                                      bramblet::Binding& library,
                                                      const std::string& wizardName,
                                                      desktop::Feedback& feedback) {
  return store::InitialiseProject(project, library, InitialiseInputsFromState(state), wizardName,
                                  true, feedback);
}

}  // namespace wizard
