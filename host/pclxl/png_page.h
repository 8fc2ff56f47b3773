// Pages as 24-bit RGB pixels, read from and written to PNG files through
// libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvhost::pclxl {

struct RgbPage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue a pixel, rows top down

  uint32_t At(uint32_t x, uint32_t y) const {
    const uint8_t* p = rgb.data() + (size_t(y) * width + x) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

// False with libpng's reason in `error`.
bool ReadPngPage(const std::string& path, RgbPage& page, std::string& error);
bool WritePngPage(const std::string& path, const RgbPage& page, std::string& error);

}  // namespace qvhost::pclxl
