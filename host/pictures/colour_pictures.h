// The pictures of the colour pages: the image-type previews, each of which
// carries its own id in a row of cells along its bottom edge (a black cell
// a set bit, lowest bit first) so that a picture on the screen can be named,
// and the 256-colour sample picture of the image settings, whose palette is
// divided into three ranges (photograph, text, graphics) that the preview
// recolours.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/pictures/canvas.h"

namespace qvpictures {

struct Picture;

inline constexpr int kImageTypePictureWidth = 64;
inline constexpr int kImageTypePictureHeight = 48;
// The id cells: 16 cells of this size along the bottom edge.
inline constexpr int kIdCellSize = 4;
inline constexpr int kIdCellCount = 16;

// The sample picture's id, size and palette ranges (first and last entry).
inline constexpr uint16_t kImageSettingsSample = 59100;
inline constexpr int kSampleWidth = 96;
inline constexpr int kSampleHeight = 72;
inline constexpr int kSamplePhotoFirst = 2, kSamplePhotoLast = 97;
inline constexpr int kSampleTextFirst = 98, kSampleTextLast = 113;
inline constexpr int kSampleGraphicsFirst = 114, kSampleGraphicsLast = 127;
// The top rows show the palette entries from kSamplePhotoFirst on, one
// column of kSampleSwatchWidth pixels each.
inline constexpr int kSampleSwatchWidth = 4;
inline constexpr int kSampleSwatchHeight = 8;
inline constexpr int kSampleSwatchCount = kSampleWidth / kSampleSwatchWidth;

// The sample picture's palette, blue, green, red and a zero per entry.
std::vector<uint8_t> SamplePalette();
// The sample picture as an 8-bit BMP file.
std::vector<uint8_t> EncodeSampleBmp();

// The id the cells of a picture read, given the colour at each cell's
// centre; 0 when a cell is neither black nor white.
template <typename ColourAt>
uint16_t ReadPictureId(ColourAt colour_at) {
  uint16_t id = 0;
  for (int bit = 0; bit < kIdCellCount; ++bit) {
    const Rgb c = colour_at(bit * kIdCellSize + kIdCellSize / 2, kImageTypePictureHeight - kIdCellSize / 2);
    if (c == Rgb{0, 0, 0}) {
      id = static_cast<uint16_t>(id | (1u << bit));
    } else if (!(c == Rgb{255, 255, 255})) {
      return 0;
    }
  }
  return id;
}

std::span<const Picture> ColourPagePictures();

}  // namespace qvpictures
