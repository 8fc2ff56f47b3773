/*
 * Runs this test program again as a second process and hands it a role through two environment
 * variables. StartChildTest sets them between fork and exec, and ThisChildRole reads them back in
 * the new image. StartReportingChild adds a pipe and blocks until the first byte arrives, and
 * WaitExitCode reaps the child.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace qvtest {

namespace {

constexpr char kModeVariable[] = "QV_CHILD_MODE";
constexpr char kReportVariable[] = "QV_CHILD_REPORT_FD";

}  // namespace

pid_t StartChildTest(const TempMachineRoot& root, const std::string& child_test, const std::string& mode,
                     int report_fd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("QV_MACHINE_ROOT", root.path().c_str(), 1);
  setenv(kModeVariable, mode.c_str(), 1);
  setenv(kReportVariable, std::to_string(report_fd).c_str(), 1);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
  const std::string filter = "--gtest_filter=" + child_test;
  char self[] = "/proc/self/exe";
  char also[] = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, also, const_cast<char*>(filter.c_str()), nullptr};
  execv(self, argv);
  _exit(127);
}

pid_t StartReportingChild(const TempMachineRoot& root, const std::string& child_test, const std::string& mode,
                          int* reports) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = StartChildTest(root, child_test, mode, fds[1]);
  // The parent's copy of the writing end must be closed before the read: while it stays open, a
  // child that dies silently would never produce end of file and the read would hang.
  close(fds[1]);
  *reports = fds[0];
  char started = 0;
  if (child > 0 && read(fds[0], &started, 1) == 1) return child;
  if (child > 0) {  // never leave a child that did not begin running
    kill(child, SIGKILL);
    WaitExitCode(child);
  }
  return -1;
}

int WaitExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by SIGKILL (9) gives 137, and one whose exec failed gives 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<ChildRole> ThisChildRole() {
  const char* mode = std::getenv(kModeVariable);
  const char* fd = std::getenv(kReportVariable);
  if (!mode || !fd) return std::nullopt;
  return ChildRole{mode, std::atoi(fd)};
}

}  // namespace qvtest
