// The A4 photo of the photo jobs.
#include "support/photo_page.h"

#include <filesystem>
#include <fstream>

#include <win/wingdiapi.h>

namespace qvtest {

// The noise starts from a fixed seed and the pixels are visited in a fixed order, so every call
// gives the same picture.
std::vector<uint8_t> PhotoPixels() {
  std::vector<uint8_t> rgb(size_t{kPhotoWidth} * kPhotoHeight * 3);
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kPhotoHeight; ++y) {
    uint8_t* row = rgb.data() + size_t{y} * kPhotoWidth * 3;
    for (uint32_t x = 0; x < kPhotoWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      // The top four bits give 0 to 15, so the grain runs from -8 to 7. The same grain goes to all
      // three colours of a pixel, which changes its brightness more than its hue.
      const int grain = int(noise >> 28) - 8;
      // The conversion keeps the low eight bits, so values wrap: at x = 0 a grain of -8 gives 248,
      // and at the right edge x / 11 is 450, which gives 194 without grain.
      row[x * 3] = uint8_t(int(x / 11) + grain);
      row[x * 3 + 1] = uint8_t(int(y / 9) + grain);
      row[x * 3 + 2] = uint8_t(int(x / 8 + y / 5) + grain);
    }
  }
  return rgb;
}

bool WritePhotoBmp(const std::string& path, const std::vector<uint8_t>& rgb) {
  // Bitmap rows must fill whole 4-byte words; 4960 * 3 = 14880 bytes is 3720 words, so no padding
  // is written. Another width could need it.
  const uint32_t rowBytes = kPhotoWidth * 3;  // a whole number of words already
  const uint32_t bitsBytes = rowBytes * kPhotoHeight;
  BITMAPFILEHEADER file{0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + bitsBytes), 0, 0,
                        DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
  BITMAPINFOHEADER info{
      sizeof(BITMAPINFOHEADER), LONG(kPhotoWidth), LONG(kPhotoHeight), 1, 24, BI_RGB, bitsBytes, 0, 0, 0, 0};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file).write(reinterpret_cast<const char*>(&info), sizeof info);
  std::vector<uint8_t> row(rowBytes);
  // A positive height in the header means the bottom row comes first. The test before the
  // decrement lets the unsigned counter run from 7015 down to 0 inclusive.
  for (uint32_t y = kPhotoHeight; y-- > 0;) {
    const uint8_t* in = rgb.data() + size_t{y} * rowBytes;
    for (uint32_t x = 0; x < kPhotoWidth; ++x) {
      // Bitmap files store blue, green, red, so the outer two bytes of each pixel change places.
      row[x * 3] = in[x * 3 + 2];
      row[x * 3 + 1] = in[x * 3 + 1];
      row[x * 3 + 2] = in[x * 3];
    }
    out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(rowBytes));
  }
  return bool(out);
}

bool WritePhotoPostScript(const std::string& folder, const std::vector<uint8_t>& rgb, const RECT& place) {
  std::ofstream(folder + "/photo.rgb", std::ios::binary)
      .write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
  // A point is 1/72 inch, so one device pixel at 600 dpi is 0.12 points.
  const double points = 72.0 / 600;
  const double pageHeight = 841.89;
  std::ofstream ps(folder + "/photo.ps");
  // PostScript measures upwards from the bottom of the page while `place` counts down from the
  // top, so a bottom edge at 1000 pixels lies at 841.89 - 120 = 721.89 points. The scale stretches
  // the unit square over the place, and the negative height in the image matrix puts the first row
  // at the top.
  ps << "%!PS\n<< /PageSize [595.28 841.89] >> setpagedevice\n"
     << place.left * points << " " << pageHeight - place.bottom * points << " translate\n"
     << (place.right - place.left) * points << " " << (place.bottom - place.top) * points << " scale\n"
     << kPhotoWidth << " " << kPhotoHeight << " 8 [" << kPhotoWidth << " 0 0 -" << kPhotoHeight << " 0 " << kPhotoHeight
     << "]\n"
     << "(" << folder << "/photo.rgb) (r) file false 3 colorimage\nshowpage\n";
  return bool(ps);
}

std::string Ghostscript() {
  for (const char* path : {"/usr/bin/gs", "/usr/local/bin/gs"})
    if (std::filesystem::exists(path)) return path;
  return {};
}

}  // namespace qvtest
