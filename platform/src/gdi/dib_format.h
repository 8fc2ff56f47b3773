// The format a caller's BITMAPINFO announces, checked before any pixel is
// touched: a crafted header (absurd size, too many colours, an unknown
// compression, a stated image size shorter than its rows) is refused.
#pragma once

#include <memory>
#include <optional>

#include <win/wingdiapi.h>

#include "gdi/surface.h"

namespace qvplat::gdi {

struct DibFormat {
  LONG width = 0;
  // Rows; the header's sign gives the order.
  LONG height = 0;
  bool top_down = false;
  int bpp = 0;
  DWORD compression = BI_RGB;
  std::vector<COLORREF> palette;
  Surface::Masks masks{};
  bool has_masks = false;
  size_t row_bytes = 0;
  size_t image_bytes = 0;
};

// DIB_PAL_COLORS entries are indices into the default palette of the depth.
std::optional<DibFormat> ParseDib(const BITMAPINFO* info, UINT usage);
// A read view of `rows` scan lines of a caller's packed bits in the format;
// null when the view would be empty.
std::shared_ptr<Surface> WrapDibBits(const DibFormat& format, const void* bits, LONG rows);

}  // namespace qvplat::gdi
