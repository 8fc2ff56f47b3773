/*
 * Checks the page store, a temporary file that keeps pages as stream bytes mixed with markers, and
 * the growable tables that describe them. Writing goes from BeginStoredPage through output and
 * AddPageMarker to EndStoredPage. Reading starts with BeginReadStoredPage and then alternates
 * between a run of stream bytes and a marker header until the page's end is reported. The store
 * allows one page at a time, in one direction, and tracks this in recordState. Damaged or
 * unwritable files must give an error and not look like a normal end.
 */
#include "render/job/page_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "job_output_fixture.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/temp_file_state.h"

namespace {

using Qvpf::PageMarkerHeader;

class PageStoreTest : public ::testing::Test {
 protected:
  // The store starts at page 1 with tables of 8 entries, which the tests of growth and table
  // limits rely on.
  void SetUp() override { ASSERT_EQ(Qvpf::OpenPageStore(output(), &store_, 1, 8), 0); }
  void TearDown() override { Qvpf::FreePageStore(output(), &store_); }

  Qvpf::OutputState* output() { return job_.state(); }
  // Stream bytes as the output writes them in page-store mode.
  void Write(const std::string& bytes) {
    ASSERT_EQ(Qvpf::OutBytes(output(), DWORD(bytes.size()), bytes.data()), int(bytes.size()));
  }
  // Leaves one marker of kind 7 between two stream runs. An empty payload still gives a marker,
  // with length 0.
  void StorePage(WORD page, const std::string& before, const std::string& payload, const std::string& after) {
    ASSERT_EQ(Qvpf::BeginStoredPage(output(), &store_, page), 0);
    Write(before);
    ASSERT_EQ(Qvpf::AddPageMarker(output(), &store_, 7, WORD(payload.size()), payload.data()), 0);
    Write(after);
    ASSERT_EQ(Qvpf::EndStoredPage(output(), &store_), 0);
  }
  std::string Read(DWORD count) {
    std::string bytes(count, '\0');
    EXPECT_EQ(Qvpf::ReadStoredBytes(output(), &store_, count, bytes.data()), int(count));
    return bytes;
  }
  // The limit stands at the next marker, or at the page's end when there is none, so this reads
  // exactly up to that point.
  std::string ReadRun() { return Read(store_.readLimit - store_.readPosition); }

  qvtest::JobOutput job_;
  Qvpf::PageStore store_{};
};

TEST_F(PageStoreTest, APageReadsBackAsItsStreamRunsAndMarkers) {
  StorePage(1, "front", "payload", "back");
  ASSERT_EQ(Qvpf::BeginReadStoredPage(output(), &store_, 1), 0);
  PageMarkerHeader header{};
  // A refused header read leaves the position alone, so the run can still be read in full
  // afterwards.
  EXPECT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), -1) << "the stream before the marker is unread";
  EXPECT_EQ(ReadRun(), "front");
  ASSERT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), 0);
  EXPECT_EQ(header.kind, 7);
  // The length is that of "payload", 7 characters; that it equals the kind is chance.
  EXPECT_EQ(header.length, 7);
  // The payload has to be read before the next run, since it lies directly behind its header.
  EXPECT_EQ(Read(header.length), "payload");
  EXPECT_EQ(ReadRun(), "back");
  EXPECT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), Qvpf::kStoredPageEnd);
  // Reaching the end also finishes the read, so another page can be begun without a separate
  // closing call.
  EXPECT_EQ(store_.recordState, Qvpf::kPageStoreIdle);
}

