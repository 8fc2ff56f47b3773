// Tests that need a second process: the child is this test program run
// again (fork + exec), so it sets up the platform as a process of its own.
// It runs one disabled test, which reads its role from the environment.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "support/machine_root.h"

namespace qvtest {

// Starts the disabled test `child_test` ("Suite.DISABLED_Name") of this
// program in a child on the same machine root, in `mode`; `report_fd`
// stays open in the child for it to report through.
pid_t StartChildTest(const TempMachineRoot& root, const std::string& child_test, const std::string& mode,
                     int report_fd = -1);

// The same with a pipe for the child's reports, once the child has written
// its first byte to say it has begun; *reports receives the reading end,
// which the caller closes. -1, with no child left, when it did not begin.
pid_t StartReportingChild(const TempMachineRoot& root, const std::string& child_test, const std::string& mode,
                          int* reports);

// The child's exit code, or 128 + the signal that ended it.
int WaitExitCode(pid_t pid);

// What the child was started to do; nullopt when the test runs on its own.
struct ChildRole {
  std::string mode;
  int report_fd = -1;
};
std::optional<ChildRole> ThisChildRole();

}  // namespace qvtest
