// The user-interface side and the rendering side compute the name of a
// job's information file each from the spooler's record of the job, in
// processes of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winspool.h>

#include "framework/base/printer_info_query.h"
#include "framework/jobcontrol/job_info_file.h"
#include "framework/jobcontrol/job_info_file_name.h"
#include "support/child_process.h"
#include "support/sample_printer.h"

namespace {

using namespace Qvpf;

// Has to match the suite and test name of the child's TEST below. gtest leaves out DISABLED_ tests
// unless told otherwise, which keeps that one out of ordinary runs.
constexpr char kChildTest[] = "JobInfoFileChild.DISABLED_Run";

// Both sides go through this function, so their names can differ only if the spooler's records do.
// Level 1 is what makes the cast to JOB_INFO_1W valid, and the record lives in the query's buffer,
// so Set is called while query is still in scope.
bool NameOfJob(HANDLE printer, DWORD jobId, CJobInfoFileName& name) {
  JobInfoQuery query;
  query.printer = printer;
  query.jobId = jobId;
  query.level = 1;
  if (!QueryJobInfo(query)) return false;
  name.Set(*reinterpret_cast<const JOB_INFO_1W*>(query.buffer.get()));
  return true;
}

// The rendering side: "<job id> <printer name>" in; the file's bytes out.
TEST(JobInfoFileChild, DISABLED_Run) {
  const auto role = qvtest::ThisChildRole();
  if (!role) GTEST_SKIP() << "runs only as the child of a job-information file test";
  // The text the parent compares has no plus sign, so StartReportingChild has to take this byte
  // first. The exit codes separate the failures: 4 for reporting, 5 for opening the printer, 6 for
  // the name or the file.
  if (write(role->report_fd, "+", 1) != 1) _exit(4);
  // Only the first space separates, so a printer name may itself contain spaces.
  const size_t space = role->mode.find(' ');
  const DWORD jobId = static_cast<DWORD>(std::stoul(role->mode.substr(0, space)));
  const std::string narrow = role->mode.substr(space + 1);
  const std::u16string printerName(narrow.begin(), narrow.end());
  HANDLE printer = nullptr;
  CJobInfoFileName name;
  std::vector<BYTE> data;
  if (!OpenPrinterW(printerName.c_str(), &printer, nullptr)) _exit(5);
  if (!NameOfJob(printer, jobId, name) || !CJobInfoFile::ReadAndDelete(name, data)) _exit(6);
  ClosePrinter(printer);
  if (write(role->report_fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) _exit(4);
  _exit(0);
}

TEST(JobInfoFileProcesses, TheRenderingSideFindsTheFileByTheSameName) {
  qvtest::SamplePrinterMachine machine;
  DOC_INFO_1W info{const_cast<LPWSTR>(u"Quarterly report"), nullptr, nullptr};
  const DWORD jobId = StartDocPrinterW(machine.printer(), 1, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(jobId, 0u);
  CJobInfoFileName name;
  ASSERT_TRUE(NameOfJob(machine.printer(), jobId, name));
  const std::string sent = "render data of the job";
  ASSERT_TRUE(CJobInfoFile::Save(name, reinterpret_cast<const BYTE*>(sent.data()), static_cast<DWORD>(sent.size())));

  const std::string printerName(machine.printer_name().begin(), machine.printer_name().end());
  int reports = -1;
  const pid_t child =
      qvtest::StartReportingChild(machine.root(), kChildTest, std::to_string(jobId) + " " + printerName, &reports);
  ASSERT_GT(child, 0);
  std::string received;
  char buffer[64];
  // Reads to the end of the child's output before waiting for its exit, so the child cannot get
  // stuck writing while the parent waits.
  for (ssize_t got; (got = read(reports, buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<size_t>(got));
  close(reports);
  EXPECT_EQ(qvtest::WaitExitCode(child), 0);
  EXPECT_EQ(received, sent);
  std::vector<BYTE> again;
  EXPECT_FALSE(CJobInfoFile::ReadAndDelete(name, again));  // read once, then gone
  EndDocPrinter(machine.printer());
}

}  // namespace
