// The realised brush.
#include "render/pclxl/realized_brush.h"

#include <algorithm>
#include <cstring>

#include "render/context/render_context.h"

namespace Qvpf {

namespace {

// Builds the single block the engine keeps for a brush that is not a plain colour, and supplies
// the hatch cells and the cell scale that go with it. RealizeBrushCore checks its input, sizes one
// allocation and fills it in order: header, pattern rows, colour table. StoredFormatOf settles how
// source pixels are kept, and both the sizing and the row copy follow it, so the two must change
// together. A hatch brush stores its style number and no rows; its cell comes from a table shared
// by the whole process.
constexpr DeviceSettingId kDevicePatternScaleSetting = 386;

// Rows 0 to 15 of each cell as 16-bit values.
constexpr WORD kHatchRows[kHatchStyleCount][kHatchCellSize] = {
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
     0xFFFF, 0xFFFF},
    {0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F,
     0xFE7F, 0xFE7F},
    {0x3FFF, 0x9FFF, 0xCFFF, 0xE7FF, 0xF3FF, 0xF9FF, 0xFCFF, 0xFE7F, 0xFF3F, 0xFF9F, 0xFFCF, 0xFFE7, 0xFFF3, 0xFFF9,
     0xFFFC, 0x7FFE},
    {0x7FFE, 0xFFFC, 0xFFF9, 0xFFF3, 0xFFE7, 0xFFCF, 0xFF9F, 0xFF3F, 0xFE7F, 0xFCFF, 0xF9FF, 0xF3FF, 0xE7FF, 0xCFFF,
     0x9FFF, 0x3FFF},
    {0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0x0000, 0x0000, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F, 0xFE7F,
     0xFE7F, 0xFE7F},
    {0x3FFE, 0x9FFC, 0xCFF9, 0xE7F3, 0xF3E7, 0xF9CF, 0xFC9F, 0xFE3F, 0xFE3F, 0xFC9F, 0xF9CF, 0xF3E7, 0xE7F3, 0xCFF9,
     0x9FFC, 0x3FFE},
};

struct HatchCells {
  BYTE cells[kHatchStyleCount][kHatchCellSize * kHatchRowBytes];
};

// The function-local static is built on the first call and shared afterwards, so the pointers
// HatchCell returns stay valid and must not be freed.
const HatchCells& Cells() {
  static const HatchCells built = [] {
    HatchCells cells{};
    for (DWORD style = 0; style < kHatchStyleCount; ++style)
      for (LONG row = 0; row < kHatchCellSize; ++row) {
        BYTE* bytes = cells.cells[style] + row * kHatchRowBytes;
        // The high byte goes first because the leftmost pixel is the most significant bit: 0xFE7F
        // becomes FE 7F, which puts the line on pixels 7 and 8.
        bytes[0] = BYTE(kHatchRows[style][row] >> 8);
        bytes[1] = BYTE(kHatchRows[style][row]);
        // Padding up to the 4-byte row; it is set to ones because zero bits would read as line
        // pixels.
        bytes[2] = bytes[3] = 0xFF;
      }
    return cells;
  }();
  return built;
}

// The stored format and its bits a pixel of a pattern surface's format;
// 0 for one that cannot be stored.
struct StoredFormat {
  DWORD format;
  LONG bits;
};
// Indexed formats are kept as they are, while 16, 24 and 32-bit pixels all become three bytes.
// Zero bits marks a format that RealizeBrushCore refuses for a pattern.
StoredFormat StoredFormatOf(ULONG surfaceFormat) {
  switch (surfaceFormat) {
    case BMF_1BPP: return {BMF_1BPP, 1};
    case BMF_4BPP: return {BMF_4BPP, 4};
    case BMF_8BPP: return {BMF_8BPP, 8};
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: return {BMF_24BPP, 24};
    default: return {0, 0};
  }
}

// The pixel's colour as three bytes low, middle, high.
void StoreDirectPixel(const BYTE* source, ULONG surfaceFormat, XLATEOBJ* translate, BYTE* out) {
  ULONG value = 0;
  if (surfaceFormat == BMF_16BPP) {
    value = XLATEOBJ_iXlate(translate, ULONG(source[0]) | ULONG(source[1]) << 8);
  } else if (surfaceFormat == BMF_32BPP) {
    ULONG raw = 0;
    std::memcpy(&raw, source, sizeof raw);
    value = XLATEOBJ_iXlate(translate, raw);
  } else {
    value = ULONG(source[0]) | ULONG(source[1]) << 8 | ULONG(source[2]) << 16;
  }
  // Low byte first, so a value of 0x00112233 is stored as 33 22 11.
  out[0] = BYTE(value), out[1] = BYTE(value >> 8), out[2] = BYTE(value >> 16);
}

void StorePatternRows(RealizedBrush& brush, SURFOBJ& pattern, XLATEOBJ* translate) {
  const LONG rowBytes = PatternRowBytes(brush.patternWidth, brush.patternFormat);
  const LONG pixelBytes = pattern.iBitmapFormat == BMF_16BPP ? 2 : pattern.iBitmapFormat == BMF_32BPP ? 4 : 3;
  for (LONG y = 0; y < brush.patternHeight; ++y) {
    // lDelta is negative for a bottom-up surface, and pvScan0 is its top row, so this walk gives
    // the top row first in both cases.
    const BYTE* source = static_cast<const BYTE*>(pattern.pvScan0) + LONGLONG(y) * pattern.lDelta;
    BYTE* row = brush.Bits() + LONGLONG(y) * rowBytes;
    if (brush.patternFormat != BMF_24BPP) {
      // Indices are copied untranslated, padding included; their colours are found through the
      // colour table stored behind the rows.
      std::memcpy(row, source, size_t(rowBytes));
      continue;
    }
    for (LONG x = 0; x < brush.patternWidth; ++x)
      StoreDirectPixel(source + x * pixelBytes, pattern.iBitmapFormat, translate, row + x * 3);
  }
}

}  // namespace

