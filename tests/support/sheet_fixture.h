// A machine root with the sample printer installed, for tests that drive
// `qvhost sheet` as a person does and read what it printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace qvtest {

class SheetFixture : public testing::Test {
 protected:
  SheetFixture() {
    const ProgramRun install = Run({"install"});
    EXPECT_EQ(install.exit_code, 0) << install.err;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  // The sheet run with the steps, its exit code checked; what it printed.
  std::string Sheet(std::vector<std::string> steps, int exit_code = 0) const {
    steps.insert(steps.begin(), "sheet");
    const ProgramRun run = Run(steps);
    EXPECT_EQ(run.exit_code, exit_code) << run.out << run.err;
    return run.out;
  }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  const TempMachineRoot root_;
};

}  // namespace qvtest
