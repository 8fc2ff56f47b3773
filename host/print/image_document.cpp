#include "host/print/image_document.h"

#include <algorithm>
#include <cmath>

#include "host/print/gdi_guards.h"

namespace qvhost {

namespace {

constexpr LONG kBandRows = 256;

}  // namespace

RECT ImageDocument::FitInto(SIZE area, LONG width, LONG height) {
  if (area.cx <= 0 || area.cy <= 0 || width <= 0 || height <= 0) return {0, 0, 0, 0};
  const double scale = std::min(static_cast<double>(area.cx) / width, static_cast<double>(area.cy) / height);
  const LONG cx = std::clamp<LONG>(static_cast<LONG>(std::lround(width * scale)), 1, area.cx);
  const LONG cy = std::clamp<LONG>(static_cast<LONG>(std::lround(height * scale)), 1, area.cy);
  const LONG left = (area.cx - cx) / 2, top = (area.cy - cy) / 2;
  return {left, top, left + cx, top + cy};
}

bool ImageDocument::DrawPage(HDC dc, int page) const {
  if (page != 0) return false;
  const SavedDc saved(dc);
  SetMapMode(dc, MM_TEXT);
  SetStretchBltMode(dc, COLORONCOLOR);
  const RECT to = FitInto({GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)}, image_.Width(), image_.Height());
  // In bands of rows, so that neither the engine nor the driver holds a
  // copy of the whole picture at once.
  const LONG height = image_.Height();
  const LONG place = to.bottom - to.top;
  bool ok = true;
  for (LONG first = 0; ok && first < height; first += kBandRows) {
    const LONG last = std::min(height, first + kBandRows);
    const LONG top = to.top + LONG(LONGLONG(first) * place / height);
    const LONG bottom = to.top + LONG(LONGLONG(last) * place / height);
    ok = StretchDibRows(dc, {to.left, top, to.right, bottom}, image_, first, last);
  }
  return ok;
}

}  // namespace qvhost
