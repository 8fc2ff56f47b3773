// A picture being drawn.
#include "host/pictures/canvas.h"

namespace qvpictures {

namespace {

// Keeps a picture as one array of pixels, row after row from the top, and encodes it as a BMP
// file. The rectangle calls go through Set, which drops pixels outside the canvas, so they need no
// clipping of their own. EncodeBmp writes the headers first and then the rows, which it reads back
// through At.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

// Lowest byte first: 54 in four bytes becomes 54, 0, 0, 0. At most four bytes, as a larger shift
// would exceed the value's width.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, kTransparent) {}

void Canvas::Set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

// Outside the canvas the answer is the same as for a pixel never drawn.
Rgb Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kTransparent;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

// A zero or negative width or height draws nothing.
void Canvas::FillRect(int x, int y, int width, int height, Rgb colour) {
  for (int row = y; row < y + height; ++row)
    for (int column = x; column < x + width; ++column) Set(column, row, colour);
}

void Canvas::FrameRect(int x, int y, int width, int height, Rgb colour) {
  FillRect(x, y, width, 1, colour);
  FillRect(x, y + height - 1, width, 1, colour);
  FillRect(x, y, 1, height, colour);
  FillRect(x + width - 1, y, 1, height, colour);
}

std::vector<uint8_t> Canvas::EncodeBmp() const {
  // Rounds up to a multiple of four: width 5 gives 15 bytes of pixels and a stride of 16.
  const uint32_t stride = (static_cast<uint32_t>(width_) * 3 + 3) & ~3u;
  const uint32_t image_size = stride * static_cast<uint32_t>(height_);
  const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  std::vector<uint8_t> out;
  out.reserve(offset + image_size);
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, offset + image_size, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, offset, 4);
  PutLittleEndian(out, kInfoHeaderSize, 4);
  PutLittleEndian(out, static_cast<uint32_t>(width_), 4);
  // A positive height tells readers that the rows run bottom up, so the loop below must start at
  // the last row.
  PutLittleEndian(out, static_cast<uint32_t>(height_), 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 24, 2);  // bits a pixel
  PutLittleEndian(out, 0, 4);   // BI_RGB
  PutLittleEndian(out, image_size, 4);
  PutLittleEndian(out, 3780, 4);  // 96 dots per inch, in pixels a metre
  PutLittleEndian(out, 3780, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) {
      const Rgb pixel = At(x, y);
      out.push_back(pixel.b);
      out.push_back(pixel.g);
      out.push_back(pixel.r);
    }
    for (uint32_t pad = static_cast<uint32_t>(width_) * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

}  // namespace qvpictures
