// qvhost as a new user meets it: the readers of job files and pages need no
// machine root, each command says its options, and a print's error stream
// holds only what went wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using qvtest::RunQvhostWithoutRoot;
using ::testing::HasSubstr;
using ::testing::Not;

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QV_DEBUG_OUTPUT");
    ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0);
  }
  void TearDown() override { unsetenv("QV_DEBUG_OUTPUT"); }

  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  qvtest::TempMachineRoot root_;
  // A folder of no machine, for the runs without a root.
  qvtest::TempMachineRoot scratch_;
};

TEST_F(CommandLine, DecodeRenderAndCompareRunWithoutAMachineRoot) {
  ASSERT_EQ(RunQvhost(root_.path(), {"print", "--output", Path("job.pxl")}).exit_code, 0);
  const std::string pages = scratch_.path() + "/pages";
  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } kCases[] = {
      {{"decode", Path("job.pxl")}, "BeginPage"},
      {{"render", Path("job.pxl"), "--png", pages, "--dpi", "30"}, "page 1:"},
      {{"compare", pages + "/page1.png", pages + "/page1.png"}, "0 of "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0]);
    const ProgramRun run = RunQvhostWithoutRoot(scratch_.path(), c.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.says));
  }
  // A command that works on a machine says that it needs one.
  const ProgramRun print = RunQvhostWithoutRoot(scratch_.path(), {"print", "--output", Path("x.pxl")});
  EXPECT_EQ(print.exit_code, 2);
  EXPECT_THAT(print.err, HasSubstr("print needs --root <machine-root>"));
}

TEST_F(CommandLine, EachCommandSaysItsOptions) {
  const struct {
    const char* command;
    const char* usage;
    const char* option;
  } kCases[] = {
      {"sheet", "usage: qvhost --root <machine-root> sheet", "--dclick LIST@ITEM"},
      {"sheet", "usage: qvhost --root <machine-root> sheet", "--hover [CONTROL@]X,Y"},
      {"print", "usage: qvhost --root <machine-root> print", "--samples"},
      {"decode", "usage: qvhost decode", "--fonts DIR"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.option);
    const ProgramRun help = RunQvhostWithoutRoot(scratch_.path(), {c.command, "--help"});
    EXPECT_EQ(help.exit_code, 0) << help.err;
    EXPECT_THAT(help.out, HasSubstr(c.usage));
    EXPECT_THAT(help.out, HasSubstr(c.option));
  }
}

// The plug-ins' debugger output reaches the error stream only when asked.
TEST_F(CommandLine, APrintWritesNothingOnTheErrorStreamUnlessDebugOutputIsAsked) {
  const ProgramRun quiet = RunQvhost(root_.path(), {"print", "-o", "MultipleUp=2Up", "--output", Path("a.pxl")});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
  setenv("QV_DEBUG_OUTPUT", "1", 1);
  const ProgramRun asked = RunQvhost(root_.path(), {"print", "--output", Path("b.pxl")});
  EXPECT_EQ(asked.exit_code, 0) << asked.err;
  EXPECT_THAT(asked.err, HasSubstr("UI Process attach."));
  EXPECT_THAT(quiet.out, Not(HasSubstr("UI Process")));
}

}  // namespace
