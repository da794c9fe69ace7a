// The page templates every new project receives, read from the wizard's configuration file
// (Ambrel.cfg, Corvex.cfg; format in docs/wizard-configuration.md).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/store/pages_panes_templates.h"
#include "wizard_state.h"

namespace wizard {

// The store's definitions, so a configuration read here goes to AddTemplate as it is. A 16-bit
// Project Wide ID (Corvex) is held sign-extended.
using PaneDefinition = store::PaneDefinition;
using TemplateDefinition = store::TemplateDefinition;

// All the templates of a file, or an error and no templates at all.
struct TemplateConfiguration {
  std::vector<TemplateDefinition> templates;
  std::string error;  // empty when the whole file was read
  bool ok() const { return error.empty(); }
};

// Reads a configuration text. projectWideIdBits is 32 (Ambrel) or 16 (Corvex): a Project Wide ID
// is taken modulo that width as a signed number. Records are read one at a time, so a count
// larger than the text can hold ends with an error when the text ends.
TemplateConfiguration ParseTemplateConfiguration(std::string_view text, int projectWideIdBits);

// Reads a configuration file; every error names the file.
TemplateConfiguration ReadTemplateConfiguration(const std::string& path, int projectWideIdBits);

// Reads the state's configuration file and hands each template, in file order, to addTemplate.
// Hands over nothing when the file cannot be read in full; returns the error then.
std::optional<std::string> LoadTemplateConfiguration(
    const WizardState& state, const std::function<void(const TemplateDefinition&)>& addTemplate);

}  // namespace wizard
