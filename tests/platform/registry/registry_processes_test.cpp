// Several processes on one registry: the child is this test program run
// again (fork + exec), so it opens the database as a process of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <win/windows.h>

#include "support/machine_root.h"

namespace {

// Parent and child meet at this key; the machine root handed to the child makes it the same
// database.
constexpr char16_t kKeyPath[] = u"SOFTWARE\\QV\\Processes";

// Opens the key if it is there, so parent and child can both call it, in either order.
HKEY CreateKey() {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

// Hands the result back unchecked: the parent tests it with gtest macros, while the child turns a
// failure into an exit code.
LONG WriteDword(HKEY key, const std::u16string& name, DWORD value) {
  return RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG ReadDword(HKEY key, const std::u16string& name, DWORD& value) {
  DWORD size = sizeof value;
  return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
}

// Numbered(u'D', 12) gives "D12". The digits are ASCII, so widening them one by one is enough.
std::u16string Numbered(char16_t prefix, int n) {
  std::u16string name(1, prefix);
  for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
  return name;
}

// Parent and child run the same program and so agree on this number and on the names that follow
// from it.
constexpr int kRacedKeys = 1000;

// One letter for each key, so that the position in the string is the key's number. 'K' and 'X'
// fail the test like a wrong pair does, but show in its message which kind of error came up.
char DeleteOutcome(HKEY parent, int n) {
  switch (RegDeleteKeyW(parent, Numbered(u'D', n).c_str())) {
    case ERROR_SUCCESS: return 'S';
    case ERROR_FILE_NOT_FOUND: return 'N';
    case ERROR_KEY_DELETED: return 'K';
    default: return 'X';
  }
}

// What the child does, chosen by the parent through the environment.
void RunChild(const std::string& mode, int report_fd) {
  // Each way out of this function is _exit, so the child does not go back into gtest. The parent
  // learns of trouble from the code: 3 or 5 for a refused write to the registry, 4 for a failed
  // report.
  HKEY key = CreateKey();
  if (mode == "write") {
    const std::u16string text = u"from the child";
    // The size is in bytes and includes the NUL: (14 + 1) * 2 = 30.
    RegSetValueExW(key, u"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * 2));
    WriteDword(key, u"Number", 7);
  } else if (mode == "count") {
    // Reports each commit after it returned; runs until killed.
    for (DWORD i = 1;; ++i) {
      // The write must return before the report goes out. That order makes a reported number a
      // lower bound for what another process may read.
      if (WriteDword(key, u"Counter", i) != ERROR_SUCCESS) _exit(3);
      if (write(report_fd, &i, sizeof i) != sizeof i) _exit(4);
    }
  } else if (mode == "delete") {
    // Tells the parent it is ready, then reports, key by key, how its
    // deletion ended: 'S' deleted, 'N' not found.
    if (write(report_fd, "+", 1) != 1) _exit(4);
    for (int i = 0; i < kRacedKeys; ++i) {
      const char outcome = DeleteOutcome(key, i);
      if (write(report_fd, &outcome, 1) != 1) _exit(4);
    }
  } else if (mode == "race") {
    // Tells the parent it has begun, so the two really write at once.
    for (int i = 0; i < 500; ++i) {
      if (WriteDword(key, Numbered(u'C', i), static_cast<DWORD>(i)) != ERROR_SUCCESS) _exit(5);
      // Sent after the first write has succeeded, and just once, so the parent may close its end
      // of the pipe as soon as it has read it.
      if (i == 0 && write(report_fd, "+", 1) != 1) _exit(4);
    }
  }
  RegCloseKey(key);
  _exit(0);
}

// Starts this program again as the child in `mode`; `report_fd` stays open
// in the child.
pid_t StartChild(const qvtest::TempMachineRoot& root, const char* mode, int report_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Set after the fork, so the parent's own environment stays as it was.
  setenv("QV_MACHINE_ROOT", root.path().c_str(), 1);
  setenv("QV_REGISTRY_CHILD", mode, 1);
  setenv("QV_REGISTRY_REPORT_FD", std::to_string(report_fd).c_str(), 1);
  // Keeps the child's gtest output out of the parent's.
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
  // On Linux this path leads to the running program, wherever it was started from. The strings are
  // arrays because execv wants pointers to non-const char.
  char self[] = "/proc/self/exe";
  char also[] = "--gtest_also_run_disabled_tests";
  char filter[] = "--gtest_filter=RegistryChild.DISABLED_Run";
  char* argv[] = {self, also, filter, nullptr};
  // Descriptors from pipe() stay open across exec, which is why passing the number in the
  // environment is enough.
  execv(self, argv);
  // Reached only when execv failed; the parent then sees 127 as the exit code.
  _exit(127);
}

// Blocks until the child has ended and also reaps it. A child ended by a signal gives 128 plus its
// number, so SIGKILL (9) gives 137; -1 means the wait itself failed.
int WaitExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The entry point of the child. The prefix keeps it out of normal runs, and without the two
// variables it skips, so running the disabled tests by hand does no harm.
TEST(RegistryChild, DISABLED_Run) {
  const char* mode = std::getenv("QV_REGISTRY_CHILD");
  const char* fd = std::getenv("QV_REGISTRY_REPORT_FD");
  if (!mode || !fd) GTEST_SKIP() << "runs only as the child of a registry process test";
  RunChild(mode, std::atoi(fd));
}

TEST(RegistryProcesses, ValueWrittenByOneProcessIsReadByAnother) {
  qvtest::TempMachineRoot root;
  // The child has ended before this process opens the key, so the values can only come from the
  // database.
  ASSERT_EQ(WaitExitCode(StartChild(root, "write")), 0);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR text[32] = {};
  DWORD size = sizeof text, type = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::u16string(text), u"from the child");
  DWORD number = 0;
  ASSERT_EQ(ReadDword(key, u"Number", number), ERROR_SUCCESS);
  EXPECT_EQ(number, 7u);
  RegCloseKey(key);
}

TEST(RegistryProcesses, AValueAnotherProcessWroteIsReadAsSoonAsItsWriteReturned) {
  qvtest::TempMachineRoot root;
  HKEY key = CreateKey();
  ASSERT_EQ(WriteDword(key, u"Counter", 0), ERROR_SUCCESS);
  DWORD value = 9999;
  // This process has read the registry before the other one writes.
  ASSERT_EQ(ReadDword(key, u"Counter", value), ERROR_SUCCESS);
  ASSERT_EQ(value, 0u);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = StartChild(root, "count", fds[1]);
  // The parent's copy of the write end has to go. While it is open, read would block after the
  // child's death instead of returning 0.
  close(fds[1]);

  DWORD reported = 0;
  // The child reports 1, 2, 3... without gaps, so the loop stops at exactly 200, or earlier if the
  // child ends.
  while (reported < 200 && read(fds[0], &reported, sizeof reported) == sizeof reported) {
    ASSERT_EQ(ReadDword(key, u"Counter", value), ERROR_SUCCESS);
    // The child may have written more since it reported.
    ASSERT_GE(value, reported) << "a write that returned is not seen";
  }
  kill(child, SIGKILL);
  WaitExitCode(child);
  close(fds[0]);
  EXPECT_EQ(reported, 200u) << "the child stopped writing";
  RegCloseKey(key);
}

TEST(RegistryProcesses, WritersInTwoProcessesAtOnceLoseNothing) {
  qvtest::TempMachineRoot root;
  HKEY key = CreateKey();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = StartChild(root, "race", fds[1]);
  close(fds[1]);
  char started = 0;
  // Waits until the child has made its first write, so that the loop below overlaps with the rest
  // of them.
  EXPECT_EQ(read(fds[0], &started, 1), 1);
  close(fds[0]);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(WriteDword(key, Numbered(u'P', i), static_cast<DWORD>(i)), ERROR_SUCCESS);
  ASSERT_EQ(WaitExitCode(child), 0);

  for (char16_t prefix : {u'P', u'C'}) {
    for (int i = 0; i < 500; ++i) {
      // Lies outside 0 to 499, so a value that was not filled in cannot pass for a right one.
      DWORD value = 9999;
      ASSERT_EQ(ReadDword(key, Numbered(prefix, i), value), ERROR_SUCCESS);
      EXPECT_EQ(value, static_cast<DWORD>(i));
    }
  }
  RegCloseKey(key);
}

TEST(RegistryProcesses, WriterKilledMidLoopLeavesTheLastCommittedValue) {
  qvtest::TempMachineRoot root;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = StartChild(root, "count", fds[1]);
  close(fds[1]);

  DWORD reported = 0, number = 0;
  while (reported < 300 && read(fds[0], &number, sizeof number) == sizeof number) reported = number;
  // Once the child is dead its end of the pipe is closed, so the second reading loop empties what
  // was still buffered and then ends. That makes reported the last number sent, not just the
  // 300th.
  kill(child, SIGKILL);
  // Proves that the signal ended the child, and not one of its own error exits.
  EXPECT_EQ(WaitExitCode(child), 128 + SIGKILL);
  ASSERT_EQ(reported, 300u) << "the child stopped writing";
  while (read(fds[0], &number, sizeof number) == sizeof number) reported = number;
  close(fds[0]);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  DWORD stored = 0;
  ASSERT_EQ(ReadDword(key, u"Counter", stored), ERROR_SUCCESS);
  // The kill may fall between a commit and its report through the pipe.
  EXPECT_TRUE(stored == reported || stored == reported + 1) << "stored " << stored << ", reported " << reported;
  EXPECT_EQ(WriteDword(key, u"Counter", 1), ERROR_SUCCESS) << "no lock is left behind";
  RegCloseKey(key);
}

TEST(RegistryProcesses, TwoProcessesDeletingOneKeyDeleteItOnce) {
  qvtest::TempMachineRoot root;
  HKEY key = CreateKey();
  // The keys exist before the child starts, so a missing key can only mean that the other process
  // deleted it.
  for (int i = 0; i < kRacedKeys; ++i) {
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key, Numbered(u'D', i).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = StartChild(root, "delete", fds[1]);
  close(fds[1]);
  char ready = 0;
  // Without this wait the parent could be through its keys before the child had even started.
  EXPECT_EQ(read(fds[0], &ready, 1), 1);
  std::string mine, theirs;
  for (int i = 0; i < kRacedKeys; ++i) mine += DeleteOutcome(key, i);
  char outcome = 0;
  while (read(fds[0], &outcome, 1) == 1) theirs += outcome;
  close(fds[0]);
  ASSERT_EQ(WaitExitCode(child), 0);

  ASSERT_EQ(theirs.size(), mine.size());
  // "SN" means that this process deleted the key and the child found none, "NS" the reverse. "SS"
  // would be one key deleted twice, "NN" a key that nobody deleted.
  for (int i = 0; i < kRacedKeys; ++i) {
    const std::string pair{mine[i], theirs[i]};
    EXPECT_TRUE(pair == "SN" || pair == "NS") << "key " << i << ": " << pair;
  }
  RegCloseKey(key);
}

}  // namespace
