// A job written by another process: seen while it is written, kept whole
// when that process ends it, and not kept at all when the process is
// killed in the middle of it.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <win/testing.h>
#include <win/winspool.h>

#include "spooler_test_support.h"
#include "support/child_process.h"

namespace {

constexpr char kChildTest[] = "SpoolerJobChild.DISABLED_Run";
constexpr char16_t kJobPrinter[] = u"Office";

bool Report(int fd, const void* data, size_t size) { return write(fd, data, size) == static_cast<ssize_t>(size); }

BOOL WriteText(HANDLE printer, const char* text) {
  DWORD written = 0;
  return WritePrinter(printer, const_cast<char*>(text), static_cast<DWORD>(std::strlen(text)), &written);
}

// Starts a job as user "bob", writes its first part and reports the job id;
// "end" then finishes the job, "hold" waits to be killed with it open.
TEST(SpoolerJobChild, DISABLED_Run) {
  const auto role = qvtest::ThisChildRole();
  if (!role) GTEST_SKIP() << "runs only as the child of a job process test";
  if (!Report(role->report_fd, "+", 1)) _exit(4);
  qvtest::SetUserName(u"bob");
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kJobPrinter), &printer, nullptr)) _exit(3);
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"from the child"), nullptr, nullptr};
  const DWORD id = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  if (!id || !StartPagePrinter(printer) || !WriteText(printer, "first part")) _exit(5);
  if (!Report(role->report_fd, &id, sizeof id)) _exit(4);
  if (role->mode == "hold") {
    for (;;) pause();
  }
  if (!WriteText(printer, ", second part") || !EndPagePrinter(printer) || !EndDocPrinter(printer)) _exit(6);
  ClosePrinter(printer);
  _exit(0);
}

class SpoolerJobProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files_.Add()) << GetLastError();
    printer_ = spooler_test::AddTestPrinter(kJobPrinter);
    ASSERT_NE(printer_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (reports_ >= 0) close(reports_);
    ClosePrinter(printer_);
  }

  // Starts the child and answers the id of the job it started, 0 when it
  // did not get that far.
  DWORD StartChildJob(const char* mode) {
    child_ = qvtest::StartReportingChild(root_, kChildTest, mode, &reports_);
    DWORD id = 0;
    if (child_ < 0 || read(reports_, &id, sizeof id) != sizeof id) return 0;
    return id;
  }

  JOB_INFO_2W* JobInfo(DWORD id) {
    info_ = spooler_test::ReadInfo(
        [&](LPBYTE buffer, DWORD size, LPDWORD needed) { return GetJobW(printer_, id, 2, buffer, size, needed); });
    return info_.empty() ? nullptr : reinterpret_cast<JOB_INFO_2W*>(info_.data());
  }

  qvtest::TempMachineRoot root_;
  spooler_test::DriverFiles files_{root_};
  HANDLE printer_ = nullptr;
  pid_t child_ = -1;
  int reports_ = -1;
  std::vector<BYTE> info_;
};

TEST_F(SpoolerJobProcesses, JobEndedByAnotherProcessIsKeptWhole) {
  const DWORD id = StartChildJob("end");
  ASSERT_NE(id, 0u);
  ASSERT_EQ(qvtest::WaitExitCode(child_), 0);
  const std::string text = "first part, second part";
  EXPECT_EQ(qvtest::ReadJobBytes(kJobPrinter, id), std::vector<BYTE>(text.begin(), text.end()));
  const JOB_INFO_2W* info = JobInfo(id);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(spooler_test::Text(info_, info->pUserName), u"bob") << "the user of the process that submitted it";
  EXPECT_EQ(info->Status, JOB_STATUS_PRINTED);
  EXPECT_EQ(info->Size, text.size());
}

TEST_F(SpoolerJobProcesses, JobOfAKilledWriterIsNotKept) {
  const DWORD id = StartChildJob("hold");
  ASSERT_NE(id, 0u);
  const JOB_INFO_2W* info = JobInfo(id);
  ASSERT_NE(info, nullptr) << "the job is seen while its writer lives";
  EXPECT_EQ(info->Status, JOB_STATUS_SPOOLING);
  EXPECT_EQ(info->Size, 10u);
  EXPECT_EQ(spooler_test::Text(info_, info->pDocument), u"from the child");
  EXPECT_EQ(qvtest::ReadJobBytes(kJobPrinter, id), std::nullopt);

  ASSERT_EQ(kill(child_, SIGKILL), 0);
  ASSERT_EQ(qvtest::WaitExitCode(child_), 128 + SIGKILL);
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(printer_, id, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(qvtest::ReadJobBytes(kJobPrinter, id), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(root_.c_drive("Windows/System32/spool/PRINTERS")))
      << "nothing of the job is left";
}

}  // namespace
