// The layer table of the finishing illustration: each row's bitmap, place
// and group.
#include "ui/dialogs/finishing_layer_table.h"

#include <functional>

namespace Qvpf {
namespace {

using LayerTable = std::array<FinishingLayerRow, kFinishingLayerRows>;

// Builds the table of layer rows once and hands out a reference to it. The fill functions write
// fixed rows of their own, mostly as runs of consecutive ids whose places are worked out from the
// digits packed into the row's offset. The groups are then laid over by row range, and empty rows
// lose their place last. Row numbers carry the meaning here, so a block must keep its start and
// its digit order, and an id of 0 marks a row without a picture.
struct LayerPlace {
  int32_t x;
  int32_t y;
};

struct PlacedLayerId {
  int32_t id;
  int32_t x;
  int32_t y;
};

// Rows first .. first + count - 1 take ids from `firstId` up; `place` gives
// each its position from its offset in the range.
void FillLayerRange(LayerTable& table, int first, int count, int32_t firstId,
                    const std::function<LayerPlace(int)>& place) {
  for (int i = 0; i < count; ++i) {
    const LayerPlace at = place(i);
    table[first + i] = FinishingLayerRow{firstId + i, at.x, at.y, 0};
  }
}

void FillLayerList(LayerTable& table, int first, std::initializer_list<PlacedLayerId> rows) {
  // An entry with id 0 still uses up a row, so the gaps in a list keep the later entries at their
  // row numbers.
  for (const PlacedLayerId& row : rows) table[first++] = FinishingLayerRow{row.id, row.x, row.y, 0};
}

// By the orientation digit: the first place for O 0, the second for O 1.
std::function<LayerPlace(int)> ByOrientationBit(int bit, LayerPlace o0, LayerPlace o1) {
  // `bit` is the position of the orientation digit in the offset: with bit 1, offsets 0 and 1 get
  // the first place, 2 and 3 the second. Some callers pass the two page places in reverse.
  return [=](int i) { return ((i >> bit) & 1) ? o1 : o0; };
}

constexpr LayerPlace kDuplexPlaces[8] = {{140, 7}, {107, 7}, {79, 72},  {79, 39},
                                         {87, 88}, {87, 23}, {160, 19}, {95, 19}};
constexpr LayerPlace kPageO0{104, 24}, kPageO1{96, 36};

// The duplex place of [s, O, DB] for a row of [O, DB, NO, R] of 16.
LayerPlace DuplexPlace(int s, int o, int db) { return kDuplexPlaces[(s << 2) | (o << 1) | db]; }

// Whether a row [O, DB, NO, R] of a duplex colour range holds no picture.
bool IsEmptyDuplexColourRow(int k, int digits) {
  // The first index is k, from 0 to 9. No digits equal -1, so the last block has no empty row.
  static constexpr int kEmpty[10][4] = {{0b0001, 0b0100, 0b1011, 0b1110}, {0b0011, 0b0110, 0b1001, 0b1100},
                                        {0b0001, 0b0100, 0b1011, 0b1110}, {0b0011, 0b0110, 0b1001, 0b1100},
                                        {0b0001, 0b0100, 0b1011, 0b1110}, {0b0010, 0b0111, 0b1001, 0b1100},
                                        {0b0001, 0b0100, 0b1010, 0b1111}, {0b0010, 0b0111, 0b1001, 0b1100},
                                        {0b0001, 0b0100, 0b1010, 0b1111}, {-1, -1, -1, -1}};
  for (int empty : kEmpty[k])
    if (empty == digits) return true;
  return false;
}

void FillPages(LayerTable& table) {
  FillLayerRange(table, 0, 2, 23301, [](int s) { return s ? LayerPlace{87, 27} : LayerPlace{95, 15}; });
  FillLayerRange(table, 2, 4, 23303, ByOrientationBit(1, kPageO0, kPageO1));
  FillLayerRange(table, 6, 16, 23307, ByOrientationBit(3, kPageO1, kPageO0));
  // The middle block of 32 swaps the two places: offset 48 gives k 1 and o 1, so it lies at (104,
  // 24), where the outer blocks put o 0.
  FillLayerRange(table, 22, 96, 23323, [](int i) {
    const int k = i / 32, o = (i >> 4) & 1;
    return (k != 1 && o == 0) || (k == 1 && o == 1) ? kPageO0 : kPageO1;
  });
  FillLayerRange(table, 118, 32, 26181, ByOrientationBit(4, kPageO0, kPageO1));
  FillLayerRange(table, 150, 8, 23419, ByOrientationBit(2, kPageO1, kPageO0));
  // The colour overlays: by [O, R] as the single page's, for every k.
  static constexpr LayerPlace kColourPlaces[4] = {{104, 24}, {104, 101}, {96, 36}, {96, 89}};
  FillLayerRange(table, 158, 4, 23427, [](int i) { return kColourPlaces[i]; });
  // Bit 2 is O and bit 0 is R; the bit between them does not move the picture. Offset 5 gives
  // index 3, the place (96, 89).
  const auto severalColour = [](int i) { return kColourPlaces[(((i >> 2) & 1) << 1) | (i & 1)]; };
  FillLayerRange(table, 162, 40, 23431, severalColour);
  FillLayerRange(table, 202, 8, 26213, severalColour);
  FillLayerRange(table, 210, 32, 23471, ByOrientationBit(4, kPageO1, kPageO0));
}

void FillDuplex(LayerTable& table) {
  // 1 per sheet, [s, O, DB, R].
  const auto single = [](int i) { return kDuplexPlaces[i >> 1]; };
  FillLayerRange(table, 242, 8, 23503, single);
  FillLayerRange(table, 250, 8, 23591, [](int i) { return kDuplexPlaces[4 + (i >> 1)]; });
  // 2-32 per sheet, [k(10), O, DB, NO, R]: O' turns for 2, 8 and 32.
  const auto several = [](int row) {
    // Blocks k 0 to 4 have s 0 and 5 to 9 have s 1. Row 100 gives k 6, so s 1 and n 1, with o 0
    // and db 1: o is not turned, and the place is entry 5, (87, 23).
    const int k = row / 16, s = k / 5, n = k % 5, o = (row >> 3) & 1, db = (row >> 2) & 1;
    return DuplexPlace(s, n == 1 || n == 3 ? o : 1 - o, db);
  };
  FillLayerRange(table, 258, 80, 23511, several);
  // Adding 80 reaches the blocks with s 1. They need a call of their own because ids 23591 to
  // 23598, used from row 250, lie between the two runs.
  FillLayerRange(table, 338, 80, 23599, [&](int i) { return several(80 + i); });
  // 9 per sheet: only k 3 (s 0) and k 8 (s 1) hold pictures.
  for (int s = 0; s < 2; ++s)
    FillLayerRange(table, 418 + 16 * (5 * s + 3), 16, 26221 + 16 * s,
                   [s](int i) { return DuplexPlace(s, (i >> 3) & 1, (i >> 2) & 1); });
  // These rows are written out because they have gaps and reuse ids 23427 and 23429 of the colour
  // overlays at other places.
  FillLayerList(table, 562,
                {{23679, 145, 16},
                 {23680, 145, 93},
                 {23681, 110, 16},
                 {23682, 110, 93},
                 {23429, 88, 78},
                 {0, 0, 0},
                 {0, 0, 0},
                 {23429, 88, 47},
                 {23427, 96, 94},
                 {0, 0, 0},
                 {0, 0, 0},
                 {23427, 96, 31},
                 {23679, 165, 28},
                 {23680, 165, 81},
                 {23681, 98, 28},
                 {23682, 98, 81}});
  // 2-32 per sheet in colour: ids from 23683 in row order, the last two
  // rows reusing the colour overlays 23437 and 23438.
  int picture = 0;
  for (int row = 0; row < 160; ++row) {
    const int k = row / 16, digits = row % 16;
    // An empty row uses up no id: row 0 takes 23683, row 1 is empty and row 2 takes 23684.
    if (IsEmptyDuplexColourRow(k, digits)) continue;
    const LayerPlace at = several(row);
    // Of the 124 rows with a picture, 122 draw on the counter. The remainder keeps their ids
    // within 23683 to 23795, below the edge pictures that start at 23796, so digits 5 to 13 of k 9
    // begin again at 23683.
    const int32_t id = row >= 158 ? 23437 + (row - 158) : 23683 + picture++ % 113;
    table[578 + row] = FinishingLayerRow{id, at.x, at.y, 0};
  }
  int32_t nine = 26253;
  for (int k : {3, 8})
    for (int digits = 0; digits < 16; ++digits) {
      if (IsEmptyDuplexColourRow(k, digits)) continue;
      const LayerPlace at = DuplexPlace(k / 5, (digits >> 3) & 1, (digits >> 2) & 1);
      table[738 + 16 * k + digits] = FinishingLayerRow{nine++, at.x, at.y, 0};
    }
  static constexpr LayerPlace kEdgePlaces[8] = {{156, 7},  {95, 7},  {79, 88},  {79, 27},
                                                {87, 104}, {87, 15}, {176, 19}, {87, 19}};
  FillLayerRange(table, 882, 8, 23796, [](int i) { return kEdgePlaces[i]; });
}

void FillFinishing(LayerTable& table) {
  FillLayerList(table, 890, {{23804, 97, 35},   {23805, 89, 43},  {23806, 97, 17},   {23806, 89, 29},  {23807, 111, 17},
                             {23808, 107, 29},  {23809, 161, 17}, {23809, 177, 29},  {23810, 164, 35}, {23811, 180, 43},
                             {23812, 161, 105}, {23812, 177, 93}, {23813, 111, 108}, {23814, 107, 96}, {23815, 97, 105},
                             {23815, 89, 93},   {23816, 110, 62}, {23817, 133, 42},  {23818, 97, 35},  {0, 0, 0},
                             {0, 0, 0},         {23819, 107, 29}, {23820, 164, 35},  {0, 0, 0},        {0, 0, 0},
                             {23821, 107, 96}});
  // Punch rows [a(4), punchHoles(3), S]: a 2 and 3 take the ids of a 0 and 1.
  static constexpr LayerPlace kPunchPlaces[4][6] = {
      {{98, 50}, {90, 54}, {98, 25}, {90, 37}, {98, 25}, {90, 37}},
      {{122, 18}, {122, 30}, {105, 18}, {97, 30}, {105, 18}, {97, 30}},
      {{163, 50}, {179, 54}, {163, 25}, {179, 37}, {163, 25}, {179, 37}},
      {{122, 107}, {122, 95}, {105, 107}, {97, 95}, {105, 107}, {97, 95}}};
  // The row is 916 + 6 * a + 2 * punchHoles + S. For a 2, punchHoles 1 and S 1 that is row 931,
  // with id 23825 at (179, 37); a 0 shows the same picture at (90, 37).
  for (int a = 0; a < 4; ++a)
    FillLayerRange(table, 916 + 6 * a, 6, a % 2 ? 23828 : 23822, [a](int i) { return kPunchPlaces[a][i]; });
  static constexpr LayerPlace kSubsets[4] = {{135, 42}, {79, 42}, {114, 64}, {114, 3}};
  static constexpr LayerPlace kFoldStaple[4] = {{133, 65}, {132, 65}, {138, 62}, {137, 56}};
  static constexpr LayerPlace kSheet[4] = {{100, 13}, {114, 13}, {85, 29}, {85, 38}};
  static constexpr LayerPlace kFoldStaple2[4] = {{98, 36}, {167, 36}, {108, 27}, {108, 91}};
  FillLayerRange(table, 940, 4, 23834, [](int i) { return kSubsets[i]; });
  FillLayerRange(table, 944, 4, 23838, [](int i) { return kFoldStaple[i]; });
  FillLayerRange(table, 948, 8, 23842, [](int i) { return kSheet[i % 4]; });
  // The same four pictures as rows 944 to 947, at other places.
  FillLayerRange(table, 1100, 4, 23838, [](int i) { return kFoldStaple2[i]; });
}

// The booklet page's place of a row [k(4), C, BE, R]; k 0 rows with R 0
// hold no picture.
LayerPlace BookletPagePlace(int row) {
  static constexpr LayerPlace kFirst[4] = {{104, 22}, {139, 22}, {90, 34}, {94, 64}};
  const int k = row / 8, c = (row >> 2) & 1, be = (row >> 1) & 1;
  if (k == 0) return kFirst[row >> 1];
  // Block k 2 reads the C digit the other way round. Row 13 (k 1, C 1, BE 0) lies at (100, 13),
  // but row 21 (k 2, C 1, BE 0) at (85, 29).
  const bool left = (k == 2) ? c == 1 : c == 0;
  if (left) return be ? LayerPlace{85, 38} : LayerPlace{85, 29};
  return be ? LayerPlace{125, 13} : LayerPlace{100, 13};
}

void FillBooklet(LayerTable& table) {
  int32_t id = 23850;
  for (int row = 0; row < 32; ++row) {
    // Skipped rows use up no id: rows 1, 3, 5 and 7 take 23850 to 23853, and row 8 goes on with
    // 23854.
    if (row < 8 && (row & 1) == 0) continue;
    const LayerPlace at = BookletPagePlace(row);
    table[956 + row] = FinishingLayerRow{id++, at.x, at.y, 0};
  }
  static constexpr LayerPlace kTwoFour[4] = {{85, 29}, {85, 58}, {100, 13}, {135, 13}};
  static constexpr LayerPlace kFourUp[4] = {{100, 13}, {135, 13}, {85, 29}, {85, 58}};
  FillLayerRange(table, 988, 16, 23878, [](int i) { return kTwoFour[i / 4]; });
  FillLayerRange(table, 1004, 32, 23894, [](int i) { return kFourUp[i / 8]; });
  FillLayerRange(table, 1036, 32, 23926, [](int i) { return kTwoFour[i / 8]; });
  static constexpr LayerPlace kColourFirst[8] = {{104, 22}, {104, 56}, {139, 22}, {139, 56},
                                                 {104, 34}, {93, 56},  {94, 64},  {105, 86}};
  // Here the k 0 rows with R 0 hold pictures too and R moves the picture, so these eight rows have
  // their own places. The later ones share those of the rows from 964.
  FillLayerRange(table, 1068, 32, 23958, [](int i) { return i < 8 ? kColourFirst[i] : BookletPagePlace(i); });
  FillLayerRange(table, 1104, 32, 23990, ByOrientationBit(3, {93, 14}, {86, 28}));
  FillLayerRange(table, 1136, 4, 24022, ByOrientationBit(1, {93, 14}, {86, 28}));
  FillLayerRange(table, 1140, 8, 24026, ByOrientationBit(2, {94, 15}, {87, 29}));
}

void FillIcons(LayerTable& table) {
  const auto at = [](LayerPlace place) { return [place](int) { return place; }; };
  FillLayerRange(table, 1148, 8, 24157, at({2, 0}));
  FillLayerRange(table, 1156, 2, 24165, at({2, 32}));
  // Inserts [p(3), separators, backCover, f(3), b]: within each p the six
  // rows without separators and back cover take their own run of ids.
  for (int p = 0; p < 3; ++p) {
    int other = 0;
    for (int i = 0; i < 24; ++i) {
      const bool plain = i < 6;
      // For p 1 and i 8 the row is 1176 + 24 + 8 = 1208. It is the third row that is not plain, so
      // its id is 24191 + 18 + 2 = 24211.
      const int32_t id = plain ? 24173 + 6 * p + i : 24191 + 18 * p + other++;
      table[1176 + 24 * p + i] = FinishingLayerRow{id, 2, 64, 0};
    }
  }
  // With all digits 0 there is no insert to show, so the row is emptied again. Its id, 24173, is
  // the one row 1255 uses.
  table[1176] = FinishingLayerRow{};
  FillLayerRange(table, 1249, 7, 24167, at({2, 96}));
  FillLayerRange(table, 1256, 2, 24245, at({36, 0}));
  FillLayerRange(table, 1258, 9, 24247, at({36, 32}));
}

struct GroupRange {
  int first;
  int last;
  int32_t group;
};
// Both ends are included and no two ranges overlap. Rows 1158 to 1175 are in none of them and stay
// empty with group 0.
constexpr GroupRange kLayerGroups[] = {
    {0, 1, 1},     {158, 209, 1}, {242, 881, 1}, {944, 947, 1}, {956, 1103, 1},  {1176, 1247, 1}, {2, 157, 2},
    {210, 241, 2}, {882, 889, 2}, {940, 943, 2}, {948, 955, 2}, {1104, 1157, 2}, {1248, 1266, 2}, {890, 939, 3},
};

LayerTable BuildFinishingLayerTable() {
  LayerTable table{};
  FillPages(table);
  FillDuplex(table);
  FillFinishing(table);
  FillBooklet(table);
  FillIcons(table);
  // This has to follow the fills, because they write group 0 into the rows they set.
  for (const GroupRange& range : kLayerGroups)
    for (int row = range.first; row <= range.last; ++row) table[row].group = range.group;
  // An empty row keeps its group but no place.
  for (FinishingLayerRow& row : table)
    if (row.id == 0) row.x = row.y = 0;
  return table;
}

}  // namespace

const std::array<FinishingLayerRow, kFinishingLayerRows>& FinishingLayerTable() {
  // Built on the first call; later calls return the same table, and the language makes this first
  // initialisation thread-safe.
  static const LayerTable table = BuildFinishingLayerTable();
  return table;
}

}  // namespace Qvpf
