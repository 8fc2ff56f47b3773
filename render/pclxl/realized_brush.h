// The realised brush: what the driver keeps of an engine brush that is not
// a plain colour (its hatch style, colour table and pattern rows, top row
// first), the built-in hatch cells, and the scale pattern cells are laid on
// the page at.
//
// RealizeBrushCore answers BOOL to the engine; PatternRowBytes its value.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

BOOL RealizeBrushCore(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* translate,
                      ULONG hatch);

inline constexpr DWORD kHatchStyleCount = 6;
inline constexpr LONG kHatchCellSize = 16;
inline constexpr DWORD kHatchRowBytes = 4;
// Dots per inch of the pattern space a brush is realized in.
inline constexpr LONG kPatternUnits = 1200;

// Followed by the pattern rows (each padded to 4 bytes) and the colour
// table at `colorTableOffset`.
struct RealizedBrush {
  LONG patternWidth;
  LONG patternHeight;
  DWORD patternFormat;  // BMF_1BPP, BMF_4BPP, BMF_8BPP or BMF_24BPP
  DWORD patternFlags;
  DWORD colorCount;
  DWORD colorTableOffset;
  DWORD hatchStyle;  // 0 to 5 a hatch, 6 or more a pattern

  BYTE* Bits() { return reinterpret_cast<BYTE*>(this + 1); }
  const ULONG* ColorTable() const {
    return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(this) + colorTableOffset);
  }
};

// The 16 x 16 one-bit cell of a hatch style (0 bits are the lines), rows
// 4 bytes apart.
const BYTE* HatchCell(DWORD style);

// The pattern rows' bytes of a stored format: ((width x bits + 31) / 32) x 4.
LONG PatternRowBytes(LONG width, DWORD format);

// The scale of a pattern cell's pixels: 1200 / resolution when device
// setting 386 is 1, else (1200 / setting 348) / (2 for the hatch cells),
// with the resolution standing for a setting 348 of 0.
WORD GetPatternScale(RenderContext& context, bool fullScale);

}  // namespace Qvpf
