// The layout preview's picture: the key tables made from the letters'
// weights hold exactly the key lists of the picture module, in id order,
// and the control picks its picture from the sample printer's settings.
#include "ui/controls/nup_booklet_bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ui/controls/nup_booklet_keys.h"
#include "ui/host/sample_sheet.h"

namespace {

// The lists of tests/fixtures/layout/preview_keys.txt: "first <id>" starts
// a list, each key after it takes the next id.
std::vector<std::vector<Qvpf::LayoutPictureKey>> ReadKeyLists() {
  // If the file cannot be opened the loop reads nothing and the result is empty, which the
  // caller's check for three lists reports.
  std::ifstream in(std::string(QV_TEST_FIXTURES) + "/layout/preview_keys.txt");
  std::vector<std::vector<Qvpf::LayoutPictureKey>> lists;
  int32_t next = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // "first " is six characters long, so the number starts at index 6. After "first 21000" the
    // next two keys get 21000 and 21001.
    if (line.starts_with("first ")) {
      lists.emplace_back();
      next = std::stoi(line.substr(6));
      continue;
    }
    // A "first" line has to come before any key, because back() needs a list that has already been
    // opened.
    lists.back().push_back({line, next++});
  }
  return lists;
}

TEST(LayoutPictureKeys, TheTablesHoldEveryListedKeyWithItsIdAndNothingElse) {
  const auto lists = ReadKeyLists();
  ASSERT_EQ(lists.size(), 3u);
  // The order booklet, N-up, poster must match the order of the lists in the fixture file, as they
  // are compared by position.
  const std::vector<Qvpf::LayoutPictureKey> made[] = {Qvpf::BookletPictureKeys(), Qvpf::NupPictureKeys(),
                                                      Qvpf::PosterPictureKeys()};
  for (size_t list = 0; list < 3; ++list) {
    // The sizes are asserted first, so the loop below cannot index past the end of the shorter
    // list.
    ASSERT_EQ(made[list].size(), lists[list].size()) << list;
    for (size_t i = 0; i < made[list].size(); ++i) {
      EXPECT_EQ(made[list][i].key, lists[list][i].key) << list << " " << i;
      EXPECT_EQ(made[list][i].id, lists[list][i].id) << lists[list][i].key;
    }
  }
}

TEST(LayoutPictureKeys, TellingRowsHaveTheirIds) {
  // In the booklet rows each letter that differs from CBPLCNN adds its own power of two to 40028:
  // 1 for the trailing B, 2 for CBPLCNR, 4 for CBPLCHN, and so on up to 128 for the leading M.
  // MHLRSHRB has them all, 40028 + 255 = 40283. The N-up ids run in blocks instead: 4 for one
  // page, 16 for two and 32 for four, so C4PNNN is 40300 + 4 + 16 = 40320.
  const struct {
    const char* key;
    int32_t id;
  } rows[] = {{"CBPLCNN", 40028}, {"CBPLCNNB", 40029}, {"CBPLCNR", 40030}, {"CBPLCHN", 40032}, {"CBPLSNN", 40036},
              {"CBPRCNN", 40044}, {"CHPLCNN", 40060},  {"CBLLCNN", 40092}, {"MBPLCNN", 40156}, {"MHLRSHRB", 40283},
              {"C1PNNN", 40300},  {"C1LNNR", 40303},   {"C2PNNN", 40304},  {"C2PRNN", 40308},  {"C2LRBR", 40319},
              {"C4PNNN", 40320},  {"C4PCNN", 40324},   {"C4PQBR", 40335},  {"C4LNNN", 40336},  {"CCLQBR", 40511},
              {"M1PNNN", 40512},  {"MCLQBR", 40723},   {"CPP2NN", 21000},  {"CPP2CR", 21003},  {"CPP12CR", 21015},
              {"CPP13NN", 21016}, {"CPP14NR", 21019},  {"CPL2NN", 21020},  {"MBP2NN", 21040},  {"MBL14NR", 21079}};
  Qvpf::LayoutPictureMap all;
  // emplace reports false for a key already in the map, so this also proves that no key occurs in
  // two of the three tables.
  for (const auto& list : {Qvpf::BookletPictureKeys(), Qvpf::NupPictureKeys(), Qvpf::PosterPictureKeys()})
    for (const auto& entry : list) EXPECT_TRUE(all.emplace(entry.key, entry.id).second) << entry.key << " twice";
  for (const auto& row : rows) EXPECT_EQ(all[row.key], row.id) << row.key;
}

// 168 cells have pictures, each its own id from 14000 to 14167; two-up
// booklets have none for the vertical orders.
TEST(LayoutPictureKeys, TheBookletNupTableNamesEachPictureOnce) {
  const auto& table = Qvpf::BookletNupPictureTable();
  std::set<int32_t> ids;
  // Zero marks a cell without a picture. The set holds each id once, so 168 members with 14000 as
  // the lowest and 14167 as the highest leave no gap between them.
  for (int32_t id : table)
    if (id != 0) ids.insert(id);
  EXPECT_EQ(ids.size(), 168u);
  EXPECT_EQ(*ids.begin(), 14000);
  EXPECT_EQ(*ids.rbegin(), 14167);
  // A cell's index is 12 * order + rest, so orders 1 and 3 cover cells 12 to 23 and 36 to 47.
  for (int order : {1, 3})
    for (int rest = 0; rest < 12; ++rest) EXPECT_EQ(table[12 * order + rest], 0) << order << " " << rest;
}

