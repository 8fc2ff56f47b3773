// The README's main command as the user runs it: `qvhost install` on a fresh
// machine, then `qvhost print` of the test page with the sample printer's
// default settings, which must write the job without asking the user anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(PrintDefaultJob, TheTestPagePrintsWithoutAPromptOnAFreshlyInstalledPrinter) {
  const qvtest::TempMachineRoot root;
  const ProgramRun install = RunQvhost(root.path(), {"install"});
  ASSERT_EQ(install.exit_code, 0) << install.err;
  const std::string output = root.path() + "/job.pxl";
  const ProgramRun run = RunQvhost(root.path(), {"print", "--output", output});
  // The headless UI logs every message box and dialog it answers in the
  // user's place; a default job shows none of them.
  EXPECT_THAT(run.err, Not(HasSubstr("ui: default answer")));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("1 page"));
  EXPECT_THAT(run.out, HasSubstr("written to " + output));
  const std::string start = "\x1b%-12345X@PJL";
  std::string written(start.size(), '\0');
  std::ifstream(output, std::ios::binary).read(written.data(), static_cast<std::streamsize>(written.size()));
  EXPECT_EQ(written, start);
  const ProgramRun decoded = RunQvhost(root.path(), {"decode", output});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  EXPECT_THAT(decoded.out, HasSubstr("PJL @PJL JOB"));
}

}  // namespace
