// Paper records of device data the host's writer composes, as page
// geometry: found by paper code in either file, their sheets, ranges and
// margins, the geometry made of one, and the printable area of a custom
// sheet on the custom-size record. Lengths in tenths of a millimetre, the
// geometry in 1/18432 inch (v x 100 x 18432 / 25400, truncated).
#include "render/paper/paper_records.h"

#include <gtest/gtest.h>

#include <string>

#include "host/devdata/device_data_writer.h"
#include "paper_specs.h"
#include "render/paper/page_geometry.h"
#include "render/paper/paper_forms.h"

namespace Qvpf {
namespace {

using Qvhost::DeviceDataBytes;
using Qvhost::DeviceDataWriter;
using qvtest::AddPaper;
using qvtest::kA4;
using qvtest::kBroken;
using qvtest::kCustom;
using qvtest::kLetter;
using qvtest::PaperSpec;

// Same sheet and margins as A4 under another key, so that in the geometry test the name is what
// differs: it does not fit the page's name field and has to be cut.
const PaperSpec kLongName = {70,
                             "A paper whose name is longer than thirty-one characters",
                             0,
                             {2100, 2970, 0, 0},
                             {2100, 2970, 2100, 2970},
                             {2016, 2886, 42, 42},
                             70};

class PaperRecordsTest : public testing::Test {
 protected:
  // Composes both files in memory and opens a reader on each. Record 17/1 is four bare words and
  // no paper; the margins test uses it as a record of the wrong kind. The checks are EXPECT
  // because GoogleTest's ASSERT macros cannot be used in a constructor.
  PaperRecordsTest() {
    DeviceDataWriter writer({});
    for (const PaperSpec& paper : {kA4, kLetter, kCustom, kBroken, kLongName}) AddPaper(writer, paper);
    writer.AddRecord(17, 1, DeviceDataBytes().U16(1).U16(2).U16(3).U16(4));
    ddd_ = std::make_unique<DeviceDataReader>(writer.Ddd(), DeviceDataLayout::kFileDdd, u"qv.ddd");
    cdd_ = std::make_unique<DeviceDataReader>(writer.Cdd(), DeviceDataLayout::kFileCdd, u"qv.cdd");
    EXPECT_TRUE(ddd_->Open());
    EXPECT_TRUE(cdd_->Open());
  }

  static std::pair<LONG, LONG> Pair(LONG a, LONG b) { return {a, b}; }
  // Hands the caller ownership of the record. A failed lookup is reported here but does not stop
  // the test, so the result can be null and a caller that dereferences it should assert first.
  std::unique_ptr<DeviceDataRecord> Paper(uint16_t code) {
    std::unique_ptr<DeviceDataRecord> record;
    EXPECT_EQ(FindPaperRecord(ddd_.get(), cdd_.get(), code, record), kDeviceDataDone) << code;
    return record;
  }

