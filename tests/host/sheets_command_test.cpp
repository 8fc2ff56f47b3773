// qvhost sheets: the driver's own sheets opened through the core driver's UI
// side in a process of its own, each page pictured, changes made through the
// controls, OK pressed and the stored settings printed; a change a person
// could not make, or one the store did not take, fails the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/coreui/core_ui.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"
#include "support/sample_printer.h"

namespace {

using qvtest::RunQvhost;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

class SheetsCommand : public testing::Test {
 protected:
  SheetsCommand() {
    std::string error;
    EXPECT_TRUE(qvhost::InstallBuiltUiPlugin(machine_.printer_name(), error)) << error;
  }
  std::string root() const { return machine_.root().path(); }

  static std::vector<std::string> Pictures(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream png(entry.path(), std::ios::binary);
      char signature[8] = {};
      png.read(signature, 8);
      EXPECT_EQ(std::string(signature + 1, 3), "PNG") << entry.path();
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(SheetsCommand, EachPageOfEitherSheetIsPicturedUnderItsTitleAndOkStoresTheSettings) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> pictures;
    const char* stored;  // a line of the stored settings, or null
  } cases[] = {
      {{},
       {"1-Basic.png", "2-Paper-Output.png", "3-Finishing.png", "4-Graphics.png", "5-Layout.png", "6-Special-Pages.png",
        "7-Watermark-Form.png", "8-Advanced.png", "9-Fax.png"},
       nullptr},
      // A setting changed away from the printer's default through its check box.
      {{"--device", "-o", "AutoConfiguration=On"},
       {"1-Configuration.png", "2-Administration.png", "3-Advanced-Configuration.png"},
       "stored AutoConfiguration=On\n"},
  };
  // Listing the settings first makes the user's stores of the printer, which
  // the printer's sheet on a new printer does not make yet.
  ASSERT_EQ(RunQvhost(root(), {"options"}).exit_code, 0);
  for (const auto& c : cases) {
    const std::string folder = root() + "/pictures" + std::to_string(&c - cases);
    std::vector<std::string> arguments = {"sheets", "--output", folder};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunQvhost(root(), arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    if (c.stored) {
      EXPECT_THAT(run.out, HasSubstr(c.stored));
    }
    EXPECT_THAT(run.out, ::testing::EndsWith("result: ok\n"));
    EXPECT_THAT(Pictures(folder), ElementsAreArray(c.pictures));
  }
}

// Buttons that open a dialog or run a command keep no value, nor do those
// bound to a name the description does not define: only the settings a
// control keeps are listed.
TEST_F(SheetsCommand, OnlyTheSettingsAControlKeepsAreListed) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> absent;
    std::string kept;
  } cases[] = {
      {{}, {"stored ImageSettings", "stored SecurePrintSettings", "stored LoadSetting"}, "stored Copies=1\n"},
      {{"--device"}, {"stored UpdatePrinterInformation", "stored InstallableOptions"}, "stored AutoConfiguration="},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"sheets"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunQvhost(root(), arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.kept));
    for (const std::string& line : c.absent) EXPECT_THAT(run.out, Not(HasSubstr(line)));
  }
}

// As a newcomer runs it: the install command puts the built UI plug-in in
// place, and the sheets open from it.
TEST(SheetsAfterInstall, TheInstalledPrinterOpensItsPrintingPreferences) {
  qvtest::TempMachineRoot root;
  const auto installed = RunQvhost(root.path(), {"install"});
  ASSERT_EQ(installed.exit_code, 0) << installed.err;
  const std::string folder = root.path() + "/pictures";
  const auto run = RunQvhost(root.path(), {"sheets", "--output", folder});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::EndsWith("result: ok\n"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 9);
}

TEST_F(SheetsCommand, AChangeAPersonCouldNotMakeFailsTheRunAndCancelsTheSheet) {
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"-o", "NoSuchFeature=On"}, 1, "-o NoSuchFeature=On: no control of the sheet shows that feature"},
      {{"-o", "Orientation=Sideways"}, 1, "-o Orientation=Sideways: its control does not take that option"},
      // The box takes the letters, the setting does not: nothing is stored as asked.
      {{"-o", "Copies=abc"}, 1, "-o Copies=abc: the sheet stored Copies=1"},
      {{"-o", "Orientation"}, 2, "Orientation is not FEATURE=OPTION"},
      {{"--page", "1"}, 2, "unknown or incomplete argument --page"},
      {{"--printer", "No Such Printer"}, 1, "cannot be opened"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"sheets"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunQvhost(root(), arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("result: ok"))) << c.message;
  }
}

}  // namespace
