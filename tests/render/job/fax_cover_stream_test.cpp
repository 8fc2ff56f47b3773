// The cover sheet the user-interface side made for a fax job reaches
// librendplug.so in the render data and goes into the job stream as its
// first page, right after OpenDataSource and before the document's pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/jobcontrol/render_data_block.h"
#include "host/pclxl/pclxl_reader.h"
#include "rendplug_job.h"

namespace Qvpf {
namespace {

// The words keep the machine's own byte order, as the render data's 32-bit fields are laid out in
// memory.
std::vector<BYTE> Words(std::initializer_list<DWORD> words) {
  std::vector<BYTE> bytes(words.size() * sizeof(DWORD));
  std::memcpy(bytes.data(), std::data(words), bytes.size());
  return bytes;
}

// A Letter page framed as the user-interface side frames it, holding one
// filled triangle, as its output block: used, capacity, bytes and zeros.
std::vector<BYTE> CoverRecord(DWORD claimedUsed = 0) {
  const std::vector<BYTE> page = {0xC0, 0x00, 0xF8, 0x28, 0xC0, 0x00, 0xF8, 0x25, 0xC0, 0x01, 0xF8,
                                  0x26, 0x43, 0x61, 0x85, 0xD3, 0x64, 0x00, 0x64, 0x00, 0xF8, 0x4C,
                                  0x6B, 0xD3, 0x2C, 0x01, 0x64, 0x00, 0xF8, 0x45, 0x9B, 0xD3, 0x64,
                                  0x00, 0x2C, 0x01, 0xF8, 0x45, 0x9B, 0x84, 0x86, 0x60, 0x44};
  // A claimed count of 0 means the true one, 43 bytes; another value is written as it stands, so a
  // test can claim more than the record holds.
  std::vector<BYTE> record = Words({claimedUsed ? claimedUsed : DWORD(page.size()), 1024});
  record.insert(record.end(), page.begin(), page.end());
  // The page bytes are filled up with zeros to the capacity and 4 more, so the record is 8 + 1024
  // + 4 = 1036 bytes whatever count it claims.
  record.resize(8 + 1024 + 4, 0);
  return record;
}

std::vector<BYTE> RenderData(const std::vector<BYTE>& cover) {
  std::vector<BYTE> body = Words({DWORD(kRecordFaxCoverSheet), DWORD(cover.size())});
  body.insert(body.end(), cover.begin(), cover.end());
  body.resize(8 + PaddedRecordSize(DWORD(cover.size())), 0);
  // The start record carries the number of records, here 1, and the body's length with the
  // record's header and padding, so the body must be complete before this is built.
  std::vector<BYTE> block =
      Words({DWORD(kRenderDataStartId), kRenderDataStartDataSize, kRenderDataVersion, 1, DWORD(body.size())});
  block.insert(block.end(), body.begin(), body.end());
  const std::vector<BYTE> end = Words({DWORD(kRenderDataEndId), 0});
  block.insert(block.end(), end.begin(), end.end());
  return block;
}

class FaxCoverStream : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(job_.Enable()); }

  // Two blank pages of a job whose render data carry the cover record; the
  // job's operators in order.
  std::vector<std::string> Print(const std::vector<BYTE>& cover) {
    std::vector<BYTE> start = Words({1, 0});
    EXPECT_EQ(job_.pdev().Escape(kEscapeKPDl, ULONG(start.size()), start.data(), 0, nullptr), 1u);
    EXPECT_TRUE(job_.pdev().StartDoc(u"Fax", job_.job_id()));
    // The render data go in after the document starts and before its first page, so the cover is
    // at hand before any page of the document is sent.
    std::vector<BYTE> data = RenderData(cover);
    EXPECT_EQ(job_.pdev().Escape(kEscapeKPDj, ULONG(data.size()), data.data(), 0, nullptr), 1u);
    for (int page = 0; page < 2; ++page) {
      EXPECT_TRUE(job_.pdev().StartPage());
      EXPECT_TRUE(job_.pdev().SendPage());
    }
    EXPECT_TRUE(job_.pdev().EndDoc(0));
    bytes_ = job_.Finish();
    return qvtest::DescribeRecords(qvhost::pclxl::ReadJob(bytes_).records);
  }

  // A line that is not found gives the list's size, so a further search from there also finds
  // nothing and the counting loops end.
  static size_t Find(const std::vector<std::string>& lines, const std::string& start, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return i;
    return lines.size();
  }

  qvtest::RendplugJob job_;
  std::vector<unsigned char> bytes_;
};

TEST_F(FaxCoverStream, TheCoverPageFollowsOpenDataSourceBeforeTheDocumentsPages) {
  const std::vector<std::string> lines = Print(CoverRecord());
  const size_t open = Find(lines, "OpenDataSource");
  ASSERT_LT(open, lines.size());
  const size_t cover = Find(lines, "BeginPage", open);
  ASSERT_EQ(cover, open + 1) << "the cover's page starts right after the data source opens";
  EXPECT_NE(lines[cover].find("MediaSize=0"), std::string::npos) << lines[cover];
  const size_t coverEnd = Find(lines, "EndPage", cover);
  // This shows that the cover's triangle was carried over: a missing PaintPath would give the
  // list's size, which is never below coverEnd.
  EXPECT_EQ(Find(lines, "PaintPath", cover) < coverEnd, true);
  size_t pages = 0;
  // The count starts at the cover's EndPage, which leaves the cover's own BeginPage out; from the
  // stream's start it would be 3.
  for (size_t at = Find(lines, "BeginPage", coverEnd); at < lines.size(); at = Find(lines, "BeginPage", at + 1))
    ++pages;
  EXPECT_EQ(pages, 2u) << "the document's pages follow the cover";
  // The cover shares the document's data source; a second OpenDataSource would mean it was sent as
  // a session of its own.
  size_t sessions = 0;
  for (size_t at = Find(lines, "OpenDataSource"); at < lines.size(); at = Find(lines, "OpenDataSource", at + 1))
    ++sessions;
  EXPECT_EQ(sessions, 1u);
}

TEST_F(FaxCoverStream, ACountPastTheRecordWritesOnlyWhatTheRecordHolds) {
  // The record claims nearly 2 GB of page bytes but holds 1036 bytes in all.
  const std::vector<std::string> lines = Print(CoverRecord(0x7FFFFFF0));
  const size_t open = Find(lines, "OpenDataSource");
  ASSERT_LT(open, lines.size());
  // The cover is still printed, not dropped, when its count is too large.
  EXPECT_EQ(Find(lines, "BeginPage", open), open + 1);
  // The padded cover and two blank pages fit well below 64 KB, so a larger stream would mean that
  // bytes beyond the record were copied.
  EXPECT_LT(bytes_.size(), 0x10000u);
}

}  // namespace
}  // namespace Qvpf
