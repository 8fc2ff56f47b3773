// How a surface or palette stores colours.
#include "ddi/color_format.h"

#include <bit>
#include <limits>

#include "gdi/surface.h"

namespace qvplat::ddi {
namespace {

// The field's value scaled to 8 bits, and back.
BYTE FromField(ULONG value, FLONG mask) {
  // A zero mask has no lowest set bit to shift by, and its maximum of 0 would be a divisor below.
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const ULONG max = mask >> shift;
  // The division rounds down: with mask 0x1F the value 16 gives 16 * 255 / 31 = 131.
  return static_cast<BYTE>(((value & mask) >> shift) * 255 / max);
}

ULONG ToField(BYTE value, FLONG mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const ULONG max = mask >> shift;
  // Adding 127 rounds to the nearest step, so 131 from the example in FromField gives (131 * 31 +
  // 127) / 255 = 16 again.
  return ((value * max + 127) / 255) << shift;
}

// The swap is its own inverse, so ToColor and FromColor share it. The top byte is dropped.
COLORREF SwapRedBlue(ULONG value) { return RGB(GetBValue(value), GetGValue(value), GetRValue(value)); }

}  // namespace

ColorFormat ColorFormat::Of(const gdi::Surface& surface) {
  ColorFormat format;
  if (surface.Bpp() <= 8) {
    format.mode = PAL_INDEXED;
    format.colors.assign(surface.Palette().begin(), surface.Palette().end());
  } else if (surface.Bpp() == 24) {
    format.mode = PAL_BGR;
  } else {
    format.mode = PAL_BITFIELDS;
    format.red = surface.ColorMasks().red;
    format.green = surface.ColorMasks().green;
    format.blue = surface.ColorMasks().blue;
  }
  return format;
}

COLORREF ColorFormat::ToColor(ULONG value) const {
  switch (mode) {
    // An index past the palette reads as black, and the mask strips the byte above the colour.
    case PAL_INDEXED: return value < colors.size() ? colors[value] & 0xFFFFFF : 0;
    case PAL_BITFIELDS: return RGB(FromField(value, red), FromField(value, green), FromField(value, blue));
    case PAL_RGB: return value & 0xFFFFFF;
    default: return SwapRedBlue(value);
  }
}

ULONG ColorFormat::FromColor(COLORREF color) const {
  switch (mode) {
    case PAL_INDEXED: {
      ULONG best = 0;
      int best_distance = std::numeric_limits<int>::max();
      for (ULONG i = 0; i < colors.size(); ++i) {
        const int dr = GetRValue(colors[i]) - GetRValue(color);
        const int dg = GetGValue(colors[i]) - GetGValue(color);
        const int db = GetBValue(colors[i]) - GetBValue(color);
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equal matches, and an empty palette
        // leaves 0. A distance is at most 3 * 255 * 255 = 195075, well inside an int.
        if (distance < best_distance) best = i, best_distance = distance;
      }
      return best;
    }
    case PAL_BITFIELDS:
      return ToField(GetRValue(color), red) | ToField(GetGValue(color), green) | ToField(GetBValue(color), blue);
    case PAL_RGB: return color & 0xFFFFFF;
    default: return SwapRedBlue(color);
  }
}

}  // namespace qvplat::ddi

// ---- The services ------------------------------------------------------------

using qvplat::ddi::ColorFormat;
using qvplat::ddi::EnginePalette;

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue) {
  ColorFormat format;
  format.mode = iMode;
  switch (iMode) {
    case PAL_INDEXED:
      // A count without an array is refused, while a count of zero makes an empty palette.
      if (cColors && !pulColors) return nullptr;
      format.colors.assign(pulColors, pulColors + cColors);
      break;
    case PAL_BITFIELDS:
      if (!flRed || !flGreen || !flBlue) return nullptr;
      format.red = flRed, format.green = flGreen, format.blue = flBlue;
      break;
    case PAL_RGB:
    case PAL_BGR:
    case PAL_CMYK: break;
    default: return nullptr;
  }
  // Nothing here keeps the pointer besides the handle, so the palette lives until EngDeletePalette
  // frees it.
  return (new EnginePalette(std::move(format)))->Handle();
}

BOOL EngDeletePalette(HPALETTE hpal) {
  EnginePalette* palette = EnginePalette::FromHandle(hpal);
  if (!palette) return FALSE;
  delete palette;
  return TRUE;
}
