// Writing a wizard's choices into the project database at Finish: a new title gets its project
// file from the empty template database, the configured page templates, a home page showing the
// home topic imported from "HOME.RTF" and its contents entry; every run rewrites Wizard Info and
// the colours and background of every template pane. Uses the Bramblet binding for the import.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pages_panes_templates.h"
#include "platform/bramblet/binding.h"
#include "project.h"
#include "title_settings.h"

namespace store {

// Seed values every run or every new title receives.
inline constexpr std::int32_t kTemplatePaneNsrColor = 12648447;  // &HC0FFFF
inline constexpr std::int32_t kTemplatePaneSrColor = 16777215;   // &HFFFFFF
// The light yellow of the document player's own popups, which the page templates expect.
inline constexpr std::int32_t kNewTitlePopupColor = 12648447;  // &HC0FFFF

// Hands every configured template, in order, to addTemplate; returns an error text (and hands
// over nothing) when the configuration cannot be read in full.
using TemplateLoader = std::function<std::optional<std::string>(
    const std::function<void(const TemplateDefinition&)>& addTemplate)>;

struct InitialiseInputs {
  bool IsNewTitle = false;
  std::string ProjectFile;
  std::string ProjectStem;
  std::string TitleDir;
  std::string ResourcesDir;  // with a trailing separator
  std::string WizardDir;
  // The owning program, "Ambrel" or "Corvex": Wizard EXE Name is this + ".exe", BMP Name + ".bmp".
  std::string OwningProgram;
  TitleSettings Settings;
  TemplateLoader LoadTemplates;  // asked for a new title only
};

// Runs the initialisation in its fixed order and leaves the project open with the feedback. Returns nothing on
// success, else what went wrong; then nothing of the run is kept in the database (a failed open
// has already shown "Error Opening Project <stem>."), and for a new title the project file and
// its .LDB are removed again when this run made them (the project is then left closed); a file
// that was there before the run is never removed.
std::optional<std::string> InitialiseProject(Project& project, bramblet::Binding& library,
                                             const InitialiseInputs& inputs,
                                             const std::string& wizardName,
                                             bool hasTableOfContents,
                                             desktop::Feedback& feedback);

}  // namespace store
