// The finishing picture's layers: the table of layer rows, the rules that
// compose a row from the codes of the settings (fed directly, as a control
// whose reading of the settings is replaced), the bounded tip texts, and
// the MRQ mixed-size preview's key table and indices.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/dialogs/finishing_bitmap.h"
#include "ui/dialogs/finishing_bitmap_tt.h"
#include "ui/dialogs/finishing_layer_table.h"
#include "ui/dialogs/mix_bitmap_mrq.h"
#include "ui/host/sample_sheet.h"

namespace {

using Qvpf::FinishingLayerRow;
using Qvpf::FinishingLayerTable;
using Qvpf::FinishingState;

// Counts the rows with a picture from first to last, both included; an id of 0 marks an empty row.
// Nothing checks the range, so last must stay below the table's size.
int NonEmptyRows(int first, int last) {
  int count = 0;
  for (int row = first; row <= last; ++row) count += FinishingLayerTable()[row].id != 0 ? 1 : 0;
  return count;
}

TEST(FinishingLayerTable, TellingRowsHoldTheirPicturesAndTheRestAreEmpty) {
  // Fatal, because the checks below index the table without bounds checks, up to row 1266.
  ASSERT_EQ(FinishingLayerTable().size(), 1267u);
  const struct {
    int row;
    FinishingLayerRow value;
  } telling[] = {
      {0, {23301, 95, 15, 1}},    {1, {23302, 87, 27, 1}},    {2, {23303, 104, 24, 2}},   {6, {23307, 96, 36, 2}},
      {22, {23323, 104, 24, 2}},  {54, {23355, 96, 36, 2}},   {70, {23371, 104, 24, 2}},  {118, {26181, 104, 24, 2}},
      {150, {23419, 96, 36, 2}},  {158, {23427, 104, 24, 1}}, {161, {23430, 96, 89, 1}},  {202, {26213, 104, 24, 1}},
      {242, {23503, 140, 7, 1}},  {250, {23591, 87, 88, 1}},  {466, {26221, 140, 7, 1}},  {546, {26237, 87, 88, 1}},
      {562, {23679, 145, 16, 1}}, {569, {23429, 88, 47, 1}},  {882, {23796, 156, 7, 2}},  {889, {23803, 87, 19, 2}},
      {890, {23804, 97, 35, 3}},  {892, {23806, 97, 17, 3}},  {908, {23818, 97, 35, 3}},  {916, {23822, 98, 50, 3}},
      {928, {23822, 163, 50, 3}}, {939, {23833, 97, 95, 3}},  {940, {23834, 135, 42, 2}}, {948, {23842, 100, 13, 2}},
      {957, {23850, 104, 22, 1}}, {963, {23853, 94, 64, 1}},  {964, {23854, 85, 29, 1}},  {987, {23877, 125, 13, 1}},
      {988, {23878, 85, 29, 1}},  {1100, {23838, 98, 36, 1}}, {1104, {23990, 93, 14, 2}}, {1148, {24157, 2, 0, 2}},
      {1157, {24166, 2, 32, 2}},  {1177, {24174, 2, 64, 1}},  {1182, {24191, 2, 64, 1}},  {1249, {24167, 2, 96, 2}},
      {1256, {24245, 36, 0, 2}},  {1266, {24255, 36, 32, 2}},
  };
  for (const auto& [row, value] : telling) {
    const FinishingLayerRow& got = FinishingLayerTable()[row];
    EXPECT_EQ(got.id, value.id) << row;
    EXPECT_EQ(got.x, value.x) << row;
    EXPECT_EQ(got.y, value.y) << row;
    EXPECT_EQ(got.group, value.group) << row;
  }
  // Empty rows hold a place: the rules compute row numbers, so removing one would shift every row
  // behind it.
  for (int row : {956, 958, 960, 962, 909, 910, 913, 914, 418, 567, 568, 571, 572, 1176, 1248})
    EXPECT_EQ(FinishingLayerTable()[row].id, 0) << row;
  EXPECT_EQ(NonEmptyRows(1158, 1175), 0);
  EXPECT_EQ(NonEmptyRows(418, 561), 32);
  EXPECT_EQ(NonEmptyRows(578, 737), 124);
  EXPECT_EQ(NonEmptyRows(738, 881), 24);
  // 72 rows with 71 pictures, as row 1176, the first of the block, is empty.
  EXPECT_EQ(NonEmptyRows(1176, 1247), 71);
  // The inserts icons: every id from 24174 to 24244 once.
  std::set<int32_t> inserts;
  for (int row = 1177; row <= 1247; ++row) inserts.insert(FinishingLayerTable()[row].id);
  // 71 rows with 71 different ids, the lowest 24174 and the highest 24244, leave neither a gap nor
  // a duplicate, since that span holds exactly 71 numbers.
  EXPECT_EQ(inserts.size(), 71u);
  EXPECT_EQ(*inserts.begin(), 24174);
  EXPECT_EQ(*inserts.rbegin(), 24244);
}

// A finishing picture fed a state of its own in place of the settings.
class FedFinishingBitmap : public Qvpf::CFinishingBitmap {
 public:
  using CFinishingBitmap::CFinishingBitmap;
  // Only the reading of the settings is replaced; BuildLayers() and its rules run as they are. The
  // state therefore has to be placed in fed before Refresh() asks for it.
  bool ReadState(FinishingState* state) override {
    if (state == nullptr) return false;
    *state = fed;
    return true;
  }
  FinishingState fed;
};

// The starting point of every rule case: one portrait page, printed on one side in monochrome.
// posterMode packs two counts, one in each byte, so 0x0202 is 2 x 2 and 0x0104 is 1 x 4. It has no
// effect until a case selects the poster layout.
FinishingState PlainState() {
  FinishingState s;
  s.orientation = 1;
  s.sheetOrientation = 1;
  s.duplex = 1;
  s.pagesPerSheet = 1;
  s.imageOrder = 3;
  s.monochrome = 1;
  s.posterMode = 0x0202;
  s.bannerSheet = 2;
  return s;
}

class FinishingLayers : public qvtest::SampleSheet {
 protected:
  // The rows the rules append for the state, and what BuildLayers answered.
  std::vector<int> Rows(const FinishingState& state, bool* built = nullptr) {
    FedFinishingBitmap control(nullptr, &data(), nullptr, "BMP_T013_FinishingBitmap");
    control.fed = state;
    control.Init(nullptr);
    control.Refresh(nullptr);
    // Drops whatever the steps before have appended, so that the rows returned come from the one
    // BuildLayers() call below.
    control.ClearLayers();
    const bool answer = control.BuildLayers();
    if (built) *built = answer;
    // The rows are collected even when the answer is false, so a test can see how far a failing
    // build came.
    std::vector<int> rows;
    for (const Qvpf::BitmapLayer& layer : control.GetLayers()) rows.push_back(layer.row);
    return rows;
  }
};

// Rows are compared in the order they are appended. A failing build keeps what it had: punch code
// 6 stops after {0, 2}, before the icons 1148 and 1156, fold code 7 stops only after them, and
// page layout 3 stops before the first row. A code that lands on an empty row is no failure and
// just adds nothing, as staple code 12 shows.
TEST_F(FinishingLayers, TheRulesComposeTheirRowsFromTheCodes) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(FinishingState&);
    std::vector<int> rows;
    bool built;
  };
  const Case cases[] = {
      {"one portrait page, nothing else", [](FinishingState&) {}, {0, 2, 1148, 1156}, true},
      {"collated, in colour",
       [](FinishingState& s) { s.collate = 1, s.monochrome = 0; },
       {0, 2, 158, 1148, 1157},
       true},
      {"landscape sheet and page",
       [](FinishingState& s) { s.orientation = 2, s.sheetOrientation = 2; },
       {1, 4, 1152, 1156},
       true},
      {"portrait pages turned, 4 up, automatic N-up orientation: R from the paper",
       [](FinishingState& s) { s.pagesPerSheet = 4, s.imageRotation = 2; },
       {0, 23, 1150, 1156},
       true},
      {"the same with a landscape N-up orientation: R 0",
       [](FinishingState& s) { s.pagesPerSheet = 4, s.imageRotation = 2, s.nupOrientation = 2; },
       {0, 24, 1150, 1156},
       true},
      {"2 up in a vertical order: no page image, the rest still drawn",
       [](FinishingState& s) { s.pagesPerSheet = 2, s.imageOrder = 0; },
       {0, 1148, 1156},
       true},
      {"long-edge duplex", [](FinishingState& s) { s.duplex = 2; }, {0, 2, 242, 882, 1148, 1156}, true},
      {"long-edge duplex in colour, 4 up",
       [](FinishingState& s) { s.duplex = 2, s.monochrome = 0, s.pagesPerSheet = 4; },
       {0, 22, 170, 274, 594, 882, 1148, 1156},
       true},
      {"staple code 12 on a landscape sheet lands on an empty row",
       [](FinishingState& s) { s.stapleCode = 12, s.sheetOrientation = 2; },
       {1, 2, 1148, 1156},
       true},
      {"one staple with mixed sizes: the picture of code 2 and the mixed-size icon",
       [](FinishingState& s) { s.stapleCode = 9, s.mixedSize = 1; },
       {0, 2, 892, 1148, 1156, 1256},
       true},
      {"three holes on the left",
       [](FinishingState& s) { s.punchCode = 1, s.punchHoles = 2; },
       {0, 2, 920, 1148, 1156},
       true},
      {"a punch code outside the list: the sheet sequence fails, no icons",
       [](FinishingState& s) { s.punchCode = 6; },
       {0, 2},
       false},
      {"2 x 2 poster with crop marks",
       [](FinishingState& s) { s.pageLayout = 1, s.posterCropMarks = 1; },
       {1106, 1141, 1148, 1156},
       true},
      {"1 x 4 poster: the sheet and its strips",
       [](FinishingState& s) { s.pageLayout = 1, s.posterMode = 0x0104; },
       {0, 2, 1137, 1148, 1156},
       true},
      {"booklet with subsets, not MRQ, 4 up: the booklet sheet only",
       [](FinishingState& s) { s.pageLayout = 2, s.subsets = 1, s.pagesPerSheet = 4; },
       {948, 1148, 1156},
       true},
      {"booklet with a turned page and fold-and-staple",
       [](FinishingState& s) { s.pageLayout = 2, s.imageRotation = 3, s.bookletFoldAndStaple = 1; },
       {948, 957, 1100, 1151, 1156},
       true},
      {"OHP inserts left blank and a start-page banner",
       [](FinishingState& s) { s.ohpInserts = 1, s.bannerSheet = 1; },
       {0, 2, 1148, 1156, 1201},
       true},
      {"watermark and header/footer",
       [](FinishingState& s) { s.watermark = 1, s.headerFooter = 1; },
       {0, 2, 1148, 1156, 1254},
       true},
      {"Z-fold bound on the right",
       [](FinishingState& s) { s.foldCode = 1, s.zFoldOrientation = 1; },
       {0, 2, 1148, 1156, 1259},
       true},
      {"a fold code outside the list", [](FinishingState& s) { s.foldCode = 7; }, {0, 2, 1148, 1156}, false},
      {"a page layout outside the list", [](FinishingState& s) { s.pageLayout = 3; }, {}, false},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh plain state, so the cases do not depend on their order.
    FinishingState state = PlainState();
    c.change(state);
    bool built = false;
    EXPECT_EQ(Rows(state, &built), c.rows) << c.what;
    EXPECT_EQ(built, c.built) << c.what;
  }
}

