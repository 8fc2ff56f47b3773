// The layers of the finishing picture and of the MRQ mixed-size preview:
// the sheet, its page images and colour, the duplex back sheet, staples,
// holes, booklet and poster marks, the status icons, and the pattern the
// picture lies on. Each layer is a small drawing with magenta around it.
#pragma once

#include <span>

#include "host/pictures/picture_table.h"

namespace qvpictures {

// Colours a test can find the layers by.
inline constexpr Rgb kLayerSheet{255, 255, 254};
inline constexpr Rgb kLayerStaple{180, 30, 30};
// The frame of each page image on a sheet.
inline constexpr Rgb kLayerCell{120, 120, 120};
inline constexpr Rgb kLayerPatternLight{225, 230, 240};
inline constexpr Rgb kLayerPatternDark{200, 208, 222};
inline constexpr int kLayerPatternSize = 8;

std::span<const Picture> FinishingLayerPictures();

}  // namespace qvpictures
