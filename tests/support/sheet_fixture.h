// A machine root with the sample printer installed, for tests that drive
// `qvhost sheet` as a person does and read what it printed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
  // Settings kept in the printer's settings before a sheet opens.
  void Keep(const std::vector<std::string>& settings) const {
    std::vector<std::string> arguments = {"options"};
    for (const std::string& setting : settings) arguments.insert(arguments.end(), {"-o", setting});
    const ProgramRun run = Run(arguments);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  }
  // The installed description ends with the fixture's features, which
  // replace the sample's own; the cache made from the one before goes.
  void IncludeInDescription(const std::string& fixture, const std::string& name) const {
    const std::filesystem::path driver = root_.c_drive("Windows/System32/spool/drivers/x64/3");
    std::filesystem::copy_file(fixture, driver / name);
    std::ofstream(driver / "qvcm5500.dxd", std::ios::app) << "\n*INCLUDE: " << name << "\n";
    std::filesystem::remove(driver / "QV Color MFP 5500.dxdc");
  }

  const TempMachineRoot root_;
};

}  // namespace qvtest