// The state follows the settings it reads and no others.
TEST_F(FinishingLayers, TheStateChangesOnlyWithTheSettingsItReads) {
  Qvpf::CFinishingBitmap control(nullptr, &data(), nullptr, "BMP_T013_FinishingBitmap");
  control.Init(nullptr);
  control.Refresh(nullptr);
  ASSERT_NE(control.GetState(), nullptr);
  // A copy, not the pointer: a later Refresh() may change the state the control holds, and the
  // comparison would then be of the state with itself.
  const FinishingState first = *control.GetState();
  EXPECT_EQ(first.imageOrder, 3);
  EXPECT_EQ(first.pagesPerSheet, 1);
  // The number of copies does not show in the picture, so a refresh after changing it must give an
  // equal state.
  Set("Copies", "5");
  control.Refresh(nullptr);
  EXPECT_EQ(*control.GetState(), first);
  Set("MultipleUp", "2Up");
  control.Refresh(nullptr);
  EXPECT_EQ(control.GetState()->pagesPerSheet, 2);
  // One setting changes two fields: going to 2 up also moves the image order from 3 to 1.
  EXPECT_EQ(control.GetState()->imageOrder, 1);
}

// The limit leaves one place for the terminator. 250 characters have room for five more, so
// "0123456789" is cut to "01234", and an append to the full text changes nothing.
TEST(FinishingTips, ARegionTextKeepsWithinItsRoom) {
  std::u16string text(250, u'a');
  Qvpf::CFinishingBitmapTT::AppendBounded(u"0123456789", text);
  EXPECT_EQ(text, std::u16string(250, u'a') + u"01234");
  Qvpf::CFinishingBitmapTT::AppendBounded(u"more", text);
  EXPECT_EQ(text.size(), Qvpf::kFinishingTipLength - 1);
}

