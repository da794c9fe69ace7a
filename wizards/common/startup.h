// The start-up routine both wizards run before their first page: bind the utility library, fix
// the directories, take the project file from the command line, and fill the state with the
// new-title defaults or the stored settings of an existing title (refusing a title another
// wizard owns). It never writes the project file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/bramblet/binding.h"
#include "platform/desktop/messages.h"
#include "platform/desktop/twips.h"
#include "wizard_state.h"

namespace wizard {

struct StartUpInputs {
  std::vector<std::string> arguments;                 // the command line after the program's name
  std::string programPath;                            // the running program's executable
  int projectWideIdBits = 32;                         // 32 for Ambrel, 16 for Corvex
  std::function<desktop::TwipsPoint()> screenCentre;  // empty: {0, 0}, as without a screen
};

struct StartUpResult {
  bool ok = false;
  desktop::Message message;  // what to show before the program ends, when not ok
};

// On failure the state is left empty and the result carries the message that ends the program.
StartUpResult StartUp(const StartUpInputs& inputs, bramblet::Binding& library, WizardState& state);

// The mismatch rule: the file-name part of the stored Wizard EXE Name (any directory dropped, in
// either path syntax) against programName + ".EXE", letter case ignored.
bool ProgramOwnsTitle(const std::string& storedExeName, const std::string& programName);

// The message that refuses a title made by another wizard.
desktop::Message WizardMismatchMessage(const std::string& storedWizardName);

}  // namespace wizard
