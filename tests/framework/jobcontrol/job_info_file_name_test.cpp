/*
 * Tests the name that a job's information file gets from the spooler's record: submission time,
 * user and machine as the hex digits of their bytes, then .fif. Set takes the record and Make
 * turns it into text, in that order, and the same record gives the same name.
 */
#include "framework/jobcontrol/job_info_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Qvpf;

JOB_INFO_1W Job(const char16_t* user, const char16_t* machine) {
  JOB_INFO_1W job{};
  job.pUserName = const_cast<LPWSTR>(user);
  job.pMachineName = const_cast<LPWSTR>(machine);
  job.Submitted = {2026, 12, 2, 15, 20, 5, 9, 123};  // Tuesday
  return job;
}

std::u16string NameOf(const JOB_INFO_1W& job) {
  CJobInfoFileName name;
  EXPECT_EQ(name.Set(job), 0u);
  std::u16string made;
  EXPECT_EQ(name.Make(made), S_OK);
  return made;
}

std::u16string Zeros(size_t bytes) { return std::u16string(2 * bytes, u'0'); }

TEST(JobInfoFileName, KeyOfTimeUserAndMachine) {
  // Two digits a byte, low byte first: 2026 is 0x07EA and gives EA07. The time takes 9 bytes, the
  // user 42 (20 UTF-16 characters and a terminator), the machine 32 (15 and a terminator). These
  // 83 bytes make 166 digits, and .fif brings the name to 170.
  const std::u16string expected =
      u"EA07"        // year 2026
      u"0C0F140509"  // month, day, hour, minute, second
      u"7B00"        // milliseconds
      u"61006C0069006300650000" +
      Zeros(42 - 11) + u"5C005C00500043000000" + Zeros(32 - 10) + u".fif";
  const std::u16string name = NameOf(Job(u"alice", u"\\\\PC"));
  EXPECT_EQ(name, expected);
  EXPECT_EQ(name.size(), 170u);
}

TEST(JobInfoFileName, UserKeepsItsLastTwentyAndMachineItsFirstFifteen) {
  // The leading backslashes count toward the machine's fifteen, so thirteen letters remain after
  // them, A to M. A null name and an empty one give the same file name.
  const struct {
    const char* name;
    JOB_INFO_1W a, b;
    bool same;
  } cases[] = {
      {"same job", Job(u"alice", u"PC"), Job(u"alice", u"PC"), true},
      {"21 characters lose the first", Job(u"X12345678901234567890", u"PC"), Job(u"12345678901234567890", u"PC"), true},
      {"20 characters are kept whole", Job(u"X1234567890123456789", u"PC"), Job(u"1234567890123456789", u"PC"), false},
      {"16 characters keep the first 15", Job(u"alice", u"\\\\ABCDEFGHIJKLMNOP"), Job(u"alice", u"\\\\ABCDEFGHIJKLM"),
       true},
      {"15 characters are kept whole", Job(u"alice", u"\\\\ABCDEFGHIJKLM"), Job(u"alice", u"\\\\ABCDEFGHIJKL"), false},
      {"leading backslashes count", Job(u"alice", u"\\\\PC"), Job(u"alice", u"PC"), false},
      {"no names", Job(nullptr, nullptr), Job(u"", u""), true},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(c.a) == NameOf(c.b), c.same) << c.name;
}

TEST(JobInfoFileName, TimeFieldsAndNotTheWeekday) {
  JOB_INFO_1W a = Job(u"alice", u"PC");
  JOB_INFO_1W b = a;
  b.Submitted.wDayOfWeek = 5;
  EXPECT_EQ(NameOf(a), NameOf(b));
  b.Submitted.wMilliseconds = 124;
  EXPECT_NE(NameOf(a), NameOf(b));
}

TEST(JobInfoFileName, MakeBeforeSetFails) {
  CJobInfoFileName name;
  std::u16string made = u"untouched";
  EXPECT_EQ(name.Make(made), E_FAIL);
  EXPECT_EQ(made, u"untouched");
}

}  // namespace
