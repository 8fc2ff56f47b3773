// The installable-options dialog of the printer properties as a person uses
// it through `qvhost sheet --device`: the two-column list of the options
// with their values, a double-click stepping one option to its next value,
// the defaults button, and the device-information dialog's result box that
// each opening starts empty. What the dialogs changed is read back from the
// printer's stores after OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/product_version.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

class InstallableOptions : public qvtest::SheetFixture {
 protected:
  // Listing the settings makes the user's stores of the printer, which the
  // printer's sheet on a new printer does not make yet.
  InstallableOptions() { EXPECT_EQ(Run({"options"}).exit_code, 0); }

  // The installable-options dialog with the steps, then both windows
  // closed with the last two steps given.
  std::string OptionsDialog(std::vector<std::string> steps) const {
    steps.insert(steps.begin(), {"--device", "--page", "Configuration", "--click", "BTN_T001_InstallableOptions"});
    return Sheet(steps);
  }
};

TEST_F(InstallableOptions, ADoubleClickStepsTheOptionToItsNextValue) {
  const std::string out =
      OptionsDialog({"--png", Path("d032.png"), "--dclick", "LST_D032_InstallableOptionList@Finisher", "--ok", "--ok"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored Finisher=BFinisher\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored HolePunchingSettings="), std::string::npos) << out;
}

TEST_F(InstallableOptions, StepsWrapFromTheLastOptionAndEachRowChangesItsOwnFeature) {
  const struct {
    std::vector<std::string> rows;  // double-clicked in this order
    std::vector<std::string> stored;
  } cases[] = {
      {{"Finisher", "Finisher", "Finisher", "Finisher"}, {}},  // four options: back to None
      {{"Finisher", "Finisher", "Punch Unit"},
       {"stored Finisher=CFinisher\n", "stored HolePunchingSettings=2_4_Holes\n"}},
      {{"Memory", "Memory"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> steps;
    for (const std::string& row : c.rows)
      steps.insert(steps.end(), {"--dclick", "LST_D032_InstallableOptionList@" + row});
    steps.insert(steps.end(), {"--ok", "--ok"});
    const std::string out = OptionsDialog(steps);
    size_t stored = 0;
    for (size_t at = out.find("stored "); at != std::string::npos; at = out.find("stored ", at + 1)) ++stored;
    EXPECT_EQ(stored, c.stored.size()) << out;
    for (const std::string& line : c.stored) EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
}

TEST_F(InstallableOptions, ChoosingTheTraysByHandForgetsThePrintersAddress) {
  ASSERT_EQ(Run({"options", "-o", "NetworkAddress=10.0.0.7"}).exit_code, 0);
  const std::string out = OptionsDialog(
      {"--png", Path("d032-trays.png"), "--select", "CMB_D032_SettingsToChange=Three Trays", "--ok", "--ok"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored TrayComposition=3Tray\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored NetworkAddress=\n"), std::string::npos) << out;
}

TEST_F(InstallableOptions, CancelAndTheDefaultsButtonLeaveTheOptionsAsTheyWere) {
  const std::vector<std::vector<std::string>> cases = {
      {"--dclick", "LST_D032_InstallableOptionList@Finisher", "--cancel", "--ok"},
      {"--dclick", "LST_D032_InstallableOptionList@Finisher", "--click", "BTN_D032_OptionsDefault", "--ok", "--ok"},
  };
  for (const auto& steps : cases) {
    const std::string out = OptionsDialog(steps);
    EXPECT_EQ(out.find("stored Finisher="), std::string::npos) << out;
  }
}

TEST_F(InstallableOptions, TheDeviceInformationDialogOpensWithAnEmptyResult) {
  // A read from a printer that cannot be found leaves its outcome stored.
  const std::string read = Sheet({"--device", "--page", "Configuration", "--click", "BTN_T001_DeviceInformation",
                                  "--click", "BTN_D038_GetPrinterInfomation", "--ok", "--ok"});
  ASSERT_NE(read.find("stored ADCResult=The printer information could not be read.\n"), std::string::npos) << read;
  const std::string reopened =
      Sheet({"--device", "--page", "Configuration", "--click", "BTN_T001_DeviceInformation", "--ok", "--ok"});
  EXPECT_NE(reopened.find("stored ADCResult=\n"), std::string::npos) << reopened;
}

}  // namespace

namespace {

TEST_F(InstallableOptions, TheConfigurationPagesContextMenuOpensTheAboutDialog) {
  const std::string version = qvtest::ScriptProductVersion();
  ASSERT_FALSE(version.empty());
  const std::string out =
      Sheet({"--device", "--page", "Configuration", "--rclick", "TAB_T001_Configuration", "--menu", "About", "--png",
             Path("about.png"), "--dump", "BMP_D029_CORPORATELOGO", "--dump", "TXT_D029_VersionInfo", "--ok", "--ok"});
  EXPECT_NE(out.find("menu: About [chosen]\n"), std::string::npos) << out;
  // The logo across the top and the texts under it, none over another.
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_NE(out.find("dump BMP_D029_CORPORATELOGO: text=\"\" enabled=1 shown=1 picture=51100"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Version " + version + " "), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(Path("about.png")));
}

}  // namespace
