// A memory DC over a DIB section, freed with the test.
#pragma once

#include <win/wingdiapi.h>

#include <vector>

namespace qvtest {

// Sets up a DIB section in a memory DC, so that tests can draw with GDI and read the pixels
// straight from memory. DibDc gets its header from MakeDibInfo, and the pixel pointer is good only
// while the DibDc lives.
struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

inline DibInfo MakeDibInfo(LONG width, LONG height, WORD bpp, const std::vector<RGBQUAD>& colors = {}) {
  DibInfo info{};
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),          width, height, 1, bpp, BI_RGB, 0, 0, 0,
                                 static_cast<DWORD>(colors.size()), 0};
  // The table holds 256 entries, so a longer palette must not be passed.
  for (size_t i = 0; i < colors.size(); ++i) info.colors[i] = colors[i];
  return info;
}

class DibDc {
 public:
  // `height` negative for a top-down DIB, as in the header.
  DibDc(LONG width, LONG height, WORD bpp, const std::vector<RGBQUAD>& colors = {}) {
    const DibInfo info = MakeDibInfo(width, height, bpp, colors);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  ~DibDc() {
    // A bitmap cannot be deleted while it is selected into a DC, so the former one goes back in
    // first.
    if (old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibDc(const DibDc&) = delete;
  DibDc& operator=(const DibDc&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  BYTE* bits() const { return static_cast<BYTE*>(bits_); }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace qvtest
