// Two processes adding the same forms at once: each name is added once, and
// the other process is told it exists. The child is this test program run
// again (fork + exec), so it is a spooler client of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <win/windows.h>
#include <win/winspool.h>

#include "spooler_test_support.h"

namespace {

constexpr int kRacedForms = 200;
constexpr char16_t kPrinter[] = u"Office";

std::u16string FormName(int n) {
  std::u16string name = u"Race ";
  for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
  return name;
}

// 'S' added, 'E' refused as existing, 'X' anything else.
char AddOutcome(HANDLE printer, int n) {
  const std::u16string name = FormName(n);
  FORM_INFO_1W info{FORM_USER, const_cast<LPWSTR>(name.c_str()), {1000 + n, 2000}, {0, 0, 1000 + n, 2000}};
  if (AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&info))) return 'S';
  return GetLastError() == ERROR_FILE_EXISTS ? 'E' : 'X';
}

TEST(FormsChild, DISABLED_Run) {
  const char* fd = std::getenv("QV_FORMS_REPORT_FD");
  if (!fd) GTEST_SKIP() << "runs only as the child of a forms process test";
  const int report = std::atoi(fd);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr)) _exit(3);
  // Tells the parent it is ready, so the two really add at once.
  if (write(report, "+", 1) != 1) _exit(4);
  for (int i = 0; i < kRacedForms; ++i) {
    const char outcome = AddOutcome(printer, i);
    if (write(report, &outcome, 1) != 1) _exit(4);
  }
  ClosePrinter(printer);
  _exit(0);
}

pid_t StartChild(const qvtest::TempMachineRoot& root, int report_fd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("QV_MACHINE_ROOT", root.path().c_str(), 1);
  setenv("QV_FORMS_REPORT_FD", std::to_string(report_fd).c_str(), 1);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
  char self[] = "/proc/self/exe";
  char also[] = "--gtest_also_run_disabled_tests";
  char filter[] = "--gtest_filter=FormsChild.DISABLED_Run";
  char* argv[] = {self, also, filter, nullptr};
  execv(self, argv);
  _exit(127);
}

TEST(FormsProcesses, TwoProcessesAddingOneNameAddItOnce) {
  qvtest::TempMachineRoot root;
  spooler_test::DriverFiles files(root);
  ASSERT_TRUE(files.Add()) << GetLastError();
  HANDLE printer = spooler_test::AddTestPrinter(kPrinter);
  ASSERT_NE(printer, nullptr) << GetLastError();

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = StartChild(root, fds[1]);
  close(fds[1]);
  char ready = 0;
  EXPECT_EQ(read(fds[0], &ready, 1), 1);
  std::string mine, theirs;
  for (int i = 0; i < kRacedForms; ++i) mine += AddOutcome(printer, i);
  char outcome = 0;
  while (read(fds[0], &outcome, 1) == 1) theirs += outcome;
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_EQ(theirs.size(), mine.size());
  for (int i = 0; i < kRacedForms; ++i) {
    const std::string pair{mine[i], theirs[i]};
    EXPECT_TRUE(pair == "SE" || pair == "ES") << "form " << i << ": " << pair;
  }
  ClosePrinter(printer);
}

}  // namespace
