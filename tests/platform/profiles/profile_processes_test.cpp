// Several processes on one INI file: writers that lose nothing, readers that
// never see a part of a rewrite, and a writer killed while it writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include <win/windows.h>

#include "profile_test_util.h"
#include "support/child_process.h"

namespace {

// Lets two processes use one INI file at the same time and checks that no finished write is lost.
// The ProfileProcesses tests start a child that runs ProfileChild.DISABLED_Run, which reports
// through a descriptor that it has begun and then writes as its mode tells. Meanwhile the parent
// writes, reads or kills the child, then waits for its exit code before the final checks. Numbered
// keys carry their own number as value, so a lost or mixed-up write shows.
constexpr char kChildTest[] = "ProfileChild.DISABLED_Run";
constexpr char16_t kFile[] = u"C:\\shared.ini";
constexpr int kKeys = 300;

std::u16string Text(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string Get(const char16_t* section, const std::u16string& key) {
  WCHAR value[64] = {};
  GetPrivateProfileStringW(section, key.c_str(), u"<missing>", value, 64, kFile);
  return value;
}

bool Put(const char16_t* section, const std::u16string& key, const std::u16string& value) {
  return WritePrivateProfileStringW(section, key.c_str(), value.c_str(), kFile);
}

// A section long enough that each rewrite of the file takes a while.
std::u16string Filler() {
  // Each line ends in a NUL and c_str() adds the second one that closes the list. The 200 lines
  // come to 9690 characters with their NULs.
  std::u16string lines;
  for (int i = 0; i < 200; ++i) lines += Text("line" + std::to_string(i) + "=" + std::string(40, 'x')) + u'\0';
  return lines;
}

TEST(ProfileChild, DISABLED_Run) {
  const auto role = qvtest::ThisChildRole();
  if (!role) GTEST_SKIP() << "runs only as the child of a profile process test";
  // This byte tells the parent that the child has begun. The exit codes keep failures apart: 4 for
  // a report that could not be sent, 5 for a refused profile write.
  if (write(role->report_fd, "+", 1) != 1) _exit(4);
  if (role->mode == "keys") {
    for (int i = 0; i < kKeys; ++i)
      if (!Put(u"Child", Text("C" + std::to_string(i)), Text(std::to_string(i)))) _exit(5);
  } else if (role->mode == "sections") {
    const std::u16string filler = Filler();
    // The two sections alternate and neither is [Stable], so the key the parent reads must survive
    // 300 rewrites around it.
    for (int i = 0; i < kKeys; ++i)
      if (!WritePrivateProfileSectionW(i % 2 ? u"Busy" : u"Other", filler.c_str(), kFile)) _exit(5);
  } else if (role->mode == "count") {
    // Reports each write after it returned; runs until killed.
    const std::u16string filler = Filler();
    if (!WritePrivateProfileSectionW(u"Filler", filler.c_str(), kFile)) _exit(5);
    for (DWORD i = 1;; ++i) {
      if (!Put(u"Count", u"Value", Text(std::to_string(i)))) _exit(5);
      if (write(role->report_fd, &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // _exit skips the exit handlers and the rest of the test run, so the parent sees exactly this
  // code.
  _exit(0);
}

class ProfileProcesses : public ::testing::Test {
 protected:
  // Starts the child and waits until it has begun; -1 when it did not.
  pid_t Start(const char* mode) { return qvtest::StartReportingChild(root_, kChildTest, mode, &reports_); }
  void TearDown() override { close(reports_); }

  qvtest::TempMachineRoot root_;
  int reports_ = -1;
};

TEST_F(ProfileProcesses, WritersInTwoProcessesLoseNoKey) {
  const pid_t child = Start("keys");
  ASSERT_GT(child, 0) << "the child did not begin";
  for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(Put(u"Parent", Text("P" + std::to_string(i)), Text(std::to_string(i))));
  ASSERT_EQ(qvtest::WaitExitCode(child), 0);
  for (int i = 0; i < kKeys; ++i) {
    EXPECT_EQ(Get(u"Parent", Text("P" + std::to_string(i))), Text(std::to_string(i)));
    EXPECT_EQ(Get(u"Child", Text("C" + std::to_string(i))), Text(std::to_string(i)));
  }
}

TEST_F(ProfileProcesses, ReaderNeverMissesAKeyWhileAnotherProcessRewritesTheFile) {
  ASSERT_TRUE(Put(u"Stable", u"Key", u"kept"));
  const pid_t child = Start("sections");
  ASSERT_GT(child, 0) << "the child did not begin";
  int reads = 0, missed = 0;
  // Signal 0 sends nothing and only asks whether the process exists. A child that has ended but
  // was not yet waited for still does, so the limit of 2000 bounds the loop.
  for (; reads < 2000 && kill(child, 0) == 0; ++reads) missed += Get(u"Stable", u"Key") != u"kept";
  ASSERT_EQ(qvtest::WaitExitCode(child), 0);
  EXPECT_EQ(missed, 0) << "of " << reads << " reads";
  EXPECT_EQ(Get(u"Stable", u"Key"), u"kept");
}

TEST_F(ProfileProcesses, WriterKilledMidWriteLeavesAWholeFile) {
  ASSERT_TRUE(Put(u"Stable", u"Key", u"kept"));
  const pid_t child = Start("count");
  ASSERT_GT(child, 0) << "the child did not begin";
  // A hundred reports show that writing is well under way before the kill. The second loop then
  // drains what is left in the pipe, so reported ends as the last write the child announced.
  DWORD reported = 0, number = 0;
  while (reported < 100 && read(reports_, &number, sizeof number) == sizeof number) reported = number;
  kill(child, SIGKILL);
  // A death by signal is expected as 128 plus its number, here 137.
  EXPECT_EQ(qvtest::WaitExitCode(child), 128 + SIGKILL);
  ASSERT_EQ(reported, 100u) << "the child stopped writing";
  while (read(reports_, &number, sizeof number) == sizeof number) reported = number;

  const std::u16string stored = Get(u"Count", u"Value");
  // The kill may fall between a write and its report through the pipe.
  EXPECT_TRUE(stored == Text(std::to_string(reported)) || stored == Text(std::to_string(reported + 1)))
      << "reported " << reported;
  EXPECT_EQ(Get(u"Stable", u"Key"), u"kept");
  // The last line of the filler: a rewrite cut off inside this section would have lost it or
  // shortened it.
  EXPECT_EQ(Get(u"Filler", u"line199"), Text(std::string(40, 'x')));
  EXPECT_TRUE(Put(u"Count", u"Value", u"0")) << "no lock is left behind";
}

}  // namespace
