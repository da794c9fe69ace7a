// The state as unattended runs print it: every field once, in a fixed order and form.
#include "wizard_state.h"

#include <gtest/gtest.h>

namespace {

// Compares the whole dump as one string, so a renamed key, a changed order or an extra line fails
// as surely as a wrong value.
TEST(WizardStateDump, EveryFieldInItsOrderWithBooleansAsDigits) {
  wizard::WizardState state;
  state.ProgramName = "Ambrel";
  state.InstallRoot = "/suite";
  state.ResourcesDir = "/suite/Resources/";
  state.WizardDir = "/suite/programs/wizards";
  state.ConfigurationFile = "/suite/programs/wizards/Ambrel.cfg";
  state.ProjectFile = "/t/Guide.QTP";
  state.TitleDir = "/t";
  state.ProjectStem = "/t/Guide";
  state.TitleName = "Guide";
  state.PlayerDir = "/t/Guide Player";
  state.PlayerProjectBase = "/t/Guide Player/Guide";
  state.PlayerExe = "/t/Guide.exe";
  state.IsNewTitle = true;
  state.Centre = {7200, -5};
  // Has to come after ResourcesDir is set, since Icon is built from it, and before the edits
  // below, since it replaces all of Settings and would undo them.
  wizard::SetNewTitleDefaults(state);
  state.Settings.SplashPageName = "/art/splash.bmp";
  state.Settings.HasNotes = false;
  // Naming a help file does not switch help on: the dump shows the stored flag, so HasHelp stays 0
  // beside a filled HelpFileName.
  state.Settings.HelpFileName = "/art/guide.hlp";
  // The largest value a byte holds; it must print as the number 255, not as a character or as -1.
  state.Settings.ButtonLocation = 255;
  EXPECT_EQ(wizard::FormatWizardState(state),
            "ProgramName=Ambrel\n"
            "InstallRoot=/suite\n"
            "ResourcesDir=/suite/Resources/\n"
            "WizardDir=/suite/programs/wizards\n"
            "ConfigurationFile=/suite/programs/wizards/Ambrel.cfg\n"
            "ProjectFile=/t/Guide.QTP\n"
            "TitleDir=/t\n"
            "ProjectStem=/t/Guide\n"
            "TitleName=Guide\n"
            "PlayerDir=/t/Guide Player\n"
            "PlayerProjectBase=/t/Guide Player/Guide\n"
            "PlayerExe=/t/Guide.exe\n"
            "IsNewTitle=1\n"
            "CentreX=7200\n"
            "CentreY=-5\n"
            "SplashPageName=/art/splash.bmp\n"
            "HasBrowse=1\n"
            "HasBack=1\n"
            "HasBookmark=1\n"
            "HasHistory=1\n"
            "HasSearch=1\n"
            "HasNavigation=1\n"
            "HasKeyword=1\n"
            "HasNotes=0\n"
            "HasSelect=1\n"
            "HasPrinting=1\n"
            "HasHelp=0\n"
            "HelpFileName=/art/guide.hlp\n"
            "HasButtons=1\n"
            "HasMenus=1\n"
            "Icon=/suite/Resources/Excard.ico\n"
            "ButtonLocation=255\n");
}

}  // namespace
