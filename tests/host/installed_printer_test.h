// The sample printer with the render and UI plug-ins of this build, and
// qvhost run on its machine root in a process of its own for each command.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/winspool.h>

#include "host/coreui/core_ui.h"
#include "host/machine/sample_printer.h"
#include "support/qvhost_run.h"
#include "support/sample_printer.h"

namespace qvtest {

class InstalledPrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(qvhost::InstallBuiltRenderPlugin(machine_.printer_name(), error)) << error;
    ASSERT_TRUE(qvhost::InstallBuiltUiPlugin(machine_.printer_name(), error)) << error;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    return RunQvhost(machine_.root().path(), arguments);
  }
  std::string Output() const { return machine_.root().path() + "/out.prn"; }
  // Whether the spooler keeps any job of the printer, finished or not.
  bool HasJobs() const {
    DWORD needed = 0, count = 0;
    EnumJobsW(machine_.printer(), 0, 100, 1, nullptr, 0, &needed, &count);
    return needed != 0;
  }

  SamplePrinterMachine machine_;
};

}  // namespace qvtest
