// The tables of the layout preview's letter keys and picture ids, built from
// the letters so that keys and ids cannot drift apart.
#include "ui/controls/nup_booklet_keys.h"

namespace Qvpf {

namespace {

// One letter of a key: the letter when the bit is clear and when it is set.
struct KeyLetter {
  char clear;
  char set;
  int weight;  // the bit's weight in the id
};

// Letters in key order; the weights are not in key order (orientation
// weighs more than finishing).
constexpr KeyLetter kBookletLetters[] = {{'C', 'M', 128}, {'B', 'H', 32}, {'P', 'L', 64}, {'L', 'R', 16},
                                         {'C', 'S', 8},   {'N', 'H', 4},  {'N', 'R', 2}};
constexpr int kBookletOutlineWeight = 1;

struct NupPages {
  char letter;
  int block;
};
constexpr NupPages kNupPages[] = {{'1', 0},  {'2', 4},   {'4', 20},  {'6', 52},
                                  {'8', 84}, {'9', 116}, {'A', 148}, {'C', 180}};
constexpr int kNupColourBlock = 212;
constexpr char kNupOrders[] = {'N', 'C', 'R', 'Q'};

struct PosterTiles {
  const char* letters;
  int block;
  bool cropMarks;  // whether crop marks have pictures
};
constexpr PosterTiles kPosterTiles[] = {{"2", 0, true},   {"3", 4, true},    {"4", 8, true},
                                        {"12", 12, true}, {"13", 16, false}, {"14", 18, false}};

char Letter(bool set, char clear, char on) { return set ? on : clear; }

}  // namespace

std::vector<LayoutPictureKey> BookletPictureKeys() {
  std::vector<LayoutPictureKey> keys;
  for (int bits = 0; bits < 256; ++bits) {
    const int letters = bits >> 1;
    int id = kFirstBookletPicture;
    std::string key;
    for (int i = 0; i < 7; ++i) {
      const bool set = (letters >> (6 - i)) & 1;
      key += Letter(set, kBookletLetters[i].clear, kBookletLetters[i].set);
      if (set) id += kBookletLetters[i].weight;
    }
    if (bits & 1) {
      key += 'B';
      id += kBookletOutlineWeight;
    }
    keys.push_back({key, id});
  }
  // Generated in key order; the id order differs where the weights do.
  std::vector<LayoutPictureKey> ordered(keys.size());
  for (LayoutPictureKey& entry : keys) ordered[entry.id - kFirstBookletPicture] = std::move(entry);
  return ordered;
}

std::vector<LayoutPictureKey> NupPictureKeys() {
  std::vector<LayoutPictureKey> keys;
  for (int colour = 0; colour < 2; ++colour) {
    for (const NupPages& pages : kNupPages) {
      const int base = kFirstNupPicture + kNupColourBlock * colour + pages.block;
      const int orders = pages.letter == '1' ? 1 : pages.letter == '2' ? 2 : 4;
      const int outlines = pages.letter == '1' ? 1 : 2;
      for (int landscape = 0; landscape < 2; ++landscape)
        for (int order = 0; order < orders; ++order)
          for (int outline = 0; outline < outlines; ++outline)
            for (int rotated = 0; rotated < 2; ++rotated) {
              // Two-up pages know only the regular and the converse order.
              const char orderLetter = orders == 2 ? (order ? 'R' : 'N') : kNupOrders[order];
              std::string key{Letter(colour, 'C', 'M'),    pages.letter,
                              Letter(landscape, 'P', 'L'), orderLetter,
                              Letter(outline, 'N', 'B'),   Letter(rotated, 'N', 'R')};
              const int offset = (orders * outlines * 2) * landscape + (outlines * 2) * order + 2 * outline + rotated;
              keys.push_back({key, base + offset});
            }
    }
  }
  return keys;
}

std::vector<LayoutPictureKey> PosterPictureKeys() {
  std::vector<LayoutPictureKey> keys;
  for (int colour = 0; colour < 2; ++colour)
    for (int landscape = 0; landscape < 2; ++landscape)
      for (const PosterTiles& tiles : kPosterTiles)
        for (int crop = 0; crop < (tiles.cropMarks ? 2 : 1); ++crop)
          for (int rotated = 0; rotated < 2; ++rotated) {
            std::string key = std::string(colour ? "MB" : "CP") + Letter(landscape, 'P', 'L') + tiles.letters +
                              Letter(crop, 'N', 'C') + Letter(rotated, 'N', 'R');
            keys.push_back(
                {key, kFirstPosterPicture + 40 * colour + 20 * landscape + tiles.block + 2 * crop + rotated});
          }
  return keys;
}

const std::array<int32_t, kBookletNupCells>& BookletNupPictureTable() {
  static const std::array<int32_t, kBookletNupCells> table = [] {
    std::array<int32_t, kBookletNupCells> ids{};
    for (int index = 0; index < kBookletNupCells; ++index) {
      const int pages = index / 48, order = index % 48 / 12, rest = index % 12;
      if (pages > 0)
        ids[index] = kFirstBookletNupPicture + 24 + 48 * (pages - 1) + 12 * order + rest;
      else if (order == 0 || order == 2)
        ids[index] = kFirstBookletNupPicture + 6 * order + rest;
    }
    return ids;
  }();
  return table;
}

}  // namespace Qvpf
