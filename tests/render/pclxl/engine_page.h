// The pixels of the page as the engine itself draws it, and pictures made
// pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "gdi/surface.h"
#include "host/print/engine_page.h"
#include "raster_fixture.h"

namespace qvtest {

using qvplat::gdi::Surface;

// Reads a 24-bit surface, whose pixels lie blue first, into 0xRRGGBB. Rows are Delta() bytes
// apart, which padding can make more than width * 3. The coordinates are not checked.
inline Rgb EnginePixel(const Surface& page, uint32_t x, uint32_t y) {
  const BYTE* pixel = page.Bits() + size_t(y) * size_t(page.Delta()) + size_t(x) * 3;
  return Rgb(pixel[2]) << 16 | Rgb(pixel[1]) << 8 | pixel[0];
}

inline std::shared_ptr<Surface> PictureOf(uint32_t width, uint32_t height,
                                          const std::function<Rgb(uint32_t, uint32_t)>& at) {
  auto picture = Surface::Create(LONG(width), LONG(height), 24, true);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      BYTE* pixel = picture->Bits() + size_t(y) * size_t(picture->Delta()) + size_t(x) * 3;
      const Rgb rgb = at(x, y);
      // Stores blue first, the order EnginePixel reads, so a pixel reads back as given. Bits of
      // the colour above the low 24 are dropped.
      pixel[0] = BYTE(rgb), pixel[1] = BYTE(rgb >> 8), pixel[2] = BYTE(rgb >> 16);
    }
  return picture;
}

}  // namespace qvtest
