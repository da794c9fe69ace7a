// Ambrel, the document wizard: its pages over the shared wizard core in wizards/common. May use
// wizards/common, authoring/ and platform/; its main only hands its first page to the shell.
#pragma once

#include <QWidget>
#include <memory>

#include "wizards/common/wizard_state.h"

namespace ambrel {

// The start page: frmStartNew for a new title, frmStartExisting for a redesign, centred on the
// wizard's centre point.
std::unique_ptr<QWidget> FirstPage(const wizard::WizardState& state);

}  // namespace ambrel
