// qvhost caps: the printer's device capabilities as the core driver asks its
// UI plug-in for them, in a process of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/coreui/core_ui.h"
#include "support/qvhost_run.h"
#include "support/sample_printer.h"

namespace {

using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

// The constructor installs the UI plug-in for the sample machine's printer before a test body
// runs, and the tests then start qvhost on root(). Googletest builds a new fixture for each test,
// so the two tests share no machine. A failed install is reported through EXPECT, because a
// constructor cannot use a fatal assertion, and the body still runs after it.
class CapsCommand : public testing::Test {
 protected:
  CapsCommand() {
    std::string error;
    EXPECT_TRUE(qvhost::InstallBuiltUiPlugin(machine_.printer_name(), error)) << error;
  }
  std::string root() const { return machine_.root().path(); }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(CapsCommand, PrintsEachAskedCapabilityWithItsListOrValue) {
  const struct {
    std::vector<std::string> arguments;
    // Each entry is searched for in the whole output, so the order of entries is not checked. The
    // number after a name counts its list: 11 for the eleven papers.
    std::vector<std::string> lines;
  } cases[] = {
      {{},
       {"DC_PAPERS           11  1 | 5 | 7 | 3 | 8 | 9 | 11 | 13 | 20 | 27 | 256\n",
        "DC_BINNAMES         5  Auto Select | Tray 1 | Tray 2 | Tray 3 | Bypass Tray\n",
        "DC_ENUMRESOLUTIONS  2  600x600 | 1200x1200\n", "DC_MINEXTENT        1047x2099\n",
        "DC_MAXEXTENT        2969x4318\n", "DC_ORIENTATION      90\n"}},
      {{"DC_DUPLEX", "DC_PAPERSIZE"}, {"DC_DUPLEX           1\nDC_PAPERSIZE        11  2159x2794 | 2159x3556 | "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    std::vector<std::string> arguments = {"caps"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunQvhost(root(), arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const std::string& line : c.lines) EXPECT_THAT(run.out, HasSubstr(line));
  }
}

TEST_F(CapsCommand, RefusesAnUnknownCapabilityAndAMissingPrinter) {
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"caps", "DC_NOSUCH"}, 2, "unknown capability or argument: DC_NOSUCH"},
      {{"caps", "--printer", "No Such Printer"}, 1, "qvhost caps: "},
  };
  // The exit code tells a bad argument (2) from a printer that cannot be used (1). Neither may
  // leave a partial capability listing on standard output.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto run = RunQvhost(root(), c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.out, Not(HasSubstr("DC_")));
  }
}

}  // namespace
