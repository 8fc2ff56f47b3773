// The job stream of whole documents printed through the render plug-in and
// read back by the job reader: the PJL frame, the stream header line, the
// session, the identity comments and one page per logical page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <win/testing.h>

#include "render/context/render_context.h"
#include "render/job/job_output_fixture.h"
#include "render/job/job_stream.h"
#include "rendplug_job.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// The part of a job that follows the PJL header: from the stream header to
// the trailer's universal exit.
std::vector<std::string> Stream(const std::vector<std::string>& lines) {
  auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line[0] == ')'; });
  auto last = std::find(first, lines.end(), "UEL");
  return {first, last == lines.end() ? last : last + 1};
}

std::vector<std::string> BlankPage() {
  return {"Comment QVPC=01", "Comment QVDD=01", "BeginPage Orientation=0 MediaSource=1 MediaSize=2",
          // The page was recorded until its colour was known: its drawing
          // stands inside a saved graphics state.
          "PushGS",
          // The page's origin at the printable area's corner.
          "SetPageRotation PageAngle=0", "SetPageDefaultCTM", "SetPageOrigin PageOrigin=99,99",
          "SetPageScale PageScale=1,1", "SetPageRotation PageAngle=0", "Comment \"StartPage\"", "Comment QVSR=00",
          "Comment \"EndPage of Logical\"", "EndPage", "Comment \"EndPage of Physical\""};
}

class JobStreamTest : public ::testing::Test {
 protected:
  JobStreamTest() {
    qvtest::SetClock({2026, 3, 3, 4, 5, 6, 7, 0});
    qvtest::SetOsVersion(6, 1, 7601);
  }
  ~JobStreamTest() override { qvtest::Reset(); }

  // The job of `pages` blank pages, every byte read.
  std::vector<std::string> PrintBlank(int pages, const std::u16string& document = u"Report") {
    EXPECT_TRUE(job_.Enable());
    EXPECT_TRUE(job_.PrintBlankPages(pages, 0, document));
    const auto bytes = job_.Finish();
    const auto read = qvhost::pclxl::ReadJob(bytes);
    EXPECT_TRUE(read.ok) << read.error;
    return qvtest::DescribeRecords(read.records);
  }

  qvtest::RendplugJob job_;
};

TEST_F(JobStreamTest, BlankThreePageDocumentIsFramedWholeAroundItsPages) {
  const auto lines = PrintBlank(3);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "UEL");
  const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == ')'; });
  ASSERT_NE(header, lines.end());
  for (auto line = lines.begin() + 1; line != header; ++line) EXPECT_THAT(*line, StartsWith("@PJL"));
  EXPECT_EQ(*(header - 1), "@PJL ENTER LANGUAGE=PCLXL");

  std::vector<std::string> expected = {
      ") HP-PCL XL;2;1;QVVPL2-0.0.0,WINNT-6.1,VPL2DRV-6.4.1.1",
      "BeginSession UnitsPerMeasure=600,600 Measure=0 ErrorReport=0",
      "OpenDataSource SourceType=0 DataOrg=1",
      "Comment \"[2026,03/04,05:06:07][Report][FILE:]\"",
      "Comment \"[qvcm5500.ddd:1000000:1000000][6:1:1db1:2:][1020008]\"",
      "Comment \"[PF06040101][DRV-x64]\"",
  };
  for (int page = 0; page < 3; ++page)
    for (const std::string& line : BlankPage()) expected.push_back(line);
  for (const char* line : {"Comment \"EndJob\"", "CloseDataSource", "EndSession", "UEL"}) expected.push_back(line);
  EXPECT_THAT(Stream(lines), ElementsAreArray(expected));

  const auto trailer = std::find(header, lines.end(), "UEL");
  ASSERT_NE(trailer, lines.end());
  for (auto line = trailer + 1; line + 1 < lines.end(); ++line)
    EXPECT_THAT(*line, StartsWith("@PJL COMMENT QVJOBINFO "));
  for (const char* item : {"DUPLEXTYPE=SIMPLEX", "PHYSICALPAGES=3", "LOGICALPAGES=3", "ESTIMATEDSHEETS=3"})
    EXPECT_NE(std::find(trailer, lines.end(), std::string("@PJL COMMENT QVJOBINFO ") + item), lines.end()) << item;
  EXPECT_EQ(std::count(trailer, lines.end(),
                       "@PJL COMMENT QVJOBINFO PAGEINFO=SIZE[210.0X297.0]:MODE[MONOCHROME]:INTRAY[0]:DUPLEX[SIMPLEX]"),
            3);
  EXPECT_EQ(lines.back(), "@PJL EOJ");
}

TEST_F(JobStreamTest, LongDocumentNameIsCutInTheIdentityComment) {
  const std::u16string name(70, u'N');
  const auto lines = PrintBlank(1, name);
  const std::string expected = "Comment \"[2026,03/04,05:06:07][" + std::string(64, 'N') + "][FILE:]\"";
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
}

// The stream header line names the protocol and the system's version in
// hexadecimal.
TEST(JobStreamHeader, NamesTheSystemVersionInHexadecimal) {
  const struct {
    DWORD major, minor;
    const char* line;
  } cases[] = {
      {6, 1, ") HP-PCL XL;2;1;QVVPL2-0.0.0,WINNT-6.1,VPL2DRV-6.4.1.1\n"},
      {10, 0, ") HP-PCL XL;2;1;QVVPL2-0.0.0,WINNT-a.0,VPL2DRV-6.4.1.1\n"},
  };
  for (const auto& c : cases) {
    qvtest::JobOutput output;
    qvtest::SetOsVersion(c.major, c.minor, 1);
    EXPECT_EQ(Qvpf::WritePclXlStreamHeader(output.context()), 0);
    const auto bytes = output.Finish();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.line);
    qvtest::Reset();
  }
}

TEST(JobStreamComment, WithoutTextWritesNothingButTakesTheStartMark) {
  qvtest::JobOutput output;
  output.context()->job.JobStartTick = 0;
  // The clock may tick between the call and the reads around it.
  const DWORD before = GetTickCount();
  EXPECT_EQ(Qvpf::EmitDiagnosticComment(output.context(), nullptr, Qvpf::kCommentStartMark), 0);
  const DWORD after = GetTickCount();
  EXPECT_GE(output.context()->job.JobStartTick, before);
  EXPECT_LE(output.context()->job.JobStartTick, after);
  EXPECT_TRUE(output.Finish().empty());
}

}  // namespace
