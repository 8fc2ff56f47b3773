// The job's life through the render plug-in's document and page hooks: a
// job of copies and duplex, an aborted job, a job whose end cannot be
// written, and documents without pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <win/winddi.h>

#include "rendplug_job.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

std::vector<std::string> Read(const std::vector<unsigned char>& bytes, bool whole = true) {
  const auto read = qvhost::pclxl::ReadJob(bytes);
  if (whole) {
    EXPECT_TRUE(read.ok) << read.error;
  }
  return qvtest::DescribeRecords(read.records);
}

long Count(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// dmDuplex of two-sided printing bound on the long edge.
constexpr short kDuplexLongEdge = 2;
constexpr short kPaperA4 = 9;
constexpr DWORD kPaperSizeField = 0x2;  // dmFields bit of dmPaperSize

DEVMODEW CopiesAndDuplex(short copies, short duplex) {
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmFields = DM_COPIES | DM_DUPLEX | kPaperSizeField;
  devmode.dmPaperSize = kPaperA4;
  devmode.dmCopies = copies;
  devmode.dmDuplex = duplex;
  return devmode;
}

TEST(JobLifecycle, CopiesAndDuplexReachThePjlAndThePages) {
  qvtest::RendplugJob job;
  const DEVMODEW devmode = CopiesAndDuplex(3, kDuplexLongEdge);
  ASSERT_TRUE(job.Enable(&devmode));
  ASSERT_TRUE(job.PrintBlankPages(3));
  const auto lines = Read(job.Finish());
  EXPECT_THAT(lines, Contains("@PJL SET DUPLEX=ON"));
  EXPECT_THAT(lines, Contains("@PJL SET QTY=3"));
  EXPECT_EQ(Count(lines, "BeginPage "), 3);
  EXPECT_EQ(Count(lines, "EndPage"), 3);
  EXPECT_THAT(lines, Contains("@PJL COMMENT QVJOBINFO PHYSICALPAGES=3"));
}

// Whether the job holds the line, whole.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Copies, duplex and collation of the job's DEVMODE reach the job header,
// the pages and the job-information lines alike. The sample device collates
// copies itself, so they go to the device (QTY and JOBCOPIES) and the pages
// are sent once.
TEST(JobLifecycle, CopiesDuplexAndCollationAgreeInHeaderPagesAndJobInformation) {
  const struct {
    const char* name;
    bool defaultDevmode;
    short copies, duplex, collate;
    // The header's DUPLEX, BINDING, COPIES and QTY (null: not checked).
    const char *pjlDuplex, *binding, *pjlCopies, *quantity;
    const char* duplexType;
    int jobCopies, pageCopies, sheets;
  } cases[] = {
      {"default job", true, 0, 0, 0, "OFF", "LONGEDGE", "1", "1", "SIMPLEX", 1, 1, 3},
      {"3 collated copies, long edge", false, 3, 2, 1, "ON", "LONGEDGE", "1", "3", "DUPLEX", 3, 1, 6},
      {"2 collated copies, short edge", false, 2, 3, 1, "ON", "SHORTEDGE", "1", "2", "TUMBLE", 2, 1, 4},
      {"1 copy, one-sided", false, 1, 1, 1, "OFF", "LONGEDGE", "1", "1", "SIMPLEX", 1, 1, 3},
      {"no copies asked: one", false, 0, 1, 1, "OFF", "LONGEDGE", "1", "1", "SIMPLEX", 1, 1, 3},
      {"a negative count: one copy", false, -5, 2, 1, "ON", "LONGEDGE", "1", "1", "DUPLEX", 1, 1, 2},
      // The header's copy lines follow the job's "PJLCollate" setting, not
      // the DEVMODE's collation.
      {"3 uncollated copies, one-sided", false, 3, 1, 0, "OFF", "LONGEDGE", nullptr, nullptr, "SIMPLEX", 1, 3, 9},
  };
  const std::string info = "@PJL COMMENT QVJOBINFO ";
  for (const auto& c : cases) {
    qvtest::RendplugJob job;
    DEVMODEW devmode = CopiesAndDuplex(c.copies, c.duplex);
    devmode.dmFields |= DM_COLLATE;
    devmode.dmCollate = c.collate;
    ASSERT_TRUE(job.Enable(c.defaultDevmode ? nullptr : &devmode)) << c.name;
    ASSERT_TRUE(job.PrintBlankPages(3)) << c.name;
    const auto lines = Read(job.Finish());
    const std::pair<const char*, const char*> header[] = {
        {"DUPLEX", c.pjlDuplex}, {"BINDING", c.binding}, {"COPIES", c.pjlCopies}, {"QTY", c.quantity}};
    for (const auto& [item, value] : header) {
      if (!value) continue;
      EXPECT_TRUE(Has(lines, std::string("@PJL SET ") + item + "=" + value)) << c.name << ": " << item;
    }

    EXPECT_EQ(Count(lines, "BeginPage "), 3) << c.name;
    EXPECT_EQ(Count(lines, "BeginPage Orientation=0 MediaSource=1 MediaSize=2"), 3) << c.name;
    EXPECT_EQ(Count(lines, "EndPage"), 3) << c.name;
    const std::string page =
        info + "PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[" + c.duplexType + "]";
    EXPECT_EQ(Count(lines, page), 3) << c.name;

    const std::string items[] = {"DUPLEXTYPE=" + std::string(c.duplexType), "JOBCOPIES=" + std::to_string(c.jobCopies),
                                 "PAGECOPIES=" + std::to_string(c.pageCopies), "PHYSICALPAGES=3",
                                 "ESTIMATEDSHEETS=" + std::to_string(c.sheets)};
    for (const std::string& item : items) EXPECT_TRUE(Has(lines, info + item)) << c.name << ": " << item;
  }
}

// An abort drops what the job still held: the session is never closed and
// no trailer follows.
TEST(JobLifecycle, AbortedJobWritesNoTrailer) {
  qvtest::RendplugJob job;
  ASSERT_TRUE(job.Enable());
  ASSERT_TRUE(job.PrintBlankPages(2, ED_ABORTDOC));
  const auto lines = Read(job.Finish());
  EXPECT_THAT(lines, Not(Contains("EndSession")));
  EXPECT_THAT(lines, Not(Contains("@PJL EOJ")));
  EXPECT_LE(Count(lines, "UEL"), 1);
}

DWORD JobStatus(const std::u16string& printer, DWORD id) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.c_str(), &handle, nullptr)) return 0;
  alignas(JOB_INFO_1W) BYTE info[4096] = {};
  DWORD needed = 0;
  const BOOL read = GetJobW(handle, id, 1, info, sizeof info, &needed);
  ClosePrinter(handle);
  return read ? reinterpret_cast<const JOB_INFO_1W*>(info)->Status : 0;
}

