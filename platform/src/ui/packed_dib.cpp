// Packed DIBs as resources and files hold them (the header, its colour table or
// masks, then the rows.
#include "ui/packed_dib.h"

#include <win/errhandlingapi.h>
#include <win/winerror.h>
#include <cstring>

namespace qvplat::ui {
namespace {

constexpr LONG kMaxSide = 16384;

size_t Stride(LONG width, int bpp) { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }

}  // namespace

std::optional<PackedDib> ReadPackedDib(std::span<const BYTE> bytes, bool icon, std::optional<size_t> bits_offset) {
  BITMAPINFOHEADER header{};
  if (bytes.size() < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes.data(), sizeof header);
  const int bpp = header.biBitCount;
  const bool depth_ok = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
  const bool masks = header.biCompression == BI_BITFIELDS;
  if (header.biSize < sizeof header || header.biSize > bytes.size() || header.biPlanes != 1 || !depth_ok ||
      (header.biCompression != BI_RGB && !(masks && (bpp == 16 || bpp == 32))) ||
      (masks && header.biSize != sizeof header && header.biSize < sizeof header + 3 * sizeof(DWORD)))
    return std::nullopt;
  // An icon's header counts its colour rows and its mask rows, bottom-up.
  const LONG rows = icon ? header.biHeight / 2 : (header.biHeight < 0 ? -header.biHeight : header.biHeight);
  if (header.biWidth < 1 || header.biWidth > kMaxSide || rows < 1 || rows > kMaxSide ||
      (icon && (header.biHeight < 0 || header.biHeight % 2)))
    return std::nullopt;
  const size_t most_colours = bpp <= 8 ? size_t{1} << bpp : 256;
  const size_t colours = header.biClrUsed ? header.biClrUsed : (bpp <= 8 ? most_colours : 0);
  if (colours > most_colours) return std::nullopt;
  // Masks stand after a plain header; later headers hold them within.
  const size_t mask_bytes = masks ? 3 * sizeof(DWORD) : 0;
  const size_t table_end = header.biSize + (header.biSize == sizeof header ? mask_bytes : 0) + colours * 4;
  const size_t start = bits_offset.value_or(table_end);
  const size_t colour_rows = Stride(header.biWidth, bpp) * rows;
  const size_t mask_rows = icon ? Stride(header.biWidth, 1) * rows : 0;
  if (table_end > bytes.size() || start > bytes.size() || bytes.size() - start < colour_rows) return std::nullopt;
  const bool has_mask = icon && bytes.size() - start - colour_rows >= mask_rows;
  // A 32-bit icon may do without a mask: its alpha says it all.
  if (icon && !has_mask && bpp != 32) return std::nullopt;

  PackedDib dib;
  dib.width = header.biWidth;
  dib.height = rows;
  dib.bpp = bpp;
  dib.bits = bytes.data() + start;
  dib.mask = has_mask ? dib.bits + colour_rows : nullptr;
  header.biSize = sizeof header;
  header.biHeight = icon ? rows : header.biHeight;
  header.biClrUsed = static_cast<DWORD>(colours);
  header.biSizeImage = 0;
  dib.info.resize(sizeof header + mask_bytes + colours * 4);
  std::memcpy(dib.info.data(), &header, sizeof header);
  // The masks sit at the same place in every header kind.
  std::memcpy(dib.info.data() + sizeof header, bytes.data() + sizeof header, mask_bytes);
  std::memcpy(dib.info.data() + sizeof header + mask_bytes, bytes.data() + table_end - colours * 4, colours * 4);
  return dib;
}

HBITMAP DibToBitmap(const PackedDib& dib, bool icon) {
  BITMAPINFO target{};
  target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  target.bmiHeader.biWidth = dib.width;
  target.bmiHeader.biHeight = -dib.height;
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 32;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!bitmap) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.info.data());
  if (SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(dib.height), dib.bits, info, DIB_RGB_COLORS) != dib.height) {
    // The rows cannot be read as their header describes them: the image
    // is malformed, whatever the transfer itself reported.
    DeleteObject(bitmap);
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  if (!icon) return bitmap;
  auto* out = static_cast<BYTE*>(pixels);
  const size_t colour_stride = Stride(dib.width, dib.bpp);
  const size_t mask_stride = Stride(dib.width, 1);
  bool own_alpha = false;
  for (LONG y = 0; dib.bpp == 32 && y < dib.height && !own_alpha; ++y)
    for (LONG x = 0; x < dib.width && !own_alpha; ++x) own_alpha = dib.bits[y * colour_stride + x * 4 + 3] != 0;
  for (LONG y = 0; y < dib.height; ++y) {
    const LONG source_row = dib.height - 1 - y;  // icons are stored bottom-up
    for (LONG x = 0; x < dib.width; ++x) {
      BYTE* pixel = out + (static_cast<size_t>(y) * dib.width + x) * 4;
      BYTE alpha = 255;
      if (own_alpha)
        alpha = dib.bits[source_row * colour_stride + x * 4 + 3];
      else if (dib.mask && (dib.mask[source_row * mask_stride + x / 8] >> (7 - x % 8)) & 1)
        alpha = 0;
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>(pixel[c] * alpha / 255);
      pixel[3] = alpha;
    }
  }
  return bitmap;
}

}  // namespace qvplat::ui