const BYTE* HatchCell(DWORD style) { return style < kHatchStyleCount ? Cells().cells[style] : nullptr; }

// Three pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives 12 bytes. A format that cannot
// be stored has 0 bits and gives 0.
LONG PatternRowBytes(LONG width, DWORD format) {
  const LONG bits = StoredFormatOf(format).bits;
  return (width * bits + 31) / 32 * 4;
}

WORD GetPatternScale(RenderContext& context, bool fullScale) {
  // A device data file without the resolutions gives scale 1, not a
  // division by zero.
  const LONG resolution = LONG(ReadDeviceSetting(context, kResolutionSetting, kTypeWord));
  if (ReadDeviceSetting(context, kDevicePatternScaleSetting, kTypeWord) == 1)
    return WORD(resolution > 0 ? kPatternUnits / resolution : 1);
  // Without a pattern resolution the cells are laid at the device's own,
  // a pattern pixel on a device pixel as the application drew it; scale 1
  // would print every pattern at 600 dpi at half its size.
  LONG patternResolution = LONG(ReadDeviceSetting(context, kPatternResolutionSetting, kTypeWord));
  if (patternResolution <= 0) patternResolution = resolution;
  // A pattern resolution of 300 gives 4, or 2 for the hatch cells. At 1200 the scale is 1, which
  // halves to 0 and is raised to 1 below.
  const LONG scale = patternResolution > 0 ? kPatternUnits / patternResolution : 1;
  // A cell is never scaled to nothing.
  return WORD(std::max<LONG>(fullScale ? scale : scale / 2, 1));
}

BOOL RealizeBrushCore(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* translate, ULONG hatch) {
  if (!brush || !target || !pattern || !translate || !IsValidRenderContext(ContextOfSurface(target))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool patterned = hatch >= kHatchStyleCount;
  const StoredFormat stored = StoredFormatOf(pattern->iBitmapFormat);
  if (patterned &&
      (stored.format == 0 || !pattern->pvScan0 || pattern->sizlBitmap.cx <= 0 || pattern->sizlBitmap.cy <= 0))
    return FALSE;
  const LONG width = patterned ? pattern->sizlBitmap.cx : 0;
  const LONG height = patterned ? pattern->sizlBitmap.cy : 0;
  // Must equal PatternRowBytes times the height, since StorePatternRows fills the rows by that
  // stride: 10 x 8 pixels of 24 bits take 32 * 8 = 256 bytes.
  const ULONG bitsSize = patterned ? ULONG((width * stored.bits + 31) / 32 * 4 * height) : 0;
  const ULONG colorCount = (translate->flXlate & XO_TABLE) && translate->pulXlate ? translate->cEntries : 0;
  // Header and padded rows are both multiples of 4 bytes, which keeps the ULONG colour table
  // aligned.
  const ULONG tableOffset = ULONG(sizeof(RealizedBrush)) + bitsSize;
  auto* realized =
      static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(brush, tableOffset + colorCount * ULONG(sizeof(ULONG))));
  if (!realized) return FALSE;
  // Clears the header and rows; a hatch brush therefore keeps a pattern width, height and format
  // of 0.
  std::memset(realized, 0, tableOffset);
  realized->hatchStyle = hatch;
  realized->colorCount = colorCount;
  realized->colorTableOffset = tableOffset;
  if (colorCount)
    std::memcpy(reinterpret_cast<BYTE*>(realized) + tableOffset, translate->pulXlate, colorCount * sizeof(ULONG));
  if (patterned) {
    realized->patternWidth = width;
    realized->patternHeight = height;
    realized->patternFormat = stored.format;
    realized->patternFlags = pattern->fjBitmap | BMF_TOPDOWN;
    // Comes after the size and format are set, because the rows are laid out from those fields.
    StorePatternRows(*realized, *pattern, translate);
  }
  brush->pvRbrush = realized;
  return TRUE;
}

}  // namespace Qvpf
