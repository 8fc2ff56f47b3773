// The format a caller's BITMAPINFO announces, checked before any pixel is
// touched.
#include "gdi/dib_format.h"

#include <cstring>
#include <limits>

namespace qvplat::gdi {

namespace {

// The headers a DIB may start with: the classic one and its V4 and V5 growths.
constexpr DWORD kMinHeader = sizeof(BITMAPINFOHEADER);
constexpr DWORD kMaxHeader = 124;
constexpr size_t kMaxImageBytes = size_t{2} << 30;

bool DepthOk(WORD bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

}  // namespace

// Each check lets the next one rely on it: the depth is known to be good before it sizes a row,
// and the row size before it bounds the height. A refusal at any step gives nullopt, never a
// half-filled format.
std::optional<DibFormat> ParseDib(const BITMAPINFO* info, UINT usage) {
  if (!info || usage > DIB_PAL_COLORS) return std::nullopt;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < kMinHeader || h.biSize > kMaxHeader || h.biPlanes != 1 || !DepthOk(h.biBitCount)) return std::nullopt;
  // The lowest LONG has no positive counterpart, so negating it below for a top-down height would
  // overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return std::nullopt;
  const bool bitfields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(bitfields && (h.biBitCount == 16 || h.biBitCount == 32))) return std::nullopt;
  DibFormat format;
  format.width = h.biWidth;
  format.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  format.top_down = h.biHeight < 0;
  format.bpp = h.biBitCount;
  format.compression = h.biCompression;
  format.row_bytes = Surface::RowBytes(format.width, format.bpp);
  // Dividing the limit avoids the overflow that multiplying rows by row bytes could meet. A row
  // size of 0 is refused first, since it is the divisor.
  if (format.row_bytes == 0 || static_cast<size_t>(format.height) > kMaxImageBytes / format.row_bytes) {
    return std::nullopt;
  }
  format.image_bytes = format.row_bytes * format.height;
  if (h.biSizeImage != 0 && h.biSizeImage < format.image_bytes) return std::nullopt;
  const BYTE* after_header = reinterpret_cast<const BYTE*>(info) + h.biSize;
  if (bitfields) {
    // The masks sit right after the classic header, inside a V4/V5 header.
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const BYTE*>(info) + kMinHeader, sizeof(masks));
    // Each channel needs bits of its own: a zero mask, or two masks that share a bit, is refused.
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0 || (masks[0] & masks[1]) || (masks[1] & masks[2]) ||
        (masks[0] & masks[2])) {
      return std::nullopt;
    }
    format.masks = Surface::Masks{masks[0], masks[1], masks[2]};
    format.has_masks = true;
    if (h.biSize == kMinHeader) after_header += sizeof(masks);
  }
  if (format.bpp > 8) return format;
  const DWORD max_colors = DWORD{1} << format.bpp;
  if (h.biClrUsed > max_colors) return std::nullopt;
  // A count of 0 means the full table, so 4 bits per pixel reads 16 entries.
  const DWORD colors = h.biClrUsed ? h.biClrUsed : max_colors;
  const std::vector<COLORREF> defaults = DefaultPalette(format.bpp);
  for (DWORD i = 0; i < colors; ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index;
      std::memcpy(&index, after_header + 2 * i, 2);
      // The modulo keeps a caller's index inside the default palette, whatever its value.
      format.palette.push_back(defaults[index % defaults.size()]);
      continue;
    }
    RGBQUAD quad;
    std::memcpy(&quad, after_header + 4 * i, 4);
    format.palette.push_back(RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue));
  }
  return format;
}

std::shared_ptr<Surface> WrapDibBits(const DibFormat& format, const void* bits, LONG rows) {
  if (!bits || rows <= 0) return nullptr;
  auto* base = static_cast<BYTE*>(const_cast<void*>(bits));
  const LONG delta = static_cast<LONG>(format.row_bytes);
  // The view starts at the top row. Bottom-up bits hold that row last, so 3 rows of 8 bytes start
  // at base + 16 and step by -8.
  BYTE* scan0 = format.top_down ? base : base + format.row_bytes * (rows - 1);
  return Surface::Wrap(scan0, format.top_down ? delta : -delta, format.width, rows, format.bpp, format.palette,
                       format.has_masks ? &format.masks : nullptr);
}

}  // namespace qvplat::gdi
