// Corvex, the free-form wizard: its pages over the shared wizard core in wizards/common. May use
// wizards/common, authoring/ and platform/; its main only hands its first page to the shell.
#pragma once

#include <QWidget>
#include <memory>

#include "wizards/common/wizard_state.h"

namespace corvex {

// The single start page (frmStartNew), a tool window centred on the screen.
std::unique_ptr<QWidget> FirstPage(const wizard::WizardState& state);

}  // namespace corvex