// The end of the job cannot be written once the spooler job is gone: the
// document end keeps its answer, the job's spooler status tells of the
// failure, and the job's resources are still released, so the next document
// on the same device context prints whole and is not in error.
TEST(JobLifecycle, FailedJobEndIsTheJobsErrorAndStillReleases) {
  qvtest::RendplugJob job;
  ASSERT_TRUE(job.Enable());
  ASSERT_TRUE(job.pdev().StartDoc(u"Report", job.job_id()));
  ASSERT_TRUE(job.pdev().StartPage());
  ASSERT_TRUE(job.pdev().SendPage());
  job.EndSpoolerJob();
  const DWORD failed = job.job_id();
  EXPECT_TRUE(job.pdev().EndDoc(0));
  EXPECT_EQ(JobStatus(job.machine().printer_name(), failed), JOB_STATUS_PRINTED | JOB_STATUS_ERROR);

  ASSERT_TRUE(job.StartSpoolerJob());
  ASSERT_TRUE(job.PrintBlankPages(1));
  const auto lines = Read(job.Finish());
  EXPECT_EQ(JobStatus(job.machine().printer_name(), job.job_id()), JOB_STATUS_PRINTED);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "UEL");
  EXPECT_EQ(Count(lines, "BeginSession"), 1);
  EXPECT_EQ(Count(lines, "BeginPage "), 1);
  EXPECT_EQ(lines.back(), "@PJL EOJ");
}

// What reaches the device for documents that start pages oddly.
TEST(JobLifecycle, PagesAsTheDocumentStartsThem) {
  const struct {
    const char* name;
    int startsPerPage;
    int pages;
    long beginPages;
  } cases[] = {
      {"no page at all: nothing is written", 1, 0, 0},
      {"a page started twice is one page", 2, 1, 1},
  };
  for (const auto& c : cases) {
    qvtest::RendplugJob job;
    ASSERT_TRUE(job.Enable());
    ASSERT_TRUE(job.pdev().StartDoc(u"Report", job.job_id()));
    for (int page = 0; page < c.pages; ++page) {
      for (int start = 0; start < c.startsPerPage; ++start) EXPECT_TRUE(job.pdev().StartPage()) << c.name;
      EXPECT_TRUE(job.pdev().SendPage()) << c.name;
    }
    EXPECT_TRUE(job.pdev().EndDoc(0)) << c.name;
    const auto bytes = job.Finish();
    EXPECT_EQ(Count(Read(bytes), "BeginPage "), c.beginPages) << c.name;
    if (c.pages == 0) {
      EXPECT_TRUE(bytes.empty()) << c.name;
    }
  }
}

}  // namespace
