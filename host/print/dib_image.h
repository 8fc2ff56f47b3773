// A picture in the form StretchDIBits takes: the BITMAPINFO bytes (a
// 40-byte header, the colour masks of a BI_BITFIELDS picture, the palette of
// an indexed one) and the packed rows they describe.
#pragma once

#include <vector>

#include <win/wingdiapi.h>

namespace qvhost {

struct DibImage {
  std::vector<BYTE> info;
  std::vector<BYTE> bits;

  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  LONG Width() const { return Info()->bmiHeader.biWidth; }
  LONG Height() const {
    const LONG rows = Info()->bmiHeader.biHeight;
    return rows < 0 ? -rows : rows;
  }
};

// The bytes of one packed row: whole 32-bit words.
constexpr size_t DibRowBytes(LONG width, WORD bpp) { return (static_cast<size_t>(width) * bpp + 31) / 32 * 4; }

// Draws the whole picture stretched onto the rectangle of the DC; false
// when the DC refuses it.
bool StretchDibImage(HDC dc, const RECT& to, const DibImage& image);
// Draws the rows [first, last) of the picture (counted from its top)
// stretched onto the rectangle; false for rows it does not hold or when
// the DC refuses them.
bool StretchDibRows(HDC dc, const RECT& to, const DibImage& image, LONG first, LONG last);

// The largest picture the print command takes (bytes of pixels), far above
// any page's worth, so a crafted size cannot claim the memory.
constexpr size_t kMaxDibImageBytes = size_t{256} << 20;

}  // namespace qvhost
