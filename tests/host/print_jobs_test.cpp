// `qvhost jobs`: the spooler's jobs as a user's process left them, listed by
// the host program in a process of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winspool.h>

#include "support/qvhost_run.h"
#include "support/sample_printer.h"
#include "support/test_driver.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

// SYSTEMTIME puts the day of the week third, so the 2 means Tuesday and the 15 after it is the day
// of the month. The expected listings spell this time out, so a change here must be made there
// too.
constexpr SYSTEMTIME kSubmitted{2026, 12, 2, 15, 8, 5, 9, 0};

// Spools one page per string and returns the job's id, which is 0 when StartDocPrinterW fails; the
// tests check for that. With end false the document stays open, so the job is still spooling when
// it is listed.
DWORD PrintJob(HANDLE printer, const std::u16string& document, const std::vector<std::string>& pages, bool end) {
  DOC_INFO_1W doc{const_cast<LPWSTR>(document.c_str()), nullptr, nullptr};
  const DWORD id = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  for (const std::string& page : pages) {
    DWORD written = 0;
    StartPagePrinter(printer);
    WritePrinter(printer, const_cast<char*>(page.data()), static_cast<DWORD>(page.size()), &written);
    EndPagePrinter(printer);
  }
  if (end) EndDocPrinter(printer);
  return id;
}

std::u16string DriverOf(HANDLE printer) {
  DWORD needed = 0;
  // This call has no buffer and is meant to fail, leaving the size to allocate in needed.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  // The name points into buffer, so it must be copied into the returned string before buffer goes
  // away.
  return reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pDriverName;
}

class JobsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock and user are set before a test submits anything, because the listing shows both
    // for each job.
    qvtest::SetClock(kSubmitted);
    qvtest::SetUserName(u"alice");
    lobby_.reset(qvtest::AddTestPrinter(u"Lobby", DriverOf(machine_.printer())));
    ASSERT_NE(lobby_.get(), nullptr) << GetLastError();
  }

  // Declared before lobby_, so it is destroyed after it and the added printer goes first.
  qvtest::SamplePrinterMachine machine_;
  qvtest::ScopedPrinter lobby_;
};

TEST_F(JobsCommand, ListsEveryPrintersJobsInTheirPlaces) {
  const DWORD first = PrintJob(machine_.printer(), u"Quarterly report", {"page one", "page two"}, true);
  // The listing must turn the escape character into a question mark, so a document name cannot
  // send control sequences to a terminal.
  const DWORD second = PrintJob(machine_.printer(), u"Draft\x1b[2J", {"abc"}, false);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);

  const ProgramRun run = RunQvhost(machine_.root().path(), {"jobs"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  char lines[512];
  std::snprintf(lines, sizeof lines,
                "printer Lobby: 0 jobs\n"
                "printer QV Color MFP 5500: 2 jobs\n"
                "      id  status     pages      bytes  submitted (UTC)      user, document\n"
                "  %6u  printed        2         16  2026-12-15 08:05:09  alice, Quarterly report\n"
                "  %6u  spooling       1          3  2026-12-15 08:05:09  alice, Draft?[2J\n",
                static_cast<unsigned>(first), static_cast<unsigned>(second));
  // The whole output is compared, including the printers' order and the sums: two pages of 8 bytes
  // give 16.
  EXPECT_EQ(run.out, lines);
}

TEST_F(JobsCommand, OnePrinterByName) {
  const DWORD id = PrintJob(lobby_.get(), u"poster", {"p"}, true);
  ASSERT_NE(id, 0u);
  // The name is typed in lower case: it must still find Lobby, and the heading repeats it as
  // typed.
  const ProgramRun run = RunQvhost(machine_.root().path(), {"jobs", "--printer", "lobby"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::StartsWith("printer lobby: 1 job\n"));
  EXPECT_THAT(run.out, ::testing::HasSubstr("printed        1          1  2026-12-15 08:05:09  alice, poster\n"));
}

TEST_F(JobsCommand, UnknownPrinterAndArgumentsAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"jobs", "--printer", "Nowhere"}, 1, "qvhost: jobs: no printer is named Nowhere\n"},
      {{"jobs", "--printer"}, 2, "qvhost: jobs: unknown arguments\n"},
      {{"jobs", "extra"}, 2, "qvhost: jobs: unknown arguments\n"},
  };
  // Exit code 1 stands for a printer that is not found, 2 for arguments that cannot be understood.
  for (const auto& c : cases) {
    const ProgramRun run = RunQvhost(machine_.root().path(), c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.back();
    EXPECT_THAT(run.err, ::testing::StartsWith(c.message)) << c.arguments.back();
    EXPECT_EQ(run.out, "") << c.arguments.back();
  }
}

}  // namespace
