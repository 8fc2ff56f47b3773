// The colours of a job's images and raster patterns: the colour space a
// SetColorSpace sets and the decoded rows looked up in it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/pclxl/pclxl_image.h"
#include "host/pclxl/pclxl_reader.h"

namespace qvhost::pclxl {

// 0x00RRGGBB
using Rgb = uint32_t;

// One grey or three RGB components a pixel, and the palette indexed pixels
// look up.
struct ColourSpace {
  int components = 1;
  std::vector<uint8_t> palette;
};

ColourSpace ColourSpaceOf(const Record& set);

// An index past the palette: no colour a page can show.
inline constexpr Rgb kNoPaletteEntry = 0xFF000000u;

// The colours of an image's or raster pattern's decoded rows, row by row:
// indexed pixels through the space's palette, direct pixels in its
// components. `begin` is the BeginImage or BeginRastPattern; none for an
// image that did not decode.
std::vector<Rgb> DecodedColours(const Record& begin, const DecodedImage& decoded, const ColourSpace& space);

}  // namespace qvhost::pclxl
