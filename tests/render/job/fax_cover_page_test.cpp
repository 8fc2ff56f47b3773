// The direct fax's cover records as the device reads them, the name of a
// cover stored in the device, and the data file a job may read and delete.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/testing.h>

#include "render/context/ansi_text.h"
#include "render/context/render_context.h"
#include "render/job/direct_fax_data.h"
#include "render/job/fax_cover_page.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/temp_file_state.h"
#include "support/machine_root.h"

namespace Qvpf {
namespace {

// Positions are in 254ths of an inch, so at 600 dpi x 254 becomes 600 and y 508 becomes 1200. The
// text is copied without its terminator; the zeroed item supplies it, so a text must stay shorter
// than the item's array.
CoverSheetTextItem Item(const std::u16string& text, WORD size, SHORT font = 1) {
  CoverSheetTextItem item{};
  item.x = 254;
  item.y = 508;
  item.size = size;
  item.font = font;
  std::memcpy(item.text, text.data(), text.size() * sizeof(WCHAR));
  return item;
}

// Every glyph 500 font units wide, in font 7.
bool Measure(const CoverSheetTextItem& item, CoverItemMeasure& measured) {
  std::string ansi;
  if (!WideToAnsiText(item.text, ansi)) return false;
  // Font 2 sets bit 8 on top of 7 and gives 15, so an item in font 2 differs from its neighbour in
  // the font record and not just in its input.
  measured.font = WORD(7 | (item.font == 2 ? 8 : 0));
  measured.x = item.x * 600.0f / 254;
  measured.y = item.y * 600.0f / 254;
  measured.text = ansi;
  // The advances are worked out for 600 dpi whatever the caller passes, which is why the tests
  // build their blocks at 600 by 600.
  return MeasureGlyphAdvances([](WORD) { return LONG(500); }, ansi, item.size, 600, measured.advances);
}

// The values are ints so that letters and numbers above 127 can stand in one list; BYTE elements
// in braces would reject an int that is not constant.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) bytes.push_back(BYTE(v));
  return bytes;
}

TEST(FaxCoverPage, TheBlockStartsWithItsHeaderAndTheFirstItemsFontAndScale) {
  std::vector<BYTE> block;
  const std::vector<CoverSheetTextItem> items = {Item(u"A", 100)};
  const long built = BuildCoverBlock(items, &Measure, 600, 600, block);
  ASSERT_EQ(built, long(block.size()));
  // The header takes 19 bytes, the font record 4, the scale record 26 and the text record 20.
  ASSERT_EQ(built, 19 + 4 + 26 + 20);
  const std::vector<BYTE> head(block.begin(), block.begin() + 19);
  EXPECT_EQ(head, Bytes({'A', 'R', 'A', 'K', 2, 'A', 'L', 1, 0, 0, 0, 13, 'A', 'M', 2, 4, 0, 0, 0}));
  EXPECT_EQ(std::vector<BYTE>(block.begin() + 19, block.begin() + 23), Bytes({'D', 'A', 0, 7}));
  // 100 tenths of a point at 600 dpi: 100 x 600 / 720 = 83.33..., then 0, 0 and its negative.
  EXPECT_EQ(std::vector<BYTE>(block.begin() + 23, block.begin() + 29), Bytes({'D', 'b', 0x42, 0xA6, 0xAA, 0xAB}));
  // The second scale value lies at 23 + 2 tag bytes + 3 floats of 4 = 37. It differs from the
  // first in the sign bit alone: 0x42 becomes 0xC2.
  EXPECT_EQ(std::vector<BYTE>(block.begin() + 37, block.begin() + 41), Bytes({0xC2, 0xA6, 0xAA, 0xAB}));
  // Dd at x 600, y 1200 (0x44160000, 0x44960000), byte 2, one glyph of
  // 500 x 100 / 1000 x 600 / 72 / 10 = 41.67 device units, one byte "A".
  const std::vector<BYTE> text(block.begin() + 49, block.end());
  // The fixed part is 15 bytes: tag 2, position 8, one byte, glyph count 2 and text length 2. Each
  // glyph then adds a 4-byte advance and one character byte. Counts and floats are stored high
  // byte first.
  EXPECT_EQ(text, Bytes({'D', 'd', 0x44, 0x16, 0, 0, 0x44, 0x96, 0, 0, 2, 0, 1, 0x42, 0x26, 0xAA, 0xAB, 0, 1, 'A'}));
  EXPECT_EQ(MeasureCoverBlock(items), 19 + 4 + 26 + 15 + 5);
}

// Font and scale records are written when they differ from the item before, so the order of the
// items decides the block's size.
TEST(FaxCoverPage, AnItemOfTheSameFontAndSizeAddsOnlyItsTextRecord) {
  const std::vector<CoverSheetTextItem> one = {Item(u"first", 90)};
  const std::vector<CoverSheetTextItem> two = {Item(u"first", 90), Item(u"0123456789", 90)};
  std::vector<BYTE> a, b;
  ASSERT_GT(BuildCoverBlock(one, &Measure, 600, 600, a), 0);
  ASSERT_GT(BuildCoverBlock(two, &Measure, 600, 600, b), 0);
  EXPECT_EQ(b.size() - a.size(), 65u) << "15 + 4 x 10 + 10";
  EXPECT_EQ(MeasureCoverBlock(two) - MeasureCoverBlock(one), 15 + 5 * 10);
  // The second item changes the font but keeps size 90, so no scale record is repeated; the third
  // keeps font 2 and changes the size. That gives 24 + 46 = 70 bytes more than the first item
  // alone.
  const std::vector<CoverSheetTextItem> changed = {Item(u"first", 90), Item(u"x", 90, 2), Item(u"y", 120, 2)};
  std::vector<BYTE> c;
  ASSERT_GT(BuildCoverBlock(changed, &Measure, 600, 600, c), 0);
  EXPECT_EQ(c.size() - a.size(), (4 + 15 + 4 + 1) + (26 + 15 + 4 + 1)) << "a font record, then a scale record";
  // An empty list is answered with -1, not with the size of a bare header.
  EXPECT_EQ(MeasureCoverBlock({}), -1);
}

TEST(FaxCoverPage, AnItemThatCannotBeMeasuredFailsTheBlock) {
  std::vector<BYTE> block;
  const auto noWidth = [](const CoverSheetTextItem& item, CoverItemMeasure& measured) {
    std::string ansi;
    WideToAnsiText(item.text, ansi);
    // A width of -1 stands for a glyph that cannot be measured. The item's font and position are
    // left unset here, because the test looks at the sign of the result and not at the bytes.
    return MeasureGlyphAdvances([](WORD code) { return code == 'x' ? LONG(-1) : LONG(500); }, ansi, 100, 600,
                                measured.advances);
  };
  EXPECT_GT(BuildCoverBlock({Item(u"abc", 100)}, noWidth, 600, 600, block), 0);
  // The first item is good and the second is not: the whole block fails instead of leaving out the
  // bad item.
  EXPECT_EQ(BuildCoverBlock({Item(u"abc", 100), Item(u"axc", 100)}, noWidth, 600, 600, block), -1);
}

TEST(FaxCoverPage, TheCoverNameIsTheFilesOwnNameCutToItsRoom) {
  // The folder and the extension are dropped before the cut, so 300 letters with an extension
  // leave 255 letters and nothing of the extension.
  const struct {
    std::u16string path;
    std::string name;
  } cases[] = {
      {u"C:\\covers\\Plain.cvr", "Plain"},
      {u"Plain", "Plain"},
      {u"C:\\covers\\" + std::u16string(300, u'n') + u".cvr", std::string(255, 'n')},
      {u"C:\\covers\\", ""},
      {u"", ""},
  };
  for (const auto& c : cases) {
    const std::vector<BYTE> record = CoverNameRecord(c.path);
    if (c.name.empty()) {
      EXPECT_TRUE(record.empty());
      continue;
    }
    // Tag 2, length 2 and a fixed tail of 25 make 29 bytes around the name; "Plain" gives a record
    // of 34.
    ASSERT_EQ(record.size(), c.name.size() + 29);
    EXPECT_EQ(record[0], 'E');
    EXPECT_EQ(record[1], 'g');
    EXPECT_EQ(size_t(record[2] << 8 | record[3]), c.name.size());
    EXPECT_EQ(std::string(record.begin() + 4, record.begin() + 4 + long(c.name.size())), c.name);
    const std::vector<BYTE> tail(record.end() - 25, record.end());
    EXPECT_EQ(tail, Bytes({0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
}

class DirectFaxFile : public testing::Test {
 protected:
  std::u16string Folder() {
    WCHAR folder[MAX_PATH];
    EXPECT_TRUE(GetPrivateTempFolder(folder, MAX_PATH));
    return folder;
  }
  qvtest::TempMachineRoot root_;
};

TEST_F(DirectFaxFile, OnlyADriverTempFileNameIsReadOrDeleted) {
  const std::u16string folder = Folder();
  // An empty result means refused. A matching name is not enough: it must be bare or lie directly
  // in the driver's folder. None of these files is created, so the decision rests on the name
  // alone.
  const struct {
    std::u16string named;
    std::u16string resolved;
  } cases[] = {
      {u"QVP1A2B.tmp", folder + u"QVP1A2B.tmp"},
      {folder + u"QVP1A2B.tmp", folder + u"QVP1A2B.tmp"},
      {u"C:\\Users\\ann\\Documents\\report.docx", u""},
      {u"C:\\Windows\\QVP1A2B.tmp", u""},
      {u"..\\QVP1A2B.tmp", u""},
      {u"fax.dat", u""},
      {folder + u"sub\\QVP1A2B.tmp", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDirectFaxFile(c.named.c_str()), c.resolved);
  EXPECT_EQ(ResolveDirectFaxFile(nullptr), u"");
}

TEST_F(DirectFaxFile, TheJobsEndDeletesOnlyADataFileOfTheDriversOwn) {
  const std::u16string folder = Folder();
  // Without this folder the last case could not create its file, and the test would stop at the
  // assertion.
  CreateDirectoryW((folder + u"sub").c_str(), nullptr);
  const struct {
    std::u16string path;
    std::u16string named;
    bool deleted;
  } cases[] = {
      {folder + u"QVP1A2B.tmp", u"QVP1A2B.tmp", true},
      {folder + u"QVP2B3C.tmp", folder + u"QVP2B3C.tmp", true},
      {u"C:\\fax_recipients.dat", u"C:\\fax_recipients.dat", false},
      {folder + u"recipients.dat", u"recipients.dat", false},
      {folder + u"sub\\QVP3C4D.tmp", folder + u"sub\\QVP3C4D.tmp", false},
  };
  for (const auto& c : cases) {
    // The file is opened without sharing, so the handle must be closed before the deletion is
    // tried; an open handle would make a refused deletion look right.
    const HANDLE file = CreateFileW(c.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The answer is 0 for a deleted file and for a refused one alike, so the file's presence has
    // to be checked separately.
    EXPECT_EQ(DeleteFaxDataFile(c.named.c_str()), 0);
    EXPECT_EQ(GetFileAttributesW(c.path.c_str()) == INVALID_FILE_ATTRIBUTES, c.deleted)
        << std::string(c.named.begin(), c.named.end());
    DeleteFileW(c.path.c_str());
  }
  EXPECT_EQ(DeleteFaxDataFile(u"QVPFFFF.tmp"), 0) << "a file already gone";
  EXPECT_EQ(DeleteFaxDataFile(nullptr), 0);
}

TEST_F(DirectFaxFile, ABlockIsTakenOnlyWithARecipientWithinIt) {
  // The recipients start at byte 1442 and take 742 bytes each. A count of 50 with room for three
  // is cut to 3; a block one byte short of its first recipient is refused.
  const struct {
    WORD count;
    size_t size;
    bool taken;
    WORD kept;
  } cases[] = {{3, 1442 + 3 * 742, true, 3},
               {50, 1442 + 3 * 742, true, 3},
               {0, 1442 + 742, false, 0},
               {1, 1442 + 741, false, 0},
               {1, 100, false, 0}};
  for (const auto& c : cases) {
    std::vector<BYTE> bytes(c.size, 0);
    // The recipient count is a 16-bit value at byte 16.
    if (c.size > 18) std::memcpy(bytes.data() + 16, &c.count, 2);
    DirectFaxState state{};
    EXPECT_EQ(TakeFaxRecipientsBlock(bytes.data(), bytes.size(), state), c.taken) << c.count << " " << c.size;
    EXPECT_EQ(state.FaxSendCount, c.kept);
    FaxRecipientRecord record{};
    // The index counts from zero: 2 is the third recipient, found when three were kept, and 3 is
    // past the end in every case.
    EXPECT_EQ(GetFaxRecipient(state.FaxRecipients, state.FaxRecipientsSize, 2, record), c.kept == 3);
    EXPECT_FALSE(GetFaxRecipient(state.FaxRecipients, state.FaxRecipientsSize, 3, record));
    FreeDirectFaxData(state);
  }
}

}  // namespace
}  // namespace Qvpf