class NupBookletPicture : public qvtest::SampleSheet {
 protected:
  // A new control is made for every call, so no choice is carried over from an earlier case. The
  // printer data is the only thing handed to it besides its name; the other two pointers are null.
  int32_t Picture() {
    Qvpf::CBitmapCtrl_NupBooklet control(nullptr, &data(), nullptr, "BMP_T006_BookletFinishingBitmap");
    return static_cast<int32_t>(control.SelectBitmap());
  }
};

TEST_F(NupBookletPicture, TheSettingsChooseThePicture) {
  struct Setting {
    const char* feature;
    const char* option;
  };
  // Sums in the id column show how it is built. The black and white N-up pictures start 212 after
  // the colour ones, 4 + 16 + 6 * 32; four up starts 20 into its half, and the column order adds
  // 4, giving 40536. The folded and stapled booklet adds 32 + 16 + 8 + 4 = 60 to 40028, giving
  // 40088.
  const struct {
    const char* what;
    std::vector<Setting> settings;
    int32_t id;
  } cases[] = {
      {"one page a sheet", {}, 40300},
      {"four up", {{"MultipleUp", "4Up"}}, 40320},
      {"four up black and white, down the columns",
       {{"MultipleUp", "4Up"}, {"OutputColor", "Gray"}, {"ImageOrder", "Regular_Vert"}},
       40300 + 212 + 20 + 4},
      {"outlines without N-up stay NN", {{"DrawOutlines", "On"}}, 40300},
      {"two up reads vertical orders as N", {{"MultipleUp", "2Up"}, {"ImageOrder", "Converse_Vert"}}, 40304},
      {"rotation of all pages", {{"ImageRotation", "All"}}, 40301},
      {"rotation of the pages of the orientation", {{"ImageRotation", "Portrait"}}, 40301},
      {"rotation of the other orientation", {{"ImageRotation", "Landscape"}}, 40300},
      {"booklet", {{"PageLayout", "Booklet"}}, 40028},
      {"booklet with outlines", {{"PageLayout", "Booklet"}, {"DrawOutlines", "On"}}, 40029},
      {"booklet folded, stapled, in subsets, bound right",
       {{"PageLayout", "Booklet"},
        {"BookletFinishing", "FoldAndStaple"},
        {"Divide", "CustomSubsets"},
        {"BindEdge", "RightBottom"}},
       40028 + 32 + 16 + 8 + 4},
      {"booklet of four up, converse down, landscape, folded, outlined",
       {{"PageLayout", "Booklet"},
        {"MultipleUp", "4Up"},
        {"ImageOrder", "Converse_Vert"},
        {"Orientation", "Landscape"},
        {"BookletFinishing", "Fold"},
        {"DrawOutlines", "On"}},
       14071},
      {"booklet of two up down the columns",
       {{"PageLayout", "Booklet"}, {"MultipleUp", "2Up"}, {"ImageOrder", "Converse_Vert"}},
       0},
      {"poster", {{"PageLayout", "Poster"}}, 21000},
      {"poster one by three with crop marks has no picture",
       {{"PageLayout", "Poster"}, {"PosterMode", "1x3"}, {"PosterCropMarks", "On"}},
       0},
      {"poster four by four takes the tiles of 4", {{"PageLayout", "Poster"}, {"PosterMode", "4x4"}}, 21008},
      {"dialog open, no booklet, fold",
       {{"IsOpenBookletCreationDialog", "True"},
        {"BookletLayout", "Off"},
        {"BookletFinishing", "Fold"},
        {"MultipleUp", "4Up"}},
       40284},
      {"dialog open, no booklet, fold and staple",
       {{"IsOpenBookletCreationDialog", "True"}, {"BookletLayout", "Off"}, {"BookletFinishing", "FoldAndStaple"}},
       40285},
      {"dialog closed, fold", {{"BookletFinishing", "Fold"}}, 40300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This list has to name each feature that some case sets. One left out would keep its option
    // from an earlier case and shift the pictures of the later ones.
    for (const char* feature : {"MultipleUp", "OutputColor", "ImageOrder", "DrawOutlines", "ImageRotation",
                                "PageLayout", "BookletFinishing", "Divide", "BindEdge", "Orientation", "PosterMode",
                                "PosterCropMarks", "IsOpenBookletCreationDialog", "BookletLayout"}) {
      // The default is read from the printer description, not written here, so the expected ids
      // hold only while the sample's defaults stay as they are.
      std::vector<std::string> attribute;
      ASSERT_EQ(data().GetTextEntryAttributes(feature, "*DefaultOption:", attribute), S_OK) << feature;
      Set(feature, attribute.front());
    }
    for (const Setting& setting : c.settings) Set(setting.feature, setting.option);
    EXPECT_EQ(Picture(), c.id);
  }
}

// A key the tables do not hold names no picture.
TEST_F(NupBookletPicture, AKeyOutsideTheTablesNamesNoPicture) {
  // The map holds a single key, one that differs from the CAPNNN built below only in its second
  // character, so a near match must not count.
  Qvpf::LayoutPictureMap map = {{"C4PNNN", 40320}};
  EXPECT_EQ(Qvpf::BuildNupPreviewKey(data()), "C1PNNN");
  // The page count takes one character in the key, so 16 up appears as A where one page appears as
  // 1.
  Set("MultipleUp", "16Up");
  EXPECT_EQ(Qvpf::BuildNupPreviewKey(data()), "CAPNNN");
  // The same small map serves as both tables, so the lookup has no other place to find the key and
  // must answer 0.
  EXPECT_EQ(Qvpf::SelectLayoutPicture(data(), map, map), 0);
}

}  // namespace
