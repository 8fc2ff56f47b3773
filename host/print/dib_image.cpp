// A picture in the form StretchDIBits takes.
#include "host/print/dib_image.h"

#include <vector>

#include "host/print/gdi_guards.h"

namespace qvhost {

bool StretchDibImage(HDC dc, const RECT& to, const DibImage& image) {
  return StretchDibRows(dc, to, image, 0, image.Height());
}

bool StretchDibRows(HDC dc, const RECT& to, const DibImage& image, LONG first, LONG last) {
  if (first < 0 || last > image.Height() || first >= last) return false;
  // The rows' own picture: the same header and palette with their height,
  // over the rows where they lie (from the bottom in a bottom-up picture).
  std::vector<BYTE> info = image.info;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  const bool bottomUp = header->biHeight > 0;
  const LONG rows = last - first;
  header->biHeight = bottomUp ? rows : -rows;
  const size_t stride = DibRowBytes(image.Width(), header->biBitCount);
  const size_t start = size_t(bottomUp ? image.Height() - last : first) * stride;
  return GdiSucceeded(StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, image.Width(),
                                    rows, image.bits.data() + start, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                    DIB_RGB_COLORS, SRCCOPY));
}

}  // namespace qvhost
