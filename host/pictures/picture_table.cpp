// The pictures of the picture module, qvpict.dll.
#include "host/pictures/picture_table.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "host/pictures/colour_pictures.h"
#include "host/pictures/finisher_pictures.h"
#include "host/pictures/finishing_layers.h"
#include "host/pictures/layout_pictures.h"
#include "host/pictures/mix_size_previews.h"
#include "host/pictures/special_pages_pictures.h"

namespace qvpictures {

namespace {

constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kRed{220, 30, 30}, kGreen{30, 170, 60}, kBlue{40, 70, 220}, kYellow{250, 210, 20};
constexpr Rgb kBlack{0, 0, 0}, kDarkGrey{80, 80, 80}, kGrey{140, 140, 140}, kLightGrey{200, 200, 200};

// The sheet with bands of equal width across its printed area; the corner
// beyond the fold stays transparent.
void DrawSheet(Canvas& canvas, std::initializer_list<Rgb> bands) {
  const int right = kSheetLeft + kSheetWidth - 1;
  canvas.FillRect(kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, kPaper);
  canvas.FrameRect(kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, kSheetFrame);
  const int margin = 4, band_top = kSheetTop + kSheetFold + 2;
  const int area = kSheetWidth - 2 * margin, band_width = area / static_cast<int>(bands.size());
  int x = kSheetLeft + margin;
  for (const Rgb& band : bands) {
    canvas.FillRect(x, band_top, band_width, kSheetHeight - (band_top - kSheetTop) - margin, band);
    x += band_width;
  }
  // The fold: the corner triangle cut away, its edge drawn.
  for (int dy = 0; dy < kSheetFold; ++dy) {
    for (int dx = dy + 1; dx <= kSheetFold; ++dx) canvas.Set(right - kSheetFold + dx, kSheetTop + dy, kTransparent);
    canvas.Set(right - kSheetFold + dy, kSheetTop + dy, kSheetFrame);
  }
  canvas.FillRect(right - kSheetFold, kSheetTop + kSheetFold, kSheetFold + 1, 1, kSheetFrame);
  canvas.FillRect(right - kSheetFold, kSheetTop, 1, kSheetFold, kSheetFrame);
}

void DrawOutputColorAuto(Canvas& canvas) { DrawSheet(canvas, {kRed, kGreen, kBlue, kDarkGrey, kGrey, kLightGrey}); }
void DrawOutputColorGray(Canvas& canvas) { DrawSheet(canvas, {kBlack, kDarkGrey, kGrey, kLightGrey}); }
void DrawOutputColorColor(Canvas& canvas) { DrawSheet(canvas, {kRed, kYellow, kGreen, kBlue}); }

// A deep blue band with the maker's mark: the letters Q and V in white
// blocks, and a thin light rule under them.
void DrawCorporateLogo(Canvas& canvas) {
  constexpr Rgb kBand{20, 50, 120}, kRule{120, 170, 230};
  canvas.FillRect(0, 0, kCorporateLogoWidth, kCorporateLogoHeight, kBand);
  constexpr int x = 14, y = 10, stroke = 5, size = 28;
  // Q: a square ring with its tail.
  canvas.FillRect(x, y, size, stroke, kPaper);
  canvas.FillRect(x, y + size - stroke, size, stroke, kPaper);
  canvas.FillRect(x, y, stroke, size, kPaper);
  canvas.FillRect(x + size - stroke, y, stroke, size, kPaper);
  canvas.FillRect(x + size - 10, y + size - 4, 12, stroke, kPaper);
  // V: two slanted strokes meeting at the bottom.
  const int v = x + size + 8;
  for (int row = 0; row < size; ++row) {
    const int shift = row * 12 / size;
    canvas.FillRect(v + shift, y + row, stroke, 1, kPaper);
    canvas.FillRect(v + 28 - shift - stroke, y + row, stroke, 1, kPaper);
  }
  canvas.FillRect(x, kCorporateLogoHeight - 6, kCorporateLogoWidth - 2 * x, 2, kRule);
}

const std::array<Picture, 4> kPictures = {{
    {kOutputColorAuto, "colour mode Auto", kSheetPictureWidth, kSheetPictureHeight, &DrawOutputColorAuto},
    {kOutputColorGray, "colour mode Black and White", kSheetPictureWidth, kSheetPictureHeight, &DrawOutputColorGray},
    {kOutputColorColor, "colour mode Color", kSheetPictureWidth, kSheetPictureHeight, &DrawOutputColorColor},
    {kCorporateLogo, "the maker's logo", kCorporateLogoWidth, kCorporateLogoHeight, &DrawCorporateLogo},
}};

}  // namespace

std::span<const Picture> Pictures() {
  static const std::vector<Picture> all = [] {
    std::vector<Picture> pictures(kPictures.begin(), kPictures.end());
    // The colour pages' pictures.
    const std::span<const Picture> colour = ColourPagePictures();
    pictures.insert(pictures.end(), colour.begin(), colour.end());
    // Page layout, booklets, posters, folding and trimming.
    const std::span<const Picture> layout = LayoutPictures();
    pictures.insert(pictures.end(), layout.begin(), layout.end());
    // The finishing summary's pictures.
    const std::span<const Picture> finisher = FinisherPictures();
    pictures.insert(pictures.end(), finisher.begin(), finisher.end());
    // The mixed-size previews.
    const std::span<const Picture> mixed = MixSizePreviewPictures();
    pictures.insert(pictures.end(), mixed.begin(), mixed.end());
    // The finishing picture's layers and pattern.
    const std::span<const Picture> layers = FinishingLayerPictures();
    pictures.insert(pictures.end(), layers.begin(), layers.end());
    // The special pages' move buttons.
    const std::span<const Picture> special = SpecialPagesPictures();
    pictures.insert(pictures.end(), special.begin(), special.end());
    return pictures;
  }();
  return all;
}

const Picture* FindPicture(uint16_t id) {
  const std::span<const Picture> all = Pictures();
  const auto found = std::find_if(all.begin(), all.end(), [id](const Picture& p) { return p.id == id; });
  return found == all.end() ? nullptr : &*found;
}

}  // namespace qvpictures
