// The stored special pages read back: each record's fields from their
// places, records stepped by their length byte, and summaries that are cut
// off, hold an unknown kind or a length byte too small to step by, which
// give no records at all. Written: the whole block, byte for byte, and a
// list that would not fit refused.
#include "framework/jobcontrol/special_pages_blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Qvpf {
namespace {

// Each record starts with its kind and its length, and numbers of two bytes have the low byte
// first: 0x2C, 0x01 is 300. The count takes bytes 0 to 3, the front cover starts at 4, the insert
// at 18, the exception at 35, and the end byte is at 51. The tests below change bytes by these
// positions, so a change here moves them too.
const std::vector<BYTE> kCoverInsertException = {
    3, 0,  0, 0,                                                                     // element count
    1, 14, 3, 0x2C, 0x01, 5, 6, 7, 8,  9, 0x34, 0x08, 0xD0, 0x05,                    // front cover
    3, 17, 1, 9,    0,    2, 3, 8, 1,  4, 0,    6,    0,    0x34, 0x08, 0xD0, 0x05,  // insert
    4, 16, 1, 0,    2,    3, 4, 1, 10, 0, 12,   0,    0,    0,    0,    0,           // exception
    0,
};

TEST(SpecialPagesBlob, RecordsReadFromTheirPlaces) {
  CSpecialPagesBlob blob;
  ASSERT_EQ(blob.Parse(kCoverInsertException.data(), kCoverInsertException.size()), 3u);
  const auto& e = blob.Entries();
  ASSERT_EQ(e.size(), 4u) << "the records and the end entry";
  EXPECT_EQ(e[0].type, kSpecialPageFrontCover);
  EXPECT_EQ(e[0].coverOption, 3);
  EXPECT_EQ(e[0].paperSize, 300) << "a paper size keeps 16 bits";
  EXPECT_EQ(e[0].paperColor, 5);
  EXPECT_EQ(e[0].paperType, 6);
  EXPECT_EQ(e[0].coverPrinting, 7);
  EXPECT_EQ(e[0].tray, 8);
  // The bytes 0x34, 0x08 make 0x0834, which is 2100, and 0xD0, 0x05 make 0x05D0, which is 1488.
  EXPECT_EQ(e[0].customLength, 2100);
  EXPECT_EQ(e[0].customWidth, 1488);
  EXPECT_EQ(e[1].insertPosition, 1);
  EXPECT_EQ(e[1].insertCount, 4);
  EXPECT_EQ(e[1].afterPage, 6);
  EXPECT_EQ(e[1].tray, 8);
  EXPECT_EQ(e[2].sides, 4);
  EXPECT_EQ(e[2].firstPage, 10);
  EXPECT_EQ(e[2].lastPage, 12);
  // An exception stores no tray, so the field must hold the value for none and not a 0 that could
  // pass for a tray.
  EXPECT_EQ(e[2].tray, kSpecialPageNoTray);
  EXPECT_EQ(e[3].type, kSpecialPageEnd);
  // Parse leaves the cursor on the first record. Two steps reach the insert and the exception; the
  // third meets the end entry and reports false.
  EXPECT_EQ(blob.Current().type, kSpecialPageFrontCover);
  EXPECT_TRUE(blob.Next());
  EXPECT_TRUE(blob.Next());
  EXPECT_FALSE(blob.Next()) << "the end entry";
}

TEST(SpecialPagesBlob, ALongerRecordIsSteppedByItsLengthByte) {
  // The record claims 18 bytes where its kind needs 16, and two filler bytes make up the rest.
  // Stepping by the kind's size would take 0xEE for the next kind and give no records. The count
  // in front is 0, so the one record found also shows that Parse goes by the end byte and not by
  // the count.
  std::vector<BYTE> bytes = {0, 0, 0, 0, 4, 18, 1, 0, 2, 3, 4, 1, 10, 0, 12, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0};
  CSpecialPagesBlob blob;
  EXPECT_EQ(blob.Parse(bytes.data(), bytes.size()), 1u);
  EXPECT_EQ(blob.Entries()[0].firstPage, 10);
}

TEST(SpecialPagesBlob, MalformedSummariesGiveNoRecords) {
  // Gives a copy of the good block with a single byte changed, so each case has one defect.
  auto with = [](size_t at, BYTE value) {
    std::vector<BYTE> bytes = kCoverInsertException;
    bytes[at] = value;
    return bytes;
  };
  std::vector<BYTE> withoutEnd = kCoverInsertException;
  withoutEnd.pop_back();
  // Byte 18 is the insert's kind, 5 the front cover's length and 19 the insert's, where 16 is one
  // short of 17. Byte 36 is the exception's length: from 35, a step of 200 leads to 235, far past
  // the 52 bytes. Cutting at 30 falls within the insert, which covers 18 to 34.
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"a record of kind 7", with(18, 7)},
      {"a length byte of 0", with(5, 0)},
      {"a length byte below its kind's size", with(19, 16)},
      {"a length byte past the end", with(36, 200)},
      {"cut inside a record", std::vector<BYTE>(kCoverInsertException.begin(), kCoverInsertException.begin() + 30)},
      {"no end byte", withoutEnd},
      {"only the end byte", {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    CSpecialPagesBlob blob;
    EXPECT_EQ(blob.Parse(c.bytes.data(), c.bytes.size()), 0u) << c.name;
    // The one entry left is the end entry. Records read before the defect are dropped as well,
    // such as the sound front cover ahead of the bad insert.
    EXPECT_EQ(blob.Entries().size(), 1u) << c.name << ": nothing of it remains";
  }
}

TEST(SpecialPagesBlob, WritesTheWholeBlockThatReadsBackTheSame) {
  CSpecialPagesBlob blob;
  ASSERT_EQ(blob.Parse(kCoverInsertException.data(), kCoverInsertException.size()), 3u);
  // The last entry is left out because it is the end entry and not a record; Write adds the end
  // byte itself.
  std::vector<SpecialPageEntry> records(blob.Entries().begin(), blob.Entries().end() - 1);
  std::vector<BYTE> written;
  ASSERT_TRUE(CSpecialPagesBlob::Write(records, written));
  ASSERT_EQ(written.size(), kSpecialPagesBlobSize);
  EXPECT_EQ(std::vector<BYTE>(written.begin(), written.begin() + kCoverInsertException.size()), kCoverInsertException);
  EXPECT_TRUE(std::all_of(written.begin() + kCoverInsertException.size(), written.end(), [](BYTE b) { return b == 0; }))
      << "zeros behind the end byte";
}

TEST(SpecialPagesBlob, AnEmptyListIsTheCountTheEndByteAndZeros) {
  std::vector<BYTE> written;
  ASSERT_TRUE(CSpecialPagesBlob::Write({}, written));
  // With no records the count and the end byte are both 0, so nothing in the block differs from
  // zero.
  EXPECT_EQ(written, std::vector<BYTE>(kSpecialPagesBlobSize, 0));
}

TEST(SpecialPagesBlob, RecordsKeepTheirOrderAndLengths) {
  SpecialPageEntry front, insert, back;
  front.type = kSpecialPageFrontCover;
  insert.type = kSpecialPageInsert;
  back.type = kSpecialPageBackCover;
  std::vector<BYTE> written;
  ASSERT_TRUE(CSpecialPagesBlob::Write({front, insert, insert, insert, back}, written));
  EXPECT_EQ(written[0], 5);
  // The first record follows the four bytes of the count. Adding the lengths gives the positions
  // 18, 35, 52, 69 and 83, and a wrong length or order shows at the first record that is off.
  size_t at = 4;
  for (const BYTE length : {14, 17, 17, 17, 14}) {
    EXPECT_EQ(written[at + 1], length) << "at " << at;
    at += length;
  }
  EXPECT_EQ(at, 83u) << "the end byte follows the last record";
  CSpecialPagesBlob read;
  EXPECT_EQ(read.Parse(written.data(), written.size()), 5u);
}

TEST(SpecialPagesBlob, AListThatDoesNotFitIsRefused) {
  SpecialPageEntry front, insert, exception;
  front.type = kSpecialPageFrontCover;
  insert.type = kSpecialPageInsert;
  exception.type = kSpecialPageException;
  // The list is filled to each limit at once, with the covers put in front. By their lengths the
  // records take 28, 4250 and 4000 bytes, which with the count and the end byte makes 8283. Both
  // covers are front covers, so the limit of two holds for covers together and not one for each
  // kind.
  std::vector<SpecialPageEntry> full(kSpecialPagesMaxInserts, insert);
  full.insert(full.end(), kSpecialPagesMaxExceptions, exception);
  full.insert(full.begin(), 2, front);
  std::vector<BYTE> written;
  ASSERT_TRUE(CSpecialPagesBlob::Write(full, written)) << "250 inserts, 250 exceptions and two covers fit";
  EXPECT_EQ(written[kSpecialPagesBlobSize - 1], 0);
  CSpecialPagesBlob read;
  EXPECT_EQ(read.Parse(written.data(), written.size()), full.size());
  const struct {
    const char* name;
    SpecialPageEntry extra;
  } cases[] = {{"a 251st insert", insert}, {"a 251st exception", exception}, {"a third cover", front}};
  for (const auto& c : cases) {
    // Each case adds one record to the full list, so it goes past one limit while the others are
    // just met.
    std::vector<SpecialPageEntry> over = full;
    over.push_back(c.extra);
    // The output starts with bytes in it to show that a refused list leaves the caller's buffer as
    // it was; Write must check the limits before it touches the buffer.
    std::vector<BYTE> kept = {1, 2, 3};
    EXPECT_FALSE(CSpecialPagesBlob::Write(over, kept)) << c.name;
    EXPECT_EQ(kept, (std::vector<BYTE>{1, 2, 3})) << c.name << ": nothing written";
  }
}

}  // namespace
}  // namespace Qvpf
