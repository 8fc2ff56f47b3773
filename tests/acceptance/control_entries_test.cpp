// What a user types into the plug-in's edit boxes reaches the job: the
// user-details dialog that an accounting printer asks at print time stores
// the typed account, and the job's header carries it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;

class ControlEntries : public testing::Test {
 protected:
  ControlEntries() {
    const ProgramRun install = Run({"install"});
    EXPECT_EQ(install.exit_code, 0) << install.err;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  // The job header's line that carries the item, without the page data.
  static std::string HeaderLine(const std::string& path, const std::string& item) {
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
      if (line.find("@PJL ENTER LANGUAGE") != std::string::npos) break;
      if (line.find(item) != std::string::npos) return line;
    }
    return {};
  }

  const qvtest::TempMachineRoot root_;
};

TEST_F(ControlEntries, TheAccountTypedIntoTheUserDetailsDialogReachesTheJob) {
  const ProgramRun options = Run({"options", "-o", "AccountPopup_User=On"});
  ASSERT_EQ(options.exit_code, 0) << options.err;
  const std::string output = root_.path() + "/account.job";
  const ProgramRun print = Run({"print", "--answer", "account=ACC42", "--output", output});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  EXPECT_EQ(HeaderLine(output, "@DAID="), "@PJL SET JOBATTR=\"@DAID=ACC42\"");
}

}  // namespace
