// The context menus of the printing preferences as a person uses them
// through `qvhost sheet`: a right click on a control with a help topic
// shows its help menu, whose items are printed, and choosing Help opens the
// control's topic in the driver's help file; a control without a topic
// shows no menu; the Advanced page shows its own on a right click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

constexpr char kCopiesTopic[] = "help: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.chm::copies.htm\n";

class SheetMenus : public qvtest::SheetFixture {
 protected:
  // The Basic page run with the steps, its exit code left to the test.
  ProgramRun BasicSheet(std::vector<std::string> steps) const {
    steps.insert(steps.begin(), {"sheet", "--page", "Basic"});
    return Run(steps);
  }
};

TEST_F(SheetMenus, ARightClickOnCopiesShowsItsHelpMenuAndHelpOpensItsTopic) {
  const ProgramRun run = BasicSheet({"--rclick", "SPN_T013_Copies", "--menu", "Help", "--ok"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("menu: Help [chosen]\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(kCopiesTopic), std::string::npos) << run.out;
  // The help menu changes no setting.
  EXPECT_EQ(run.out.find("stored "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("result: ok\n"), std::string::npos) << run.out;
}

TEST_F(SheetMenus, AMenuLeftWithoutAChoiceOrWithoutTheItemOpensNoTopic) {
  const struct {
    std::vector<std::string> steps;
    int exit_code;
    const char* said;  // on standard error
  } cases[] = {
      {{"--rclick", "SPN_T013_Copies", "--cancel"}, 0, "popup menu: no answer given, menu dismissed"},
      {{"--rclick", "SPN_T013_Copies", "--menu", "Print", "--cancel"}, 1, "--menu Print: the menu shows no such item"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = BasicSheet(c.steps);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("menu: Help\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("help: "), std::string::npos) << run.out;
  }
}

TEST_F(SheetMenus, AControlWithoutAHelpTopicShowsNoMenu) {
  const ProgramRun run = BasicSheet({"--rclick", "CMB_T013_PaperSize", "--menu", "Help", "--cancel"});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("--menu Help: no menu opened"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("menu: "), std::string::npos) << run.out;
}

// A right click on the Advanced page's window shows its menu: Help opens
// the page's topic, About the versions dialog (whose OK leaves the sheet
// open for its Cancel).
TEST_F(SheetMenus, TheAdvancedPageShowsItsContextMenu) {
  const ProgramRun help =
      Run({"sheet", "--page", "Advanced", "--rclick", "TAB_T007_Advanced", "--menu", "Help", "--cancel"});
  EXPECT_EQ(help.exit_code, 0) << help.out << help.err;
  EXPECT_NE(help.out.find("menu: Help [chosen]\nmenu: About\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("help: C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.chm::advanced.htm\n"),
            std::string::npos)
      << help.out;
  const ProgramRun about =
      Run({"sheet", "--page", "Advanced", "--rclick", "TAB_T007_Advanced", "--menu", "About", "--ok", "--cancel"});
  EXPECT_EQ(about.exit_code, 0) << about.out << about.err;
  EXPECT_NE(about.out.find("menu: About [chosen]\n"), std::string::npos) << about.out;
  EXPECT_NE(about.out.find("result: cancel\n"), std::string::npos) << about.out;
}

}  // namespace
