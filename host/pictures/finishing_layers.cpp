// The layers of the finishing picture and of the MRQ mixed-size preview.
#include "host/pictures/finishing_layers.h"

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

enum class LayerKind { kSheet, kPage, kColour, kGrid, kBack, kEdge, kStaple, kPunch, kMark, kFold, kTicks, kIcon };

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
    {23301, 23301, "finishing: portrait sheet", 60, 90, LayerKind::kSheet},
    {23302, 23302, "finishing: landscape sheet", 90, 60, LayerKind::kSheet},
    {23303, 23426, "finishing: page images", 44, 60, LayerKind::kPage},
    {23427, 23470, "finishing: colour", 40, 12, LayerKind::kColour},
    {23471, 23502, "finishing: 32 pages a sheet", 40, 40, LayerKind::kGrid},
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
    {26181, 26212, "finishing: 9 pages a sheet", 44, 60, LayerKind::kPage},
    {26213, 26220, "finishing: colour of 9 pages", 40, 12, LayerKind::kColour},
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
    for (const LayerEntry& entry : entries)
      all.push_back(Picture{entry.id, entry.what.c_str(), entry.look->width, entry.look->height,
                            [&entry](Canvas& canvas) { DrawLayer(canvas, entry.look->kind, entry.id); }});
    all.push_back(
        Picture{24257, "finishing: background pattern", kLayerPatternSize, kLayerPatternSize, &DrawLayerPattern});
    return all;
  }();
  return pictures;
}

}  // namespace qvpictures
