// Finish for both wizards: the state's paths and feature settings handed to the store's project
// initialisation, with the templates of the state's configuration file for a new title.
#pragma once

#include <optional>
#include <string>

#include "authoring/store/project.h"
#include "platform/bramblet/binding.h"
#include "wizard_state.h"

namespace wizard {

// Initialises the state's project, with a table of contents; wizardName is "Document" (Ambrel)
// or "FreeForm" (Corvex). The owning program is the running one (ProgramName), and a new title
// gets the templates of its ConfigurationFile; the store asks and shows progress through the
// feedback. Returns what went wrong, nothing on success.
std::optional<std::string> InitialiseProjectFromState(const WizardState& state,
                                                      store::Project& project,
                                                      bramblet::Binding& library,
                                                      const std::string& wizardName,
                                                      desktop::Feedback& feedback);

}  // namespace wizard
