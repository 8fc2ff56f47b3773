// The layout previews of the picture module.
#include "host/pictures/layout_pictures.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ui/controls/nup_booklet_keys.h"

namespace qvpictures {

namespace {

constexpr Rgb kLayoutFrame{30, 90, 150};
constexpr Rgb kLayoutFaint{200, 200, 200};
constexpr Rgb kLayoutOutline{90, 90, 90};
constexpr Rgb kLayoutFold{150, 60, 160};
constexpr Rgb kLayoutStaple{60, 60, 60};
constexpr Rgb kLayoutMark{220, 30, 30};

// Digits three pixels wide and five high, a row a number of three bits.
constexpr uint8_t kDigitRows[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                       {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                       {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// The number centred on (cx, cy), each font pixel `scale` pixels wide.
void DrawNumber(Canvas& canvas, int number, int cx, int cy, int scale, Rgb colour) {
  const std::string digits = std::to_string(number);
  const int width = (static_cast<int>(digits.size()) * 4 - 1) * scale;
  int x = cx - width / 2;
  const int y = cy - 5 * scale / 2;
  for (char digit : digits) {
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (kDigitRows[digit - '0'][row] & (4 >> column))
          canvas.FillRect(x + column * scale, y + row * scale, scale, scale, colour);
    x += 4 * scale;
  }
}

struct Box {
  int x, y, width, height;
};

// The sheet of the picture, upright or lying, centred.
Box SheetBox(bool landscape, int longSide = 62, int shortSide = 46) {
  const int width = landscape ? longSide : shortSide, height = landscape ? shortSide : longSide;
  return {(kLayoutPictureWidth - width) / 2, (kLayoutPictureHeight - height) / 2, width, height};
}

void DrawPaper(Canvas& canvas, const Box& box, Rgb frame = kLayoutFrame) {
  canvas.FillRect(box.x, box.y, box.width, box.height, kLayoutPaper);
  canvas.FrameRect(box.x, box.y, box.width, box.height, frame);
}

// The rotated-image mark: a small triangle in the picture's lower right.
void DrawRotationMark(Canvas& canvas) {
  for (int row = 0; row < 6; ++row)
    canvas.FillRect(kLayoutPictureWidth - 7 + (5 - row), 65 + row, row + 1, 1, kLayoutMark);
}

// Page numbers in reading order: regular or converse, across or down.
struct PageOrder {
  bool down = false;      // columns first
  bool converse = false;  // right to left
};

PageOrder OrderOfLetter(char letter) {
  switch (letter) {
    case 'C': return {true, false};
    case 'R': return {false, true};
    case 'Q': return {true, true};
    default: return {false, false};
  }
}

// `columns` x `rows` cells over the box, each numbered from `first` in the
// order, framed dark with outlines and faint without.
void DrawCells(Canvas& canvas, const Box& box, int columns, int rows, PageOrder order, bool outlines, Rgb number,
               int first = 1) {
  const int cellWidth = (box.width - 2) / columns, cellHeight = (box.height - 2) / rows;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const int x = box.x + 1 + column * cellWidth, y = box.y + 1 + row * cellHeight;
      canvas.FrameRect(x + 1, y + 1, cellWidth - 2, cellHeight - 2, outlines ? kLayoutOutline : kLayoutFaint);
      const int across = order.converse ? columns - 1 - column : column;
      const int index = order.down ? across * rows + row : row * columns + across;
      // The number where it fits inside the cell's frame, else none.
      const int page = first + index, digits = page >= 10 ? 2 : 1;
      const int scale = std::min(cellWidth, cellHeight) >= 14 ? 2 : 1;
      if (cellHeight >= 5 * scale + 4 && cellWidth >= (4 * digits - 1) * scale + 4)
        DrawNumber(canvas, page, x + cellWidth / 2, y + cellHeight / 2, scale, number);
    }
}

// Cells of a sheet for the pages per sheet: more across than down on a
// lying sheet.
std::pair<int, int> GridOf(int pages, bool landscape) {
  std::pair<int, int> grid;
  switch (pages) {
    case 1: grid = {1, 1}; break;
    case 2: grid = {1, 2}; break;
    case 4: grid = {2, 2}; break;
    case 6: grid = {2, 3}; break;
    case 8: grid = {2, 4}; break;
    case 9: grid = {3, 3}; break;
    case 16: grid = {4, 4}; break;
    default: grid = {4, 8}; break;
  }
  return landscape ? std::pair{grid.second, grid.first} : grid;
}

int PagesOfLetter(char letter) {
  switch (letter) {
    case 'A': return 16;
    case 'C': return 32;
    default: return letter - '0';
  }
}

Rgb NumberColour(char colour) { return colour == 'C' ? kLayoutColourNumber : kLayoutGreyNumber; }

// "C4PNNN": colour, pages, orientation, order, outlines, rotation. Two,
// eight and 32 pages a sheet turn the sheet: upright pages side by side on
// a lying sheet, lying pages above each other on an upright one.
void DrawNup(Canvas& canvas, const std::string& key) {
  const int pages = PagesOfLetter(key[1]);
  const bool landscape = (key[2] == 'L') != (pages == 2 || pages == 8 || pages == 32);
  const Box sheet = SheetBox(landscape);
  DrawPaper(canvas, sheet);
  const auto [columns, rows] = GridOf(pages, landscape);
  DrawCells(canvas, sheet, columns, rows, OrderOfLetter(key[3]), key[4] == 'B', NumberColour(key[0]));
  if (key[5] == 'R') DrawRotationMark(canvas);
}

// The fold down the middle of an open booklet, with two staples on it.
void DrawFold(Canvas& canvas, const Box& open, bool folded, bool stapled) {
  const int x = open.x + open.width / 2;
  for (int y = open.y + 1; y < open.y + open.height - 1; y += folded ? 2 : 1)
    canvas.Set(x, y, folded ? kLayoutFold : kLayoutFrame);
  if (!stapled) return;
  for (int staple : {open.height / 4, 3 * open.height / 4})
    canvas.FillRect(x - 1, open.y + staple - 3, 3, 6, kLayoutStaple);
}

// Sheets of a subset showing behind the booklet.
void DrawSubsetSheets(Canvas& canvas, const Box& open) {
  for (int behind = 2; behind >= 1; --behind)
    DrawPaper(canvas, {open.x + 2 * behind, open.y - 2 * behind, open.width, open.height}, kLayoutFaint);
}

Box OpenBooklet(bool landscape) {
  // Two pages side by side: upright pages make a wide spread.
  const int pageWidth = landscape ? 30 : 22, pageHeight = landscape ? 22 : 30;
  return {(kLayoutPictureWidth - 2 * pageWidth) / 2, (kLayoutPictureHeight - pageHeight) / 2 + 2, 2 * pageWidth,
          pageHeight};
}

// The two pages of the spread, each with `perPage` cells; the first page
// on the left for a left binding and on the right for a right one.
void DrawSpread(Canvas& canvas, const Box& open, bool rightBinding, int columns, int rows, PageOrder order,
                bool outlines, Rgb number) {
  const int half = open.width / 2;
  const Box left{open.x, open.y, half, open.height}, right{open.x + half, open.y, half, open.height};
  const int perPage = columns * rows;
  DrawCells(canvas, rightBinding ? right : left, columns, rows, order, outlines, number, 1);
  DrawCells(canvas, rightBinding ? left : right, columns, rows, order, outlines, number, 1 + perPage);
}

// "CBPLCNN" and an optional "B": colour, finishing, orientation, binding
// edge, subsets, staples, rotation, outlines.
void DrawBooklet(Canvas& canvas, const std::string& key) {
  const Box open = OpenBooklet(key[2] == 'L');
  if (key[4] == 'S') DrawSubsetSheets(canvas, open);
  DrawPaper(canvas, open);
  DrawSpread(canvas, open, key[3] == 'R', 1, 1, {}, key.size() == 8, NumberColour(key[0]));
  DrawFold(canvas, open, key[1] == 'H', key[5] == 'H');
  if (key[6] == 'R') DrawRotationMark(canvas);
}

// The booklet creation dialog's fixed pictures without a booklet layout:
// a folded sheet, and one with staples.
void DrawFoldedSheet(Canvas& canvas, bool stapled) {
  const Box open = OpenBooklet(false);
  DrawPaper(canvas, open);
  DrawFold(canvas, open, true, stapled);
}

void DrawBookletNup(Canvas& canvas, const Qvpf::BookletNupCell& cell) {
  static constexpr int kPagesPerSide[] = {2, 4, 6, 8};
  static constexpr char kOrderLetters[] = {'N', 'C', 'R', 'Q'};
  const bool landscape = cell.landscape != 0;
  const Box open = OpenBooklet(landscape);
  DrawPaper(canvas, open);
  // Each page of the spread is upright when the sheet lies, and lying when
  // it stands: its N-up grid turns with it.
  const auto [columns, rows] = GridOf(kPagesPerSide[cell.pages], !landscape);
  DrawSpread(canvas, open, false, columns, rows, OrderOfLetter(kOrderLetters[cell.order]), cell.outlines != 0,
             kLayoutColourNumber);
  DrawFold(canvas, open, cell.finishing != 0, cell.finishing == 1);
}

// "CPP2NN" ... "MBL14NR": colour, orientation, tiles, crop marks, rotation.
void DrawPoster(Canvas& canvas, const std::string& key) {
  const bool landscape = key[2] == 'L';
  const std::string tiles = key.substr(3, key.size() - 5);
  int columns = 2, rows = 2;
  if (tiles.size() == 2) {
    columns = 1;
    rows = tiles[1] - '0';
  } else {
    columns = rows = tiles[0] - '0';
  }
  if (landscape) std::swap(columns, rows);
  const Box sheet = SheetBox(landscape);
  DrawPaper(canvas, sheet);
  const int cellWidth = sheet.width / columns, cellHeight = sheet.height / rows;
  const Rgb shade = key[0] == 'C' ? Rgb{120, 170, 230} : Rgb{170, 170, 170};
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const int x = sheet.x + column * cellWidth, y = sheet.y + row * cellHeight;
      canvas.FillRect(x + 2, y + 2, cellWidth - 3, cellHeight - 3, shade);
      if (key[key.size() - 2] != 'C') continue;
      // Crop marks at the tile's corners.
      for (int cx : {x, x + cellWidth - 1})
        for (int cy : {y, y + cellHeight - 1}) {
          canvas.FillRect(cx - 2, cy, 5, 1, kLayoutMark);
          canvas.FillRect(cx, cy - 2, 1, 5, kLayoutMark);
        }
    }
  if (key.back() == 'R') DrawRotationMark(canvas);
}

enum class LayoutKind { kNup, kBooklet, kFold, kFoldAndStaple, kPoster, kBookletNup };

struct LayoutEntry {
  uint16_t id;
  LayoutKind kind;
  std::string key;  // the key, or the description of a keyless picture
  Qvpf::BookletNupCell cell;
};

const std::vector<LayoutEntry>& LayoutEntries() {
  static const std::vector<LayoutEntry> entries = [] {
    std::vector<LayoutEntry> all;
    const auto add = [&all](const std::vector<Qvpf::LayoutPictureKey>& keys, LayoutKind kind) {
      for (const auto& entry : keys) all.push_back({static_cast<uint16_t>(entry.id), kind, entry.key, {}});
    };
    add(Qvpf::BookletPictureKeys(), LayoutKind::kBooklet);
    all.push_back({static_cast<uint16_t>(Qvpf::kBookletFoldPicture), LayoutKind::kFold, "folded sheet", {}});
    all.push_back(
        {static_cast<uint16_t>(Qvpf::kBookletFoldAndStaplePicture), LayoutKind::kFoldAndStaple, "stapled sheet", {}});
    add(Qvpf::NupPictureKeys(), LayoutKind::kNup);
    add(Qvpf::PosterPictureKeys(), LayoutKind::kPoster);
    for (int index = 0; index < Qvpf::kBookletNupCells; ++index) {
      const int32_t id = Qvpf::BookletNupPictureTable()[index];
      if (id == 0) continue;
      Qvpf::BookletNupCell cell{index / 48, index % 48 / 12, index % 12 / 6, index % 6 / 2, index % 2};
      all.push_back(
          {static_cast<uint16_t>(id), LayoutKind::kBookletNup, "booklet N-up cell " + std::to_string(index), cell});
    }
    return all;
  }();
  return entries;
}

void DrawLayoutEntry(Canvas& canvas, const LayoutEntry& entry) {
  switch (entry.kind) {
    case LayoutKind::kNup: return DrawNup(canvas, entry.key);
    case LayoutKind::kBooklet: return DrawBooklet(canvas, entry.key);
    case LayoutKind::kFold: return DrawFoldedSheet(canvas, false);
    case LayoutKind::kFoldAndStaple: return DrawFoldedSheet(canvas, true);
    case LayoutKind::kPoster: return DrawPoster(canvas, entry.key);
    case LayoutKind::kBookletNup: return DrawBookletNup(canvas, entry.cell);
  }
}

}  // namespace

std::span<const Picture> LayoutPictures() {
  static const std::vector<Picture> pictures =
      PicturesOfTable(LayoutEntries(), kLayoutPictureWidth, kLayoutPictureHeight, &LayoutEntry::key, &DrawLayoutEntry);
  return pictures;
}

}  // namespace qvpictures
