// Packed DIBs as resources and files hold them (the header, its colour
// table or masks, then the rows; an icon's colour rows followed by its 1-bit
// mask), checked within their bytes before any field is trusted, and turned
// into 32-bit DIB sections.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <win/wingdiapi.h>

namespace qvplat::ui {

struct PackedDib {
  std::vector<BYTE> info;  // a BITMAPINFOHEADER with its colour table or masks
  const BYTE* bits = nullptr;
  const BYTE* mask = nullptr;  // an icon's AND mask, bottom-up; null when it has none
  LONG width = 0;
  LONG height = 0;  // the image's rows (an icon's header counts its mask rows too)
  int bpp = 0;
};

// Nullopt for bytes that are no well-formed uncompressed DIB (1 to 32 bits
// a pixel), for a colour table larger than the depth allows and for rows
// that run past the bytes. `bits_offset` is where the rows start when they
// do not follow the table (a file's own offset).
std::optional<PackedDib> ReadPackedDib(std::span<const BYTE> bytes, bool icon,
                                       std::optional<size_t> bits_offset = std::nullopt);

// A top-down 32-bit DIB section of the image. An icon's pixels carry its
// alpha (its own, or the mask's) and are premultiplied by it.
HBITMAP DibToBitmap(const PackedDib& dib, bool icon);

}  // namespace qvplat::ui
