/*
 * Builds the start page as a tool window of 8130 by 5130 twips, centres it and passes ownership to
 * the caller; the state is not used.
 */
#include "first_page.h"

#include <QWidget>

#include "platform/desktop/widgets/placement.h"
#include "wizards/common/program_shell.h"

namespace corvex {

std::unique_ptr<QWidget> FirstPage(const wizard::WizardState&) {
  constexpr int kPageWidthTwips = 8130;
  constexpr int kPageHeightTwips = 5130;
  auto page = wizard::MakePageWindow("frmStartNew", "FreeForm Wizard", kPageWidthTwips,
                                     kPageHeightTwips, /*toolWindow=*/true);
  desktop::CentreOnScreen(page.get());
  return page;
}

}  // namespace corvex
