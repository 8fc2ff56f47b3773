#include "host/print/image_document.h"

#include <algorithm>
#include <cmath>

#include "host/print/gdi_guards.h"

namespace qvhost {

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
  return StretchDibImage(
      dc, FitInto({GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)}, image_.Width(), image_.Height()), image_);
}

}  // namespace qvhost
