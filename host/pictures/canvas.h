// A picture being drawn: 24-bit pixels, top row first, that start out
// magenta, the colour every picture of the resource modules leaves
// transparent; written as a bottom-up 24-bit BMP file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvpictures {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kTransparent{255, 0, 255};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels outside the canvas are left out of every drawing call.
  void Set(int x, int y, Rgb colour);
  Rgb At(int x, int y) const;
  void FillRect(int x, int y, int width, int height, Rgb colour);
  // A one-pixel outline of the rectangle.
  void FrameRect(int x, int y, int width, int height, Rgb colour);

  // The BMP file: BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER, rows padded
  // to four bytes, bottom row first.
  std::vector<uint8_t> EncodeBmp() const;

 private:
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

}  // namespace qvpictures
