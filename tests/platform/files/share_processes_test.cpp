// Share modes between processes: a second process is refused what the first
// one's open denies, and exclusive opens serialise read-change-write cycles.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include <win/windows.h>

#include "file_test_util.h"
#include "support/child_process.h"

namespace {

// Tests file sharing between two real processes that see the same machine root. The parent test
// starts the ShareChild test as a second process with a mode word, either "hold" or "count", and
// the child writes one byte to its report descriptor when it is ready. In hold mode the parent
// then tries opens, a delete and a move against the child's file, kills the child and tries again.
// In count mode both processes run the same increment loop on one counter file, and the final
// number shows whether any step was lost.
constexpr char kChildTest[] = "ShareChild.DISABLED_Run";
constexpr int kIncrements = 200;

// Opens C:\counter.txt alone, waiting while another open holds it.
HANDLE OpenExclusive() {
  // Only a sharing violation is retried. Any other failure comes back as INVALID_HANDLE_VALUE, so
  // the caller must check the handle. Share mode 0 makes the open handle itself the lock.
  for (;;) {
    HANDLE h = CreateFileW(u"C:\\counter.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) return h;
    usleep(100);
  }
}

// Reads the number in the file and writes it back one higher.
bool Increment() {
  HANDLE h = OpenExclusive();
  if (h == INVALID_HANDLE_VALUE) return false;
  char text[32] = {};
  DWORD read = 0, written = 0;
  // Reading one byte less than the buffer keeps a final zero for atoi. A file just created reads
  // as empty, counts as 0 and gets "1".
  bool ok = ReadFile(h, text, sizeof text - 1, &read, nullptr);
  const std::string next = std::to_string(std::atoi(text) + 1);
  // The read moved the file position, so it must go back to 0 before the write.
  ok = ok && SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0 &&
       WriteFile(h, next.data(), static_cast<DWORD>(next.size()), &written, nullptr) && SetEndOfFile(h);
  // The lock ends here, after the new number is written, so the other process cannot read the old
  // one in between.
  CloseHandle(h);
  return ok;
}

TEST(ShareChild, DISABLED_Run) {
  const auto role = qvtest::ThisChildRole();
  if (!role) GTEST_SKIP() << "runs only as the child of a share-mode process test";
  if (role->mode == "hold") {
    // Holds the file without sharing anything until it is killed.
    HANDLE h = CreateFileW(u"C:\\held.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) _exit(3);
    // Sent only after the open succeeded, so the byte means the file is already held.
    if (write(role->report_fd, "+", 1) != 1) _exit(4);
    for (;;) pause();
  }
  if (role->mode == "count") {
    // Sent before the loop, so the counting of both processes can overlap.
    if (write(role->report_fd, "+", 1) != 1) _exit(4);
    for (int i = 0; i < kIncrements; ++i)
      if (!Increment()) _exit(5);
  }
  _exit(0);
}

TEST(ShareProcesses, AnotherProcessIsRefusedWhatTheOpenDeniesUntilItDies) {
  qvtest::TempMachineRoot root;
  int reports = -1;
  const pid_t child = qvtest::StartReportingChild(root, kChildTest, "hold", &reports);
  close(reports);
  ASSERT_GT(child, 0) << "the child did not open the file";

  // The child shares nothing, so even the rows that share everything are refused.
  const struct {
    DWORD access, share;
  } refused[] = {
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
      {GENERIC_READ, FILE_SHARE_READ},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(CreateFileW(u"C:\\held.txt", r.access, r.share, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  HANDLE attributes_only = CreateFileW(u"C:\\held.txt", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(attributes_only, INVALID_HANDLE_VALUE) << "an open without access meets no share mode";
  CloseHandle(attributes_only);
  EXPECT_FALSE(DeleteFileW(u"C:\\held.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(MoveFileExW(u"C:\\held.txt", u"C:\\moved.txt", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  kill(child, SIGKILL);
  // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(qvtest::WaitExitCode(child), 128 + SIGKILL);
  HANDLE h = CreateFileW(u"C:\\held.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << "the killed process left its share marks behind";
  CloseHandle(h);
  EXPECT_TRUE(DeleteFileW(u"C:\\held.txt"));
}

TEST(ShareProcesses, ExclusiveOpensInTwoProcessesLoseNoUpdate) {
  qvtest::TempMachineRoot root;
  int reports = -1;
  const pid_t child = qvtest::StartReportingChild(root, kChildTest, "count", &reports);
  close(reports);
  ASSERT_GT(child, 0);
  for (int i = 0; i < kIncrements; ++i) ASSERT_TRUE(Increment());
  ASSERT_EQ(qvtest::WaitExitCode(child), 0);
  EXPECT_EQ(ReadPosixFile(root.c_drive("counter.txt")), std::to_string(2 * kIncrements));
}

}  // namespace
