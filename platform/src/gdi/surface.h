// A DIB surface: the pixels of a bitmap at 1, 4, 8, 16, 24 or 32 bits per
// pixel, rows DWORD-aligned, top-down or bottom-up. Bitmap DCs draw into one;
// the graphics engine's bitmap SURFOBJs view the same object.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <win/windef.h>
#include <win/wingdi.h>

namespace qvplat::gdi {

class Surface {
 public:
  struct Masks {
    DWORD red;
    DWORD green;
    DWORD blue;
  };
  // Bytes of one row of `width` pixels, DWORD-aligned; 0 when it overflows.
  static size_t RowBytes(LONG width, int bpp);
  // Null for a depth other than 1/4/8/16/24/32, a size of 0 or less, or one
  // whose pixels would not fit in memory (4 GiB at most). The pixels start
  // zeroed. A palette longer than the depth allows is cut; 16 and 32 bpp
  // take `masks` (5-5-5 and 8-8-8 when absent).
  static std::shared_ptr<Surface> Create(LONG width, LONG height, int bpp, bool top_down,
                                         std::vector<COLORREF> palette = {}, const Masks* masks = nullptr);
  // Over pixels the caller owns and keeps alive: `scan0` is the top row and
  // `delta` the signed distance to the next row down.
  static std::shared_ptr<Surface> Wrap(void* scan0, LONG delta, LONG width, LONG height, int bpp,
                                       std::vector<COLORREF> palette = {}, const Masks* masks = nullptr);

  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  int Bpp() const { return bpp_; }
  bool TopDown() const { return delta_ > 0; }
  // The top row and the signed byte step to the row below it.
  BYTE* Scan0() const { return scan0_; }
  LONG Delta() const { return delta_; }
  // The lowest address of the pixels, as a DIB holds them.
  BYTE* Bits() const { return delta_ > 0 ? scan0_ : scan0_ + static_cast<ptrdiff_t>(delta_) * (height_ - 1); }
  size_t ByteSize() const { return static_cast<size_t>(delta_ < 0 ? -delta_ : delta_) * height_; }
  const std::vector<COLORREF>& Palette() const { return palette_; }
  void SetPalette(std::vector<COLORREF> palette);
  // A monochrome device bitmap has no colour table of its own: drawn onto a
  // colour surface, its 0 bits take the DC's text colour and its 1 bits the
  // background colour. A 1 bpp DIB keeps the colours of its table.
  bool MonochromeDevice() const { return monochrome_device_; }
  void MarkMonochromeDevice() { monochrome_device_ = bpp_ == 1; }
  const Masks& ColorMasks() const { return masks_; }
  // Whether a pixel is its blue, green and red bytes in that order (24 bpp,
  // and 32 bpp with 8-8-8 masks): a colour can then be read from the row's
  // bytes as they stand.
  bool ByteChannels() const;
  // A unique number, changed whenever the pixels are written through this object.
  ULONG Uniq() const { return uniq_; }
  void Touch();

  // Raw pixel values (palette index at 1-8 bpp); no check of x and y.
  DWORD PixelAt(LONG x, LONG y) const;
  void SetPixelAt(LONG x, LONG y, DWORD value);
  // The first byte of row y.
  BYTE* Row(LONG y) const { return scan0_ + static_cast<ptrdiff_t>(delta_) * y; }
  // Raw values of `count` pixels of row y from x on, read and written a run
  // at a time: the depth is looked at once a run, not once a pixel.
  void ReadRow(LONG y, LONG x, LONG count, DWORD* out) const;
  void WriteRow(LONG y, LONG x, LONG count, const DWORD* in);
  // Raw values of the pixels of row y at columns xs[0] .. xs[count - 1].
  void GatherRow(LONG y, const LONG* xs, LONG count, DWORD* out) const;
  // The colour of a pixel value and the pixel value nearest a colour.
  COLORREF ColorOf(DWORD pixel) const;
  DWORD PixelOf(COLORREF color) const;
  // ColorOf and PixelOf over a run of values.
  void ColorsOf(const DWORD* pixels, LONG count, COLORREF* out) const;
  void PixelsOf(const COLORREF* colors, LONG count, DWORD* out) const;
  bool Contains(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // The pixels of `rect` (inside the surface) as 0xAARRGGBB words, alpha
  // 0xFF except at 32 bpp, where the stored top byte is kept.
  void ReadArgb(const RECT& rect, uint32_t* out, ptrdiff_t out_stride_words) const;
  // Writes 0xAARRGGBB words to `rect`; where `coverage` is given, only the
  // pixels whose coverage byte is non-zero are written.
  void WriteArgb(const RECT& rect, const uint32_t* in, ptrdiff_t in_stride_words, const BYTE* coverage = nullptr,
                 ptrdiff_t coverage_stride = 0);

  // The whole surface as an 8-bit RGB PNG; false when the file cannot be written.
  bool SavePng(const std::string& posix_path) const;

 private:
  Surface() = default;
  struct FreePixels {
    void operator()(BYTE* pixels) const { std::free(pixels); }
  };
  // From calloc: the pages of a large surface come zeroed from the system
  // and are touched only where something is drawn, which for a mostly blank
  // page or a window's scratch bitmap is a small part of it.
  std::unique_ptr<BYTE, FreePixels> own_;
  BYTE* scan0_ = nullptr;
  LONG delta_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  int bpp_ = 0;
  std::vector<COLORREF> palette_;
  Masks masks_{};
  ULONG uniq_ = 0;
  bool monochrome_device_ = false;
};

// The default palettes of the small depths: black and white at 1 bpp, the 16
// VGA colours at 4 bpp, a 6x6x6 colour cube followed by greys at 8 bpp.
std::vector<COLORREF> DefaultPalette(int bpp);

}  // namespace qvplat::gdi
