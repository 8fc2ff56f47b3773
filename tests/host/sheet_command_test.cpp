// qvhost sheet: the sample printer's printing-preferences sheet (the
// plug-in's, or with --core the core driver's own page) opened headless in
// a process of its own, driven by a script, pictured, applied or
// cancelled; a step a person could not do fails the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/coreui/core_ui.h"
#include "support/qvhost_run.h"
#include "support/sample_printer.h"

namespace {

using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

// A new machine is built for each test and RunQvhost gets its root path, so the runs within one
// test work on the same machine while different tests do not.
class SheetCommand : public testing::Test {
 protected:
  std::string root() const { return machine_.root().path(); }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(SheetCommand, AScriptChangesFeaturesPicturesTheSheetAndAppliesOnOk) {
  const std::string picture = root() + "/sheet.png";
  // Steps run in the order given: the picture has to come before the click on OK, which closes the
  // sheet. Features are picked by the name shown, Paper Size, and reported by keyword, PaperSize.
  const auto run = RunQvhost(root(), {"sheet", "--core", "--select", "Paper Size=A5", "--select", "Color Mode=Mono",
                                      "--png", picture, "--click", "OK"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::EndsWith("applied PaperSize=A5\napplied ColorMode=Mono\nresult: ok\n"));
  EXPECT_THAT(run.out, HasSubstr("lint: "));
  std::ifstream png(picture, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // A PNG file starts with one non-text byte and then the letters PNG, so the comparison skips
  // index 0. The zeroed array makes an unwritten picture fail here.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(SheetCommand, ApplyKeepsTheChangeAndALaterCancelOnlyEndsTheSheet) {
  // Apply commits VERTICAL, and the later NONE is dropped by Cancel. The result is still ok, since
  // a change was applied before the sheet ended.
  const auto applied = RunQvhost(root(), {"sheet", "--core", "--page", "1", "--select", "Duplex=VERTICAL", "--click",
                                          "Apply", "--select", "Duplex=NONE", "--click", "Cancel"});
  ASSERT_EQ(applied.exit_code, 0) << applied.err;
  EXPECT_EQ(applied.out, "applied Duplex=VERTICAL\nresult: ok\n");

  const auto cancelled = RunQvhost(root(), {"sheet", "--core", "--select", "Duplex=VERTICAL", "--click", "Cancel"});
  ASSERT_EQ(cancelled.exit_code, 0) << cancelled.err;
  // The exact output shows that Cancel without an earlier Apply prints no applied line.
  EXPECT_EQ(cancelled.out, "result: cancel\n");
}

TEST_F(SheetCommand, AStepAPersonCouldNotDoFailsTheRunAndTheSheetIsCancelled) {
  struct Case {
    std::vector<std::string> steps;
    const char* message;
  };
  // A message holds the failing step as typed, then the reason. In the late.png cases the earlier
  // OK works but has no change to apply, so the run prints no applied line and still ends as
  // failed.
  const Case cases[] = {
      {{"--click", "Print Now"}, "--click Print Now: no such control is shown"},
      {{"--page", "4"}, "--page 4: the sheet has no such page"},
      {{"--select", "Paper Size=A9"}, "--select Paper Size=A9: nothing on the page offers that item"},
      {{"--select", "Paper Size"}, "--select Paper Size: not ID=ITEM"},
      {{"--answer", "perhaps"}, "--answer perhaps: no such button"},
      {{"--click", "OK", "--png", "late.png"}, "--png late.png: the sheet has closed"},
      // A push button has no check mark: the step fails without pressing it.
      {{"--check", "OK"}, "--check OK: the control does not take it"},
      {{"--ok", "--png", "late.png"}, "--png late.png: the sheet has closed"},
      {{"--type", "Copies"}, "--type Copies: not CONTROL=VALUE"},
      {{"--spin", "Copies=sideways"}, "--spin Copies=sideways: not up or down"},
      {{"--spin", "OK=up"}, "--spin OK=up: the control has no arrows shown"},
      {{"--key", "OK=F2"}, "--key OK=F2: not F1, Enter or Alt+ a letter or digit"},
      {{"--press-outside", "Print Now"}, "--press-outside Print Now: no such control is shown"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"sheet", "--core"};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    const auto run = RunQvhost(root(), arguments);
    // Exit code 1 covers a step that fails, including one whose value is malformed, such as a
    // --select without an equals sign. Code 2 is for command lines refused outright.
    EXPECT_EQ(run.exit_code, 1) << c.message;
    EXPECT_THAT(run.err, HasSubstr(std::string("qvhost: sheet: ") + c.message));
    EXPECT_THAT(run.out, Not(HasSubstr("applied")));
    EXPECT_THAT(run.out, HasSubstr("result: failed\n")) << c.message;
  }
}

TEST_F(SheetCommand, BadArgumentsAndUnknownPrintersAreRefused) {
  // --press is refused although --press-outside exists, so the start of an argument's name is not
  // enough.
  const auto unknown = RunQvhost(root(), {"sheet", "--press", "OK"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_THAT(unknown.err, HasSubstr("unknown argument --press"));
  const auto incomplete = RunQvhost(root(), {"sheet", "--click"});
  EXPECT_EQ(incomplete.exit_code, 2);
  // The arguments are well formed here and it is opening the printer that fails, hence 1 and not
  // 2.
  const auto printer = RunQvhost(root(), {"sheet", "--core", "--printer", "No Such Printer"});
  EXPECT_EQ(printer.exit_code, 1);
  EXPECT_THAT(printer.err, HasSubstr("does not open"));
}

TEST_F(SheetCommand, OkAndCancelCloseTheSheetAndAPressReleasedOffOkDoesNothing) {
  struct Case {
    std::vector<std::string> steps;
    const char* out;
  };
  // The last case never closes the sheet itself: a press let go outside OK is no click, and when
  // the script runs out the open sheet ends as a cancel, dropping the Duplex change.
  const Case cases[] = {
      {{"--select", "Duplex=VERTICAL", "--ok"}, "applied Duplex=VERTICAL\nresult: ok\n"},
      {{"--select", "Duplex=VERTICAL", "--cancel"}, "result: cancel\n"},
      {{"--select", "Duplex=VERTICAL", "--press-outside", "OK"}, "result: cancel\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"sheet", "--core"};
    arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
    const auto run = RunQvhost(root(), arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST_F(SheetCommand, APictureIsCheckedForItsLayout) {
  const std::string picture = root() + "/core.png";
  const auto run = RunQvhost(root(), {"sheet", "--core", "--png", picture, "--cancel"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The lint line comes with --png; the runs above that take no picture and compare their whole
  // output have none.
  EXPECT_EQ(run.out, "lint: clean\nresult: cancel\n");
  std::ifstream png(picture, std::ios::binary);
  EXPECT_TRUE(png.good());
}

TEST_F(SheetCommand, ThePluginsSheetTakesItsPagesByLayoutNameAndStoresOnlyWhatChanged) {
  std::string error;
  // Without --core the sheet is the plug-in's, so the plug-in has to be installed for the printer
  // before the first run.
  ASSERT_TRUE(qvhost::InstallBuiltUiPlugin(machine_.printer_name(), error)) << error;
  const std::string picture = root() + "/basic.png";
  const auto unchanged = RunQvhost(root(), {"sheet", "--page", "1", "--png", picture, "--ok"});
  ASSERT_EQ(unchanged.exit_code, 0) << unchanged.err;
  // OK with nothing changed must store nothing; the plug-in's sheet would report a change as a
  // stored line.
  EXPECT_THAT(unchanged.out, Not(HasSubstr("stored ")));
  EXPECT_THAT(unchanged.out, HasSubstr("lint: "));
  EXPECT_THAT(unchanged.out, ::testing::EndsWith("result: ok\n"));
  const auto unknown = RunQvhost(root(), {"sheet", "--page", "NoSuchPage"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_THAT(unknown.err, HasSubstr("--page NoSuchPage: the sheet has no such page"));
}

}  // namespace