TEST(MixSizePictureTable, HoldsEveryKeyOnceWithItsPicture) {
  const auto& table = Qvpf::MixSizePictureTable();
  ASSERT_EQ(table.size(), 105u);
  std::set<std::string> keys;
  for (const auto& record : table) {
    // insert() reports false for a key already seen, which names a duplicate directly. A duplicate
    // would matter because a search by key stops at the first match.
    EXPECT_TRUE(keys.insert(record.key).second) << record.key;
    EXPECT_EQ(record.picture.flag, 3) << record.key;
  }
  const auto find = [&](const std::string& key) {
    for (const auto& record : table)
      if (key == record.key) return record.picture;
    // A missing key gives a default picture, which then fails the comparison with the expected id
    // instead of ending the test.
    return Qvpf::MixPicture{};
  };
  // The flag is not compared again below, as the loop above has checked it for every record.
  // Coordinates may be negative, as the -1 of "lA3lpr" shows.
  const struct {
    const char* key;
    Qvpf::MixPicture picture;
  } telling[] = {{"lbp", {26113, 23, 44, 3}},   {"lA3lpr", {26114, 96, -1, 3}}, {"lLTpp", {26129, 101, 11, 3}},
                 {"rLTll", {26177, 31, 85, 3}}, {"lpl", {24037, 40, 51, 3}},    {"lLTp", {24144, 93, 53, 3}},
                 {"lLTlr", {24144, 56, 80, 3}}, {"rL11lr", {24153, 70, 41, 3}}, {"lA3pr", {24148, 41, 51, 3}},
                 {"rl", {26180, 104, 41, 3}}};
  for (const auto& [key, picture] : telling) {
    const Qvpf::MixPicture got = find(key);
    EXPECT_EQ(got.id, picture.id) << key;
    EXPECT_EQ(got.x, picture.x) << key;
    EXPECT_EQ(got.y, picture.y) << key;
  }
}

