// BMP files made for a test: headers as a test wants them, right or wrong.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/wingdiapi.h>

namespace qvtest {

// The bytes of a BMP file: the 14-byte file header (pixel offset right
// after the palette), the info header as given, the palette and the pixels.
inline std::vector<BYTE> BmpBytes(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& palette,
                                  const std::vector<BYTE>& pixels) {
  BITMAPFILEHEADER file{0x4D42, 0, 0, 0, 0};
  file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof header + palette.size() * sizeof(RGBQUAD));
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  std::vector<BYTE> bytes(sizeof file + sizeof header);
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &header, sizeof header);
  const auto* colours = reinterpret_cast<const BYTE*>(palette.data());
  bytes.insert(bytes.end(), colours, colours + palette.size() * sizeof(RGBQUAD));
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

// A 24-bit or 32-bit bottom-up image of one colour (blue, green, red).
inline std::vector<BYTE> SolidBmp(WORD bits, LONG width, LONG height, BYTE blue, BYTE green, BYTE red,
                                  LONG pelsPerMeter = 0) {
  const size_t pixelBytes = bits / 8;
  const size_t stride = (size_t(width) * pixelBytes + 3) / 4 * 4;
  std::vector<BYTE> pixels(stride * size_t(height), 0);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      BYTE* pixel = pixels.data() + size_t(y) * stride + size_t(x) * pixelBytes;
      pixel[0] = blue;
      pixel[1] = green;
      pixel[2] = red;
    }
  const BITMAPINFOHEADER header{sizeof header, width,        height, 1, bits, BI_RGB, static_cast<DWORD>(pixels.size()),
                                pelsPerMeter,  pelsPerMeter, 0,      0};
  return BmpBytes(header, {}, pixels);
}

inline std::vector<BYTE> SolidBmp24(LONG width, LONG height, BYTE blue, BYTE green, BYTE red, LONG pelsPerMeter = 0) {
  return SolidBmp(24, width, height, blue, green, red, pelsPerMeter);
}

// Writes the bytes to `path` (a POSIX path) and answers its Windows name.
inline std::u16string WriteBmp(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::u16string name = u"Z:";
  for (const char c : path) name.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return name;
}

}  // namespace qvtest
