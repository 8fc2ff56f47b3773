// Pages as 24-bit RGB pixels, read from and written to PNG files through
// libpng.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qvhost::pclxl {

struct RgbPage {
  uint32_t width = 0;
  uint32_t height = 0;
  // Red, green, blue a pixel, rows top down; made without being cleared,
  // since the file's rows fill it whole.
  std::unique_ptr<uint8_t[]> rgb;

  uint32_t At(uint32_t x, uint32_t y) const {
    const uint8_t* p = rgb.get() + (size_t(y) * width + x) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

// False with libpng's reason in `error`.
bool ReadPngPage(const std::string& path, RgbPage& page, std::string& error);
// Writes an RGB page from rows of 0x00RRGGBB words, `row(y)` answering row
// y's `width` words: libpng takes them as they lie, so no page of bytes is
// made for the file.
bool WritePngRows(const std::string& path, uint32_t width, uint32_t height,
                  const std::function<const uint32_t*(uint32_t)>& row, std::string& error);

}  // namespace qvhost::pclxl
