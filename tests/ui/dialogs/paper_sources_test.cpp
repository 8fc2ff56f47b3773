// The paper menu's dialogs over small descriptions: the separator pages'
// list as typed and as kept in twenty settings, the custom size's name
// with its width and length, the tray numbers around the bypass, and the
// mixed-size picture tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/base/text_convert.h"
#include "ui/controls/input_bin_combo.h"
#include "ui/controls/paper_size_controls.h"
#include "ui/dialogs/mix_size_pictures.h"
#include "ui/dialogs/separators_dialog.h"
#include "ui/host/described_data_mgr.h"
#include "ui/host/disp_info.h"

namespace {

using Qvpf::SeparatorListError;

// The value becomes the feature's default, so the setting reads as that number before a test sets
// anything. The range starts at 0 because a separator setting holding 0 is an unused place, though
// a typed page must be at least 2.
std::string IntegerFeature(const std::string& name, int value) {
  return "*Feature: " + name + "\n{\n    *InputType: Integer\n    *MinValue: 0\n    *MaxValue: 9999\n" +
         "    *DefaultOption: " + std::to_string(value) + "\n}\n";
}

// The width and length are tenths of a millimetre; every separator setting starts at 0, so a test
// begins with an empty list.
std::string SourcesDescription() {
  std::string text = IntegerFeature("CustomPageWidth", 2109) + IntegerFeature("CustomPageLength", 2970);
  for (const char* setting : Qvpf::kSeparatorLocationSettings) text += IntegerFeature(setting, 0);
  return text;
}

class PaperSources : public DescribedDataMgrTest {
 protected:
  PaperSources() : DescribedDataMgrTest(SourcesDescription()) {}

