/*
 * Builds Ambrel's start window for a started state; the object name tells a new title from a
 * redesign, and the window has its final size before it is centred.
 */
#include "first_page.h"

#include <QWidget>

#include "platform/desktop/widgets/placement.h"
#include "wizards/common/program_shell.h"

namespace ambrel {

std::unique_ptr<QWidget> FirstPage(const wizard::WizardState& state) {
  constexpr int kPageWidthTwips = 8130;
  constexpr int kPageHeightTwips = 5130;
  auto page = wizard::MakePageWindow(state.IsNewTitle ? "frmStartNew" : "frmStartExisting",
                                     "Document Wizard", kPageWidthTwips, kPageHeightTwips);
  desktop::CentreOnPoint(page.get(), state.Centre);
  return page;
}

}  // namespace ambrel