  std::unique_ptr<DeviceDataReader> ddd_, cdd_;
};

// Conversion to geometry truncates: 42 tenths are 3047.8 units and give 3047. The way back has to
// round, since 3047 units are 41.99 tenths and truncation would lose one tenth on each round trip.
// Thousandths to tenths round to the nearest as well: 104775 gives 1048, 104749 gives 1047.
TEST(PageGeometryUnits, ConvertTenthsAndThousandthsOfAMillimetre) {
  const struct {
    LONG tenths, geometry;
  } tenths[] = {{0, 0}, {42, 3047}, {2100, 152390}, {2970, 215523}, {2413, 175104}, {2159, 156672}};
  for (const auto& c : tenths) EXPECT_EQ(TenthsMmToGeometry(c.tenths), c.geometry) << c.tenths;
  // 209973 x 18432 / 25400 = 152370.05
  EXPECT_EQ(MicronsToGeometry(209973), 152370);
  EXPECT_EQ(MicronsToGeometry(210000), 152390);
  EXPECT_EQ(MicronsToTenthsMm(104775), 1048);
  EXPECT_EQ(MicronsToTenthsMm(104749), 1047);
  EXPECT_EQ(GeometryToTenthsMm(152390), 2100);
  EXPECT_EQ(GeometryToTenthsMm(3047), 42);
}

TEST_F(PaperRecordsTest, FindPaperRecordTakesThePaperOfTheCodeFromEitherFile) {
  const struct {
    uint16_t code;
    uint16_t status;
    const char16_t* name;
    uint8_t file;
  } cases[] = {
      {9, kDeviceDataDone, u"A4", DeviceDataLayout::kFileDdd},
      {1, kDeviceDataDone, u"Letter", DeviceDataLayout::kFileCdd},
      {262, kDeviceDataDone, u"Custom", DeviceDataLayout::kFileDdd},
      {77, kDeviceDataNotFound, nullptr, 0},
  };
  // Letter is found in the companion file and the others in the primary one, so both are searched.
  // A code in neither is "not found" and leaves the pointer null.
  for (const auto& c : cases) {
    std::unique_ptr<DeviceDataRecord> record;
    ASSERT_EQ(FindPaperRecord(ddd_.get(), cdd_.get(), c.code, record), c.status) << c.code;
    ASSERT_EQ(record != nullptr, c.name != nullptr) << c.code;
    if (!record) continue;
    EXPECT_EQ(record->key, c.code);
    EXPECT_EQ(record->fields[0].text, c.name);
    EXPECT_EQ(record->file, c.file);
  }
  std::unique_ptr<DeviceDataRecord> record;
  // With no reader at all the status is "bad", kept apart from a paper that is merely absent.
  EXPECT_EQ(FindPaperRecord(nullptr, nullptr, 9, record), kDeviceDataBad);
  EXPECT_EQ(record, nullptr);
}

TEST_F(PaperRecordsTest, RecordsGiveTheirIdSheetRangeAndPrintableSize) {
  auto custom = Paper(262);
  ASSERT_TRUE(custom);
  // The id is a field of its own and need not equal the key: the custom record is looked up as 262
  // but carries the custom-size id, while for A4 both are 9.
  EXPECT_EQ(GetPaperRecordId(*custom), kCustomSizeRecordId);
  PaperPair smallest, largest;
  GetPaperRecordRange(*custom, smallest, largest);
  EXPECT_EQ(std::pair(smallest.width, smallest.height), Pair(900, 1480));
  EXPECT_EQ(std::pair(largest.width, largest.height), Pair(3200, 4800));
  const PaperPair printable = GetPaperRecordPrintableSize(*custom);
  EXPECT_EQ(std::pair(printable.width, printable.height), Pair(2900, 3900));
  auto a4 = Paper(9);
  ASSERT_TRUE(a4);
  EXPECT_EQ(GetPaperRecordId(*a4), 9);
  const PaperPair sheet = GetPaperRecordSheet(*a4);
  EXPECT_EQ(std::pair(sheet.width, sheet.height), Pair(2100, 2970));
}

TEST_F(PaperRecordsTest, MarginsComeFromThePrintableAreaOnTheSheet) {
  std::unique_ptr<DeviceDataRecord> pair;
  // Loaded by section and key directly, as FindPaperRecord looks for papers.
  ASSERT_EQ(LoadDeviceDataSection(0, ddd_.get(), cdd_.get(), 17, 1, pair), kDeviceDataDone);
  const struct {
    uint16_t code;
    bool noMargins;
    bool ok;
    PaperPair first, second;
  } cases[] = {
      {9, false, true, {42, 42}, {42, 42}},
      {262, false, true, {20, 20}, {30, 30}},
      {9, true, true, {0, 0}, {0, 0}},
      {50, false, false, {0, 0}, {0, 0}},
  };
  // The second pair is what the sheet leaves over: for A4, 2100 - 42 - 2016 = 42. The outputs
  // start at -1 to show that they are written in each case, set to zero even when the broken
  // record makes the call fail. Asking for no margins succeeds with zeros.
  for (const auto& c : cases) {
    auto record = Paper(c.code);
    PaperPair first{-1, -1}, second{-1, -1};
    ASSERT_EQ(GetPaperRecordMargins(record.get(), c.noMargins, first, second), c.ok) << c.code;
    EXPECT_EQ(std::tuple(first.width, first.height, second.width, second.height),
              std::tuple(c.first.width, c.first.height, c.second.width, c.second.height))
        << c.code << " " << c.noMargins;
  }
  PaperPair first, second;
  EXPECT_FALSE(GetPaperRecordMargins(pair.get(), false, first, second));
  EXPECT_FALSE(GetPaperRecordMargins(nullptr, false, first, second));
}

TEST_F(PaperRecordsTest, FillPageGeometryMakesTheGeometryOfTheRecordAndHoldsIt) {
  const struct {
    uint16_t code;
    bool noMargins;
    const char16_t* name;
    LONG left, top, right, bottom;
  } cases[] = {
      // 2100 - 42 = 2058 and 2970 - 42 = 2928 tenths.
      {9, false, u"A4", 3047, 3047, 149342, 212475},
      {9, true, u"A4", 0, 0, 152390, 215523},
      {70, false, u"A paper whose name is longer th", 3047, 3047, 149342, 212475},
  };
  // The far edges are converted from tenths as a whole, not subtracted in geometry units: 2058
  // tenths give 149342, whereas 152390 - 3047 would give 149343.
  for (const auto& c : cases) {
    PageGeometry page{};
    auto record = Paper(c.code);
    // The address is taken before the move, which empties the unique_ptr; afterwards it shows that
    // the page holds that very record and not another.
    const DeviceDataRecord* held = record.get();
    ASSERT_TRUE(FillPageGeometry(std::move(record), page, c.noMargins)) << c.code;
    EXPECT_EQ(std::u16string(page.paperName), c.name);
    EXPECT_EQ(page.paperName[31], 0);
    EXPECT_EQ(std::tuple(page.paperWidth, page.paperHeight), std::tuple(152390, 215523));
    EXPECT_EQ(std::tuple(page.printableLeft, page.printableTop, page.printableRight, page.printableBottom),
              std::tuple(c.left, c.top, c.right, c.bottom))
        << c.code;
    EXPECT_EQ(page.paperRecord, held);
    EXPECT_EQ(page.fromPaperRecord, 0u);
    // The page keeps the record until it is released here; without this call each round of the
    // loop would leave one behind.
    FreePageGeometryRecord(page);
  }
  PageGeometry page{};
  // On failure the page is left without a record, so there is nothing to release.
  EXPECT_FALSE(FillPageGeometry(Paper(50), page, false));
  EXPECT_EQ(page.paperRecord, nullptr);
}

// Both limits are inclusive, and width and height must each lie within them: one tenth below the
// smallest width or above the largest height is out. A4's smallest and largest sheets are the
// same, so it accepts just its own size. A null record accepts nothing.
TEST_F(PaperRecordsTest, ACustomSizeIsInRangeBetweenTheSmallestAndLargestSheet) {
  auto custom = Paper(262);
  auto a4 = Paper(9);
  const struct {
    const DeviceDataRecord* record;
    LONG width, height;
    bool in;
  } cases[] = {
      {custom.get(), TenthsMmToGeometry(900), TenthsMmToGeometry(1480), true},
      {custom.get(), TenthsMmToGeometry(3200), TenthsMmToGeometry(4800), true},
      {custom.get(), TenthsMmToGeometry(899), TenthsMmToGeometry(1480), false},
      {custom.get(), TenthsMmToGeometry(2000), TenthsMmToGeometry(4801), false},
      {a4.get(), TenthsMmToGeometry(2100), TenthsMmToGeometry(2970), true},
      {a4.get(), TenthsMmToGeometry(2099), TenthsMmToGeometry(2970), false},
      {nullptr, 0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCustomSizeInRange(c.record, c.width, c.height), c.in) << c.width << " x " << c.height;
  }
}

// Sizes and unit go in as tenths while the area comes out in geometry units. Width and height are
// decided separately: at 3001 x 3000 the width is centred, but 3000 is less than the printable
// 3900, so the height keeps its margins of 20 and 30. A unit of 0 must be accepted and adds
// nothing to the margin. Without margins the area is the full sheet.
TEST_F(PaperRecordsTest, ACustomSheetCentresThePrintableSizeAndKeepsToTheUnit) {
  auto custom = Paper(262);
  ASSERT_TRUE(custom);
  const struct {
    LONG width, height, unit;
    bool noMargins;
    LONG left, top, right, bottom;  // tenths
  } cases[] = {
      // 2900 + 20 + 30 < 3000: the 2900 are centred, 50 on either side.
      {3000, 4000, 1, false, 50, 50, 2950, 3950},
      // Narrower than the printable size and its margins: the margins stay;
      // with a unit of 8 the right margin grows by 2103 mod 8 = 7.
      {2103, 2960, 8, false, 20, 20, 2103 - 37, 2960 - 30},
      // An odd excess: (3001 - 2900 + 1) >> 1 = 51 left, 50 right.
      {3001, 3000, 0, false, 51, 20, 2951, 2970},
      {2000, 3000, 1, true, 0, 0, 2000, 3000},
  };
  for (const auto& c : cases) {
    PageGeometry page{};
    ASSERT_TRUE(CustomPrintableArea(*custom, c.noMargins, c.unit, c.width, c.height, page)) << c.width;
    EXPECT_EQ(std::tuple(page.printableLeft, page.printableTop, page.printableRight, page.printableBottom),
              std::tuple(TenthsMmToGeometry(c.left), TenthsMmToGeometry(c.top), TenthsMmToGeometry(c.right),
                         TenthsMmToGeometry(c.bottom)))
        << c.width << " x " << c.height;
  }
  PageGeometry page{};
  // A printable area that does not fit its own sheet makes the call fail for a custom size too.
  EXPECT_FALSE(CustomPrintableArea(*Paper(50), false, 1, 3000, 4000, page));
}

// The first pair is the left and top margin, the second is taken off the far edges: 2100 - 30 =
// 2070 and 2970 - 20 = 2950. The form's own area stays zero here, so the result has to come from
// its width and height.
TEST(PageGeometryMargins, MarginsFromAreasStandOnTheFormsSize) {
  FormRecord form{};
  form.width = 2100;
  form.height = 2970;
  PageGeometry page{};
  ASSERT_TRUE(SetMarginsFromAreas(page, form, {42, 40}, {30, 20}));
  EXPECT_EQ(
      std::tuple(page.printableLeft, page.printableTop, page.printableRight, page.printableBottom),
      std::tuple(TenthsMmToGeometry(42), TenthsMmToGeometry(40), TenthsMmToGeometry(2070), TenthsMmToGeometry(2950)));
}

}  // namespace
}  // namespace Qvpf