// The distance runs from the start of one marker to the start of the next: an 8-byte header, no
// payload and 92 stream bytes make 100. A distance of 0 marks the last marker of the page.
TEST_F(PageStoreTest, MarkersChainByTheirDistanceAndAMarkerFirstLiesAtThePageStart) {
  ASSERT_EQ(Qvpf::BeginStoredPage(output(), &store_, 1), 0);
  ASSERT_EQ(Qvpf::AddPageMarker(output(), &store_, 1, 0, nullptr), 0);
  Write(std::string(92, 'a'));  // the next marker lies 100 bytes on
  ASSERT_EQ(Qvpf::AddPageMarker(output(), &store_, 2, 0, nullptr), 0);
  ASSERT_EQ(Qvpf::EndStoredPage(output(), &store_), 0);
  auto* index = reinterpret_cast<Qvpf::PageIndexEntry*>(store_.index.data);
  // Entry 0 belongs to page 1, the store's first page. A marker at offset 0 is a real position and
  // must not be taken to mean that there is none.
  EXPECT_EQ(index[0].start, 0u);
  EXPECT_EQ(index[0].firstMarker, 0);
  ASSERT_EQ(Qvpf::BeginReadStoredPage(output(), &store_, 1), 0);
  PageMarkerHeader header{};
  ASSERT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), 0);
  EXPECT_EQ(header.distance, 100u);
  EXPECT_EQ(ReadRun().size(), 92u);
  ASSERT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), 0);
  EXPECT_EQ(header.kind, 2);
  EXPECT_EQ(header.distance, 0u);
  EXPECT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), Qvpf::kStoredPageEnd);
}

TEST_F(PageStoreTest, APageWithoutMarkersIsOneRun) {
  ASSERT_EQ(Qvpf::BeginStoredPage(output(), &store_, 1), 0);
  Write("only stream bytes");
  ASSERT_EQ(Qvpf::EndStoredPage(output(), &store_), 0);
  ASSERT_EQ(Qvpf::BeginReadStoredPage(output(), &store_, 1), 0);
  EXPECT_EQ(ReadRun(), "only stream bytes");
  PageMarkerHeader header{};
  EXPECT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), Qvpf::kStoredPageEnd);
}

// Page 5 is refused after page 3 without harm, as pages 4 to 9 can still be stored. The ninth page
// no longer fits in 8 entries, so both tables grow by 8 to 16.
TEST_F(PageStoreTest, PagesAreStoredInOrderAndTheTablesGrowByTheirStep) {
  for (WORD page = 1; page <= 3; ++page) StorePage(page, "x", "", "y");
  EXPECT_EQ(Qvpf::BeginStoredPage(output(), &store_, 5), -1) << "page 4 comes next";
  EXPECT_EQ(Qvpf::BeginReadStoredPage(output(), &store_, 4), -1) << "page 4 is not stored";
  for (WORD page = 4; page <= 9; ++page) StorePage(page, "x", "", "y");
  EXPECT_EQ(store_.records.capacity, 16);
  EXPECT_EQ(store_.index.capacity, 16);
  EXPECT_EQ(store_.count, 9);
}

// The record table holds pages first .. first + capacity - 1: one past the
// end is refused, as is one before the first.
TEST_F(PageStoreTest, PageRecordsStayInsideTheTable) {
  BYTE record[Qvpf::kPageRecordSize] = {};
  record[0] = 0x5A;
  // The table covers pages 1 to 8. Page 0 would give an index of -1, and 0xFFFF tries the far end
  // of the WORD range.
  const struct {
    WORD page;
    int result;
  } cases[] = {{0, -1}, {1, 0}, {8, 0}, {9, -1}, {0xFFFF, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Qvpf::PutPageRecord(&store_, c.page, record), c.result) << c.page;
    // Cleared for each case, so the 0x5A can only have come out of the table.
    BYTE back[Qvpf::kPageRecordSize] = {};
    EXPECT_EQ(Qvpf::GetPageRecord(&store_, c.page, back), c.result) << c.page;
    if (c.result == 0) {
      EXPECT_EQ(back[0], 0x5A) << c.page;
    }
  }
}