  // Reads the settings in the order of kSeparatorLocationSettings, so position in the result is
  // position in the kept list. Starting from -1 keeps a setting that was never filled in apart
  // from one that holds 0.
  std::vector<int> Stored() {
    std::vector<int> pages;
    for (const char* setting : Qvpf::kSeparatorLocationSettings) {
      int page = -1;
      dataMgr_.GetCurrentOptionInt(setting, page);
      pages.push_back(page);
    }
    return pages;
  }
};

TEST(SeparatorPageList, DigitsAndCommasOnlyEachPageTwoTo9999AtMostTwenty) {
  std::string twenty, twentyOne;
  // Pages 2 to 21, each followed by a comma: exactly twenty pages, and the comma at the end adds
  // none. Appending 30 makes the twenty-first.
  for (int page = 2; page < 22; ++page) twenty += std::to_string(page) + ",";
  twentyOne = twenty + "30";
  // Range is judged by value, not by the count of digits: a 4 behind many zeros is page 4, while a
  // long run of nines is out of range instead of wrapping round. A bad character leaves no pages
  // even when a good one stands before it, as in "2, 3", but a page out of range leaves those read
  // before it, so "3,10000" gives 3.
  const struct {
    std::string text;
    SeparatorListError error;
    std::vector<int> pages;  // as read, before any failed check
  } cases[] = {
      {"", SeparatorListError::kNone, {}},
      {"5,2,5", SeparatorListError::kNone, {5, 2, 5}},
      {",,7,,,9,", SeparatorListError::kNone, {7, 9}},
      {"2,9999", SeparatorListError::kNone, {2, 9999}},
      {"1", SeparatorListError::kPageOutOfRange, {}},
      {"3,10000", SeparatorListError::kPageOutOfRange, {3}},
      {"3,00000000000000000000004", SeparatorListError::kNone, {3, 4}},
      {"3,99999999999999999999999", SeparatorListError::kPageOutOfRange, {3}},
      {",", SeparatorListError::kOnlyCommas, {}},
      {",,,", SeparatorListError::kOnlyCommas, {}},
      {"2, 3", SeparatorListError::kBadCharacter, {}},
      {"2;3", SeparatorListError::kBadCharacter, {}},
      {"-2", SeparatorListError::kBadCharacter, {}},
      {twentyOne, SeparatorListError::kTooManyPages, {}},
  };
  for (const auto& c : cases) {
    // The 99 stands for an earlier result: the rows that expect no pages pass only if the parser
    // drops what the vector held.
    std::vector<int> pages = {99};
    EXPECT_EQ(Qvpf::ParseSeparatorPageList(Qvpf::Utf8ToWide(c.text), pages), c.error) << c.text;
    // For too many pages only the error is fixed; what the vector then holds is left open.
    if (c.error != SeparatorListError::kTooManyPages) {
      EXPECT_EQ(pages, c.pages) << c.text;
    }
  }
  std::vector<int> pages;
  EXPECT_EQ(Qvpf::ParseSeparatorPageList(Qvpf::Utf8ToWide(twenty), pages), SeparatorListError::kNone);
  EXPECT_EQ(pages.size(), 20u);
}

// Commit parses the text, sorts the pages and writes them to the settings; ReadFromSettings goes
// the other way and returns whether it filled the box.
TEST_F(PaperSources, AListIsKeptSortedWithItsDuplicatesAndTheBoxFillsOnlyWhileEmpty) {
  Qvpf::CDspInfo_SeparatorLocations info(&dataMgr_);
  info.SetText(u"5,2,5");
  ASSERT_TRUE(info.Commit());
  // Three pages take the first three settings and the other seventeen hold 0, which the list text
  // leaves out.
  std::vector<int> expected(20, 0);
  expected[0] = 2, expected[1] = 5, expected[2] = 5;
  EXPECT_EQ(Stored(), expected);
  EXPECT_EQ(Qvpf::BuildSeparatorListText(info.GetSettings(), dataMgr_), u"2,5,5");
  // What the user typed stays until the settings hold nothing.
  info.SetText(u"7");
  // SetText changes only the box, so the settings still hold 2,5,5 here. The box has "7" in it and
  // is left alone; once emptied below, it takes the kept list.
  EXPECT_FALSE(info.ReadFromSettings());
  EXPECT_EQ(info.GetText(), u"7");
  info.SetText(u"");
  EXPECT_TRUE(info.ReadFromSettings());
  EXPECT_EQ(info.GetText(), u"2,5,5");
  // A refused list writes nothing.
  info.SetText(u"1,4");
  // Page 1 is out of range, and the valid 4 beside it is not written either: a list is kept whole
  // or not at all.
  EXPECT_FALSE(info.Commit());
  EXPECT_EQ(Stored(), expected);
}

TEST_F(PaperSources, TheCustomSizeNameFillsEachPartWithWholeMillimetres) {
  // Tenths of a millimetre, cut to whole millimetres.
  Set("CustomPageWidth", "2109");
  Set("CustomPageLength", "2970");
  // The parts are divided by carriage returns, and the count of "%s" starts again in each one:
  // both the second "Custom" part and the last part get the width first and the length second.
  // 2109 shows as 210, where rounding would give 211.
  const std::u16string name = u"Custom Size\rMI_PaperSize\rCustom %s x %s mm\rCMB_D007_PaperSize\r%s by %s";
  EXPECT_EQ(Qvpf::FillCustomSizeName(dataMgr_, name),
            u"Custom Size\rMI_PaperSize\rCustom 210 x 297 mm\rCMB_D007_PaperSize\r210 by 297");
  // Any other directive stays text; a third "%s" has nothing to show.
  EXPECT_EQ(Qvpf::FillCustomSizeName(dataMgr_, u"%d %n %s %s %s %%"), u"%d %n 210 297  %");
}

// Options Auto, A, B, Bypass, C with "ValidTray" A, B, C.
TEST(TrayNumbers, TheBypassHoldsTheNumberAfterTheTraysBeforeIt) {
  // Options are added last to first, and index 0 below is Auto, so each new option goes in ahead
  // of the earlier ones. With the bypass the order is Auto 0, A 1, B 2, Bypass 3, C 4.
  const auto bins = [](bool withBypass) {
    auto info = std::make_unique<Qvpf::CDspInfo_Select>(nullptr, nullptr);
    for (const char* option : {"C", "Bypass", "B", "A", "Auto"})
      if (withBypass || std::string(option) != "Bypass") info->AddOption(option, Qvpf::Utf8ToWide(option), 0);
    return info;
  };
  const std::vector<std::string> valid = Qvpf::SplitValidTrays("A#B#C#");
  ASSERT_EQ(valid, (std::vector<std::string>{"A", "B", "C"}));
  const auto with = bins(true);
  EXPECT_EQ(Qvpf::TrayNumberOfOption(*with, valid, 0), -1);  // Auto
  EXPECT_EQ(Qvpf::TrayNumberOfOption(*with, valid, 1), 1);
  EXPECT_EQ(Qvpf::TrayNumberOfOption(*with, valid, 2), 2);
  // A and B take 1 and 2 and the bypass takes 3, so C, the third valid tray, is number 4. Auto is
  // not among the valid trays and gets -1.
  EXPECT_EQ(Qvpf::TrayNumberOfOption(*with, valid, 4), 4);
  const auto without = bins(false);
  // A is at index 1 in both lists, yet its number is 2 here and 1 above: whether there is a bypass
  // option changes the number even of a tray listed before it.
  EXPECT_EQ(Qvpf::TrayNumberOfOption(*without, valid, 1), 2);
  // A last keyword without its "#" is no tray.
  EXPECT_EQ(Qvpf::SplitValidTrays("A#B#C"), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(Qvpf::SplitValidTrays("").empty());
}

TEST(MixSizePictures, EveryKeyOfOnePaperClassHasOnePictureInTheGivenOrder) {
  const auto& table = Qvpf::MixSizeKeyTable();
  ASSERT_EQ(table.size(), 770u);
  std::set<uint32_t> keys;
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t key = table[i].key;
    // The id follows from the row's place, so moving or inserting a row gives every later key
    // another picture. The last of the 770 rows, index 769, has 55800 + 769 = 56569.
    EXPECT_EQ(table[i].id, 55800 + i);
    EXPECT_TRUE(keys.insert(key).second) << key;
    // Keys from 4096 up, such as the two looked up at the end, do not follow the bit layout
    // checked below.
    if (key >= 4096) continue;
    const bool small = (key & Qvpf::kMixKeySmallPaper) != 0, big = (key & Qvpf::kMixKeyBigPaper) != 0;
    // Exactly one of the two paper bits is set; both or neither fails.
    EXPECT_NE(small, big) << key;
    // The staple field is two bits wide, but only 0, 1 and 2 occur.
    EXPECT_LE((key >> Qvpf::kMixKeyStapleShift) & 3, 2u) << key;
    EXPECT_EQ(key & 0xF002u, 0u) << key;  // bit 1 and the bits above 11
  }
  // 0 means no such key; it can't be mistaken for a picture, as the ids begin at 55800.
  const auto id = [&](uint32_t key) {
    for (const auto& entry : table)
      if (entry.key == key) return entry.id;
    return 0u;
  };
  EXPECT_EQ(id(1024), 55800u);
  EXPECT_EQ(id(1032), 55801u);
  EXPECT_EQ(id(2048), 55864u);
  EXPECT_EQ(id(4096), 56568u);
  EXPECT_EQ(id(4097), 56569u);
}

TEST(MixSizePictures, EverySecondPatternCodeHasOnePictureAndTheTellingCodesTheirOwn) {
  const auto& table = Qvpf::MixSizeSecondTable();
  ASSERT_EQ(table.size(), 96u);
  std::set<uint32_t> codes, ids;
  for (const auto& entry : table) {
    // Codes must differ, but ids may repeat: the 96 codes share 52 pictures out of the 64 numbers
    // from 27200 to 27263.
    EXPECT_TRUE(codes.insert(entry.key).second) << entry.key;
    EXPECT_GE(entry.id, 27200u);
    EXPECT_LE(entry.id, 27263u);
    ids.insert(entry.id);
  }
  EXPECT_EQ(ids.size(), 52u);
  const struct {
    uint32_t code, id;
  } telling[] = {{0x21111, 27202}, {0x111211, 27200}, {0x211111, 27235}, {0x21112, 27261}, {0x218222, 27254}};
  const auto id = [&](uint32_t code) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.key == code; });
    return found == table.end() ? 0u : found->id;
  };
  for (const auto& row : telling) EXPECT_EQ(id(row.code), row.id) << row.code;
  // Fitted and rotated pages are turned to the sheet: the partner's way and
  // the binding no longer show. Without fitting each rotation shows.
  EXPECT_EQ(id(0x112111), id(0x218211));
  // One hex digit apart, and the picture must still differ.
  EXPECT_NE(id(0x112111), id(0x112121));
  EXPECT_NE(id(0x22111), id(0x21111));
}

}  // namespace
