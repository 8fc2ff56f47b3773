// How a surface or palette stores colours: palette indices, bit fields, or
// direct RGB with red (PAL_RGB) or blue (PAL_BGR) in the low byte. Engine
// palettes, colour translation and solid brushes all convert through it.
#pragma once

#include <vector>

#include <win/winddi.h>

#include "ddi/live_objects.h"

namespace qvplat::gdi {
class Surface;
}

namespace qvplat::ddi {

struct ColorFormat {
  ULONG mode = PAL_BGR;
  // PAL_INDEXED: the colours, red in the low byte (as COLORREF).
  std::vector<ULONG> colors;
  // PAL_BITFIELDS
  FLONG red = 0;
  FLONG green = 0;
  FLONG blue = 0;

  static ColorFormat Of(const gdi::Surface& surface);
  COLORREF ToColor(ULONG value) const;
  // The nearest value for the colour (the nearest entry of an indexed palette).
  ULONG FromColor(COLORREF color) const;
  bool operator==(const ColorFormat&) const = default;
};

// An engine palette (EngCreatePalette); its handle is the object's address.
class EnginePalette {
 public:
  explicit EnginePalette(ColorFormat format) : format_(std::move(format)) {}
  static EnginePalette* FromHandle(HPALETTE palette) {
    return LiveObjects<EnginePalette>::Find(reinterpret_cast<EnginePalette*>(palette));
  }
  HPALETTE Handle() { return reinterpret_cast<HPALETTE>(this); }
  const ColorFormat& Format() const { return format_; }

 private:
  ColorFormat format_;
  LiveRegistration<EnginePalette> live_{this};
};

}  // namespace qvplat::ddi