// A store whose file was cut short: the chain or the header cannot be read
// and the read says so, never answering the page's end.
TEST_F(PageStoreTest, AShortMarkerReadFails) {
  StorePage(1, "ab", "payload", "cd");
  Qvpf::TempFileState& file = output()->pageStoreFile;
  const auto* index = reinterpret_cast<Qvpf::PageIndexEntry*>(store_.index.data);
  const LONG marker = index[0].firstMarker;
  // Four bytes past the marker's start is half of its header; a size equal to the start leaves
  // none of it. In both cases the bytes "ab" before the marker remain readable.
  const struct {
    const char* name;
    LONG size;
  } cases[] = {{"inside the header", marker + 4}, {"before the header", marker}};
  const LONG whole = file.size;
  for (const auto& c : cases) {
    file.size = c.size;
    ASSERT_EQ(Qvpf::BeginReadStoredPage(output(), &store_, 1), 0) << c.name;
    EXPECT_EQ(ReadRun(), "ab");
    PageMarkerHeader header{};
    EXPECT_EQ(Qvpf::ReadMarkerHeader(output(), &store_, &header), -1) << c.name;
    // The failed read did not reach the page's end, so the state is put back by hand before the
    // next case begins the page again.
    store_.recordState = Qvpf::kPageStoreIdle;
  }
  // The true size is restored for the store's release in TearDown.
  file.size = whole;
}

TEST_F(PageStoreTest, AfterTheRetryBoxIsCancelledEveryOperationFails) {
  StorePage(1, "x", "", "y");
  ASSERT_EQ(Qvpf::BeginStoredPage(output(), &store_, 2), 0);
  Qvpf::TempFileState& file = output()->pageStoreFile;
  // A write that cannot go through: the store's handle is one of a file
  // opened for reading only.
  HANDLE writable = file.file;
  const std::u16string readOnly = std::u16string(file.fileName) + u".ro";
  // Creates an empty file and closes it at once, so that it can be opened again with read access
  // only.
  CloseHandle(CreateFileW(readOnly.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  file.file = CreateFileW(readOnly.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file.file, INVALID_HANDLE_VALUE);
  qvtest::ui::AnswerNextMessageBox(IDCANCEL);
  EXPECT_EQ(Qvpf::WriteToPageStore(output(), 3, "abc"), -1);
  // Cancelling clears this flag, and the calls below then fail as well, even the reading of page
  // 1, which was stored before the error.
  EXPECT_EQ(file.writable, 0u);
  EXPECT_EQ(Qvpf::AddPageMarker(output(), &store_, 1, 0, nullptr), -1);
  EXPECT_EQ(Qvpf::EndStoredPage(output(), &store_), -1);
  EXPECT_EQ(Qvpf::BeginReadStoredPage(output(), &store_, 1), -1);
  CloseHandle(file.file);
  DeleteFileW(readOnly.c_str());
  // The real handle and the flag go back so that TearDown releases the store's own file and not
  // the closed read-only one.
  file.file = writable;
  file.writable = 1;
}

// Two items of 12 bytes end at index 23. Growing adds the first count again, so 4 items end at
// index 47; the old last byte survives and the new one is zero.
TEST(LineBufferTest, ACountOfZeroIsRefusedAndGrowthKeepsTheContent) {
  Qvpf::LineBuffer table{};
  EXPECT_EQ(Qvpf::AllocLineBuffer(&table, 12, 0), -1);
  EXPECT_EQ(table.data, nullptr);
  ASSERT_EQ(Qvpf::AllocLineBuffer(&table, 12, 2), 0);
  table.data[23] = 9;
  ASSERT_EQ(Qvpf::GrowLineBuffer(&table), 0);
  EXPECT_EQ(table.capacity, 4);
  EXPECT_EQ(table.data[23], 9);
  EXPECT_EQ(table.data[47], 0);
  Qvpf::FreeLineBuffer(&table);
  EXPECT_EQ(table.capacity, 0);
  EXPECT_EQ(table.data, nullptr);
}

}  // namespace