TEST(MixPreviewIndices, TheSettingsGiveTheirIndices) {
  // Runs the two steps of the preview in their order, settings to factors and factors to the five
  // layer indices, and returns a vector so that a failure prints all five. The braces in the cases
  // fill MixPreviewSettings by position, so reordering its fields would change what they mean.
  const auto indices = [](const Qvpf::MixPreviewSettings& settings) {
    uint16_t index[5] = {};
    Qvpf::ComputeMixLayerIndices(Qvpf::ComputeMixFactors(settings), index);
    return std::vector<uint16_t>(index, index + 5);
  };
  // Marks a layer that has nothing to draw. It has to be a value apart, because 0 is a real index:
  // the plain case has 0 in four places and this value only in the third.
  const uint16_t none = Qvpf::kMixNoPicture;
  // A4 portrait, partner portrait, nothing else.
  EXPECT_EQ(indices({}), (std::vector<uint16_t>{0, 0, none, 0, 0}));
  // A3 landscape with a landscape partner, Z-fold, portrait pages turned,
  // two staples and four holes.
  EXPECT_EQ(indices({2, 2, 8, 2, true, 2, 1, 1}), (std::vector<uint16_t>{6, 128 + 16 + 8 + 4 + 2, 0, 8, 11}));
  // Legal: a size without a pair picture.
  EXPECT_EQ(indices({1, 1, 5, 0, false, 0, 0, 0})[1], none);
}

class MixPreviewSettingsRead : public qvtest::SampleSheet {};

// Each option name is turned into a number: "Legal" gives 5, the same paper code that has no pair
// picture in the index test, and "Staple2" gives 2. A setting the model lacks is not an error and
// leaves its field as it was initialised.
TEST_F(MixPreviewSettingsRead, AValueOutsideTheTablesKeepsItsDefault) {
  Set("PaperSize", "Legal");
  Set("Orientation", "Landscape");
  Set("ImageRotation", "All");
  Set("StapleInMenu", "Staple2");
  const Qvpf::MixPreviewSettings read = Qvpf::ReadMixPreviewSettings(data());
  EXPECT_EQ(read.paper, 5);
  EXPECT_EQ(read.orientation, 2);
  EXPECT_EQ(read.rotation, 3);
  EXPECT_EQ(read.staple, 2);
  // The sample has no Z-fold: its default stays.
  EXPECT_EQ(read.zFold, 0);
  EXPECT_FALSE(read.punchOn);
}

}  // namespace
