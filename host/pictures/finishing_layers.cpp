// The layers of the finishing picture and of the MRQ mixed-size preview.
#include "host/pictures/finishing_layers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qvpictures {

namespace {

constexpr Rgb kLayerFrame{30, 90, 150};
constexpr Rgb kLayerText{150, 150, 150};
constexpr Rgb kLayerBack{190, 190, 190};
constexpr Rgb kLayerEdge{70, 70, 70};
constexpr Rgb kLayerHole{20, 20, 20};
constexpr Rgb kLayerMark{230, 130, 20};
constexpr Rgb kLayerFold{150, 60, 160};
constexpr Rgb kLayerColours[3] = {{220, 30, 30}, {30, 170, 60}, {40, 70, 220}};
constexpr Rgb kLayerPartner{40, 150, 70};

enum class LayerKind {
  kSheet,
  kPage,
  kPageImages,
  kPageColour,
  kPageGrid,
  kColour,
  kGrid,
  kBack,
  kEdge,
  kStaple,
  kPunch,
  kMark,
  kFold,
  kTicks,
  kIcon
};

// Where the page images of a sheet lie: the printable area of an upright
// or a lying sheet, cut into cells of the pages a sheet holds. A layer's
// id tells the pages a sheet and whether the pages lie; the places are
// those the illustration puts the layers at.
struct PageArea {
  int x, y, width, height;
  int columns, rows;
};

constexpr PageArea kUprightArea{104, 24, 54, 84, 1, 1};
constexpr PageArea kLyingArea{96, 36, 84, 60, 1, 1};
constexpr int kCellGap = 2;

// The area for `pages` a sheet of pages upright or lying: two, eight and
// 32 pages turn the sheet; the longer side of the area has more cells.
PageArea AreaOf(int pages, bool lyingPages) {
  static constexpr struct {
    int pages, along, across;
  } kGrids[] = {{1, 1, 1}, {2, 2, 1}, {4, 2, 2}, {8, 4, 2}, {9, 3, 3}, {16, 4, 4}, {32, 8, 4}};
  const auto grid = std::find_if(std::begin(kGrids), std::end(kGrids), [pages](auto g) { return g.pages == pages; });
  const bool turned = grid->along != grid->across;
  PageArea area = lyingPages != turned ? kLyingArea : kUprightArea;
  const bool lyingArea = area.width > area.height;
  area.columns = lyingArea ? grid->along : grid->across;
  area.rows = lyingArea ? grid->across : grid->along;
  return area;
}

struct PageLayer {
  int pages;
  bool lyingPages;
  bool turned;  // the images upside down: their colour at their feet
};

// The page images, their colour and the 32-page grid, read from the id:
// each range counts its digits in the order the illustration composes them,
// the pages' orientation among them.
PageLayer PageLayerOf(uint16_t id) {
  struct Range {
    uint16_t first, last;
    int pages;      // 0: by the leading digit of 32 ids each (4, 8, 16)
    int lyingBit;   // the bit of the orientation digit
    int turnedBit;  // -1 where the range has no such digit
  };
  static constexpr Range kRanges[] = {
      {23303, 23306, 1, 1, 0},  {23307, 23322, 2, 3, 0}, {23323, 23418, 0, 4, 0},
      {23419, 23426, 32, 2, 0}, {26181, 26212, 9, 4, 0}, {23427, 23430, 1, 1, 0},
      {23431, 23470, -1, 2, 0}, {26213, 26220, 9, 2, 0}, {23471, 23502, 32, 4, 0},
  };
  for (const Range& range : kRanges) {
    if (id < range.first || id > range.last) continue;
    const int i = id - range.first;
    static constexpr int kByThirtyTwo[] = {4, 8, 16}, kByEight[] = {2, 4, 8, 16, 32};
    const int pages = range.pages == 0 ? kByThirtyTwo[i / 32] : range.pages < 0 ? kByEight[i / 8] : range.pages;
    return {pages, ((i >> range.lyingBit) & 1) != 0, ((i >> range.turnedBit) & 1) != 0};
  }
  return {1, false, false};
}

// The layer's own place: the colour of a single page and of several
// pages lies at the top, or the foot, of the area of single pages.
bool IsColourLayer(uint16_t id) { return (id >= 23427 && id <= 23470) || (id >= 26213 && id <= 26220); }

struct Origin {
  int x, y;
};

Origin LayerOrigin(uint16_t id, const PageLayer& layer) {
  if (!IsColourLayer(id)) {
    const PageArea area = AreaOf(layer.pages, layer.lyingPages);
    return {area.x, area.y};
  }
  const PageArea single = AreaOf(1, layer.lyingPages);
  return {single.x, layer.turned ? single.y + single.height - 7 : single.y};
}

struct LayerSize {
  int width, height;
};

LayerSize SizeOfPageLayer(uint16_t id) {
  const PageLayer layer = PageLayerOf(id);
  const PageArea area = AreaOf(layer.pages, layer.lyingPages);
  const Origin origin = LayerOrigin(id, layer);
  return {std::max(1, area.x + area.width - origin.x), std::max(7, area.y + area.height - origin.y)};
}

// Each cell of the area, in the layer's own coordinates.
template <typename Draw>
void ForEachCell(uint16_t id, Draw draw) {
  const PageLayer layer = PageLayerOf(id);
  const PageArea area = AreaOf(layer.pages, layer.lyingPages);
  const Origin origin = LayerOrigin(id, layer);
  const int width = (area.width + kCellGap) / area.columns - kCellGap;
  const int height = (area.height + kCellGap) / area.rows - kCellGap;
  for (int row = 0; row < area.rows; ++row)
    for (int column = 0; column < area.columns; ++column)
      draw(area.x - origin.x + column * (width + kCellGap), area.y - origin.y + row * (height + kCellGap), width,
           height, layer.turned);
}

// A run of ids that look alike.
struct LayerLook {
  uint16_t first;
  uint16_t last;
  const char* what;
  int width;
  int height;
  LayerKind kind;
};

constexpr LayerLook kLayerLooks[] = {
    {23301, 23301, "finishing: portrait sheet", 72, 102, LayerKind::kSheet},
    {23302, 23302, "finishing: landscape sheet", 102, 72, LayerKind::kSheet},
    {23303, 23426, "finishing: page images", 0, 0, LayerKind::kPageImages},
    {23427, 23470, "finishing: colour", 0, 0, LayerKind::kPageColour},
    {23471, 23502, "finishing: 32 pages a sheet", 0, 0, LayerKind::kPageGrid},
    {23503, 23678, "finishing: back side", 14, 80, LayerKind::kBack},
    {23679, 23795, "finishing: back side in colour", 14, 12, LayerKind::kColour},
    {23796, 23803, "finishing: bound edge", 6, 80, LayerKind::kEdge},
    {23804, 23821, "finishing: staple", 8, 3, LayerKind::kStaple},
    {23822, 23833, "finishing: punched holes", 4, 14, LayerKind::kPunch},
    {23834, 23837, "finishing: subsets", 12, 12, LayerKind::kMark},
    {23838, 23841, "finishing: fold and staple", 10, 10, LayerKind::kFold},
    {23842, 23849, "finishing: booklet sheet", 70, 90, LayerKind::kSheet},
    {23850, 23957, "finishing: booklet pages", 30, 40, LayerKind::kPage},
    {23958, 23989, "finishing: booklet colour", 30, 12, LayerKind::kColour},
    {23990, 24021, "finishing: poster", 60, 90, LayerKind::kGrid},
    {24022, 24033, "finishing: poster marks", 60, 90, LayerKind::kTicks},
    {24034, 24156, "mixed size: sheets and images", 40, 52, LayerKind::kSheet},
    {24157, 24255, "finishing: status icon", 32, 32, LayerKind::kIcon},
    {26112, 26180, "mixed size: Z-folded sheets", 40, 52, LayerKind::kSheet},
    {26181, 26212, "finishing: 9 pages a sheet", 0, 0, LayerKind::kPageImages},
    {26213, 26220, "finishing: colour of 9 pages", 0, 0, LayerKind::kPageColour},
    {26221, 26252, "finishing: back side of 9 pages", 14, 80, LayerKind::kBack},
    {26253, 26276, "finishing: back side of 9 pages in colour", 14, 12, LayerKind::kColour},
};

void DrawLayer(Canvas& canvas, LayerKind kind, uint16_t id) {
  const int w = canvas.width(), h = canvas.height();
  switch (kind) {
    case LayerKind::kSheet:
      canvas.FillRect(0, 0, w, h, kLayerSheet);
      canvas.FrameRect(0, 0, w, h, id >= 24034 && id % 2 ? kLayerPartner : kLayerFrame);
      break;
    case LayerKind::kPage:
      canvas.FrameRect(0, 0, w, h, kLayerText);
      for (int y = 4; y + 2 < h; y += 5) canvas.FillRect(3, y, w - 6, 2, kLayerText);
      break;
    case LayerKind::kPageImages:
      ForEachCell(id, [&canvas](int x, int y, int cw, int ch, bool) {
        canvas.FrameRect(x, y, cw, ch, kLayerCell);
        const int step = ch >= 30 ? 5 : 3;
        for (int line = y + 3; line + 2 < y + ch; line += step) canvas.FillRect(x + 2, line, cw - 4, 1, kLayerText);
      });
      break;
    case LayerKind::kPageColour:
      ForEachCell(id, [&canvas](int x, int y, int cw, int ch, bool turned) {
        const int band = std::clamp(ch / 8, 2, 7), top = turned ? y + ch - 1 - band : y + 1;
        for (int part = 0; part < 3; ++part)
          canvas.FillRect(x + 1 + part * (cw - 2) / 3, top, (cw - 2) / 3, band, kLayerColours[part]);
      });
      break;
    case LayerKind::kPageGrid:
      ForEachCell(id, [&canvas](int x, int y, int cw, int ch, bool) { canvas.FrameRect(x, y, cw, ch, kLayerCell); });
      break;
    case LayerKind::kColour:
      for (int band = 0; band < 3; ++band) canvas.FillRect(band * w / 3, 0, w / 3, h, kLayerColours[band]);
      break;
    case LayerKind::kGrid:
      canvas.FrameRect(0, 0, w, h, kLayerText);
      for (int x = 0; x < w; x += 10) canvas.FillRect(x, 0, 1, h, kLayerText);
      for (int y = 0; y < h; y += 10) canvas.FillRect(0, y, w, 1, kLayerText);
      break;
    case LayerKind::kBack: canvas.FillRect(0, 0, w, h, kLayerBack); break;
    case LayerKind::kEdge: canvas.FillRect(2, 0, 2, h, kLayerEdge); break;
    case LayerKind::kStaple: canvas.FillRect(0, 0, w, h, kLayerStaple); break;
    case LayerKind::kPunch:
      for (int y = 1; y + 2 < h; y += 5) canvas.FillRect(0, y, 3, 3, kLayerHole);
      break;
    case LayerKind::kMark: canvas.FillRect(0, 0, w, h, kLayerMark); break;
    case LayerKind::kFold:
      for (int i = 0; i < w && i < h; ++i) canvas.Set(i, i, kLayerFold);
      break;
    case LayerKind::kTicks:
      for (int x : {0, w - 6}) {
        canvas.FillRect(x, 0, 6, 1, kLayerEdge);
        canvas.FillRect(x, h - 1, 6, 1, kLayerEdge);
      }
      break;
    case LayerKind::kIcon: {
      // A frame in one of three colours and a bar for the icon's place.
      const Rgb colour = kLayerColours[id % 3];
      canvas.FillRect(2, 2, w - 4, h - 4, kLayerSheet);
      canvas.FrameRect(2, 2, w - 4, h - 4, colour);
      canvas.FillRect(6, 6 + (id % 5) * 4, w - 12, 3, colour);
      break;
    }
  }
}

void DrawLayerPattern(Canvas& canvas) {
  for (int y = 0; y < kLayerPatternSize; ++y)
    for (int x = 0; x < kLayerPatternSize; ++x)
      canvas.Set(x, y,
                 (x < kLayerPatternSize / 2) == (y < kLayerPatternSize / 2) ? kLayerPatternLight : kLayerPatternDark);
}

struct LayerEntry {
  uint16_t id;
  std::string what;
  const LayerLook* look;
};

}  // namespace

std::span<const Picture> FinishingLayerPictures() {
  static const std::vector<Picture> pictures = [] {
    static std::vector<LayerEntry> entries;
    for (const LayerLook& look : kLayerLooks)
      for (int id = look.first; id <= look.last; ++id) entries.push_back({static_cast<uint16_t>(id), look.what, &look});
    std::vector<Picture> all;
    for (const LayerEntry& entry : entries) {
      const bool sized = entry.look->width > 0;
      const LayerSize size = sized ? LayerSize{entry.look->width, entry.look->height} : SizeOfPageLayer(entry.id);
      all.push_back(Picture{entry.id, entry.what.c_str(), size.width, size.height,
                            [&entry](Canvas& canvas) { DrawLayer(canvas, entry.look->kind, entry.id); }});
    }
    all.push_back(
        Picture{24257, "finishing: background pattern", kLayerPatternSize, kLayerPatternSize, &DrawLayerPattern});
    return all;
  }();
  return pictures;
}

}  // namespace qvpictures
