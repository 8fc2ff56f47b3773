// The pen or brush of the printer made to match an engine brush and raster
// operation.
#include "render/pclxl/paint_source.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/context/render_context.h"
#include "render/context/repeat_drawing.h"
#include "render/pclxl/color_processing.h"
#include "render/pclxl/drawing_checks.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/raster_image.h"
#include "render/pclxl/realized_brush.h"

namespace Qvpf {

namespace {

// The high byte of a ROP4 acts where the mask or pattern is background; 0xAA there leaves the
// destination as it is, so such a pattern is drawn see-through.
constexpr BYTE kTransparentBackground = 0xAA;
constexpr BYTE kPenFallbackRop = 0xF0;
// These four operations use only pattern and destination, no source: and, destination, pattern,
// or. PenRop sends any other operation as 0xF0, plain pattern, when the kind is the pen alone.
constexpr BYTE kPenRops[] = {0xA0, 0xAA, 0xF0, 0xFA};
constexpr BYTE kWhiteRgbBytes[3] = {255, 255, 255};
constexpr BYTE kNearWhite = 254;
constexpr int kMaxPaletteEntries = 256;
constexpr LONG kAlphaCell = 8;

struct Triple {
  BYTE bytes[3];
};

// Splits a colour lowest byte first, which here is blue, then green, then red; the top byte is
// dropped. The conversion and palette code below relies on this order.
Triple LowBytes(ULONG colour) { return {{BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16)}}; }

bool SameColour(ULONG a, ULONG b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

BYTE PenRop(BYTE rop3, BYTE kind) {
  if (kind != kSelectPen) return rop3;
  return std::find(std::begin(kPenRops), std::end(kPenRops), rop3) != std::end(kPenRops) ? rop3 : kPenFallbackRop;
}

// The source mode is not sent when the pattern mode fails. Answers 0 or -1 like the Emit
// functions, unlike the Select functions, which answer 1 or 0.
int SetModes(RenderContext* context, BYTE mode) {
  return EmitSetPaintTxMode(context, mode) == 0 && EmitSetSourceTxMode(context, mode) == 0 ? 0 : -1;
}

// Keeps the low 16 bits, so an origin beyond the SHORT range wraps: 70000 becomes 4464.
SHORT Coordinate16(LONG value) { return SHORT(value); }

// Runs `select` for the pen, then for the brush, when the kind is both.
template <typename Select>
int ForEachKind(BYTE kind, Select select) {
  if (kind != kSelectBoth) return select(kind);
  // Both results are taken before they are combined, so the brush is still selected when the pen
  // fails; the answer is then 0.
  const int pen = select(BYTE(kSelectPen));
  const int brush = select(BYTE(kSelectBrush));
  return pen && brush;
}

WORD PatternSide(RenderContext& context, LONG pixels, WORD scale) {
  const LONG resolution = LONG(ReadDeviceSetting(context, kResolutionSetting, kTypeWord));
  // Multiplies before dividing so that the fraction is lost only once, at the end. The product
  // must fit a LONG and the quotient a WORD.
  return WORD(resolution * pixels * scale / kPatternUnits);
}

// True when every valid bit of every row equals the first bit; `first`
// gets that bit.
bool IsUniform(const BYTE* bits, LONG width, LONG height, bool& first) {
  // An empty pattern leaves `first` false and skips the loop, so it counts as uniform and is
  // painted as colour 0.
  first = height > 0 && width > 0 && bits && (bits[0] & 0x80) != 0;
  // Rows are padded to 32 bits: width 8 gives 39 / 32 * 4 = 4 bytes, width 33 gives 64 / 32 * 4 =
  // 8.
  const LONG stride = (width + 31) / 32 * 4;
  const LONG fullBytes = width / 8;
  const int restBits = int(width % 8);
  const BYTE all = first ? 0xFF : 0x00;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = bits + LONGLONG(y) * stride;
    for (LONG x = 0; x < fullBytes; ++x)
      if (row[x] != all) return false;
    if (restBits) {
      // Compares just the valid bits of a partly used byte, so padding can't make a uniform
      // pattern look mixed. Width 10 leaves 2 bits and the mask 0xC0.
      const BYTE mask = BYTE(0xFF << (8 - restBits));
      if ((row[fullBytes] & mask) != (all & mask)) return false;
    }
  }
  return true;
}

int EmitNullPaint(RenderContext* context, BYTE kind) {
  return kind == kSelectBrush ? EmitSetNullBrush(context) : EmitSetNullPen(context);
}

int EmitPattern(RenderContext* context, BYTE kind, const RasterPatternSource& pattern) {
  return kind == kSelectBrush ? SetBrushPattern(context, pattern) : SetPenPattern(context, pattern);
}

POINTL OriginOr(const POINTL* origin) { return origin ? *origin : POINTL{0, 0}; }

// The converted colours as a palette of the pattern: RGB triples written
// red, green, blue, or grey bytes. The colour space, or 0 on failure.
BYTE ConvertPalette(RenderContext* context, const std::vector<BYTE>& colours, DWORD entries, std::vector<BYTE>& out) {
  // Sized for three bytes per entry, the most a conversion writes; a grey result uses just the
  // first `entries` bytes. `colours` must hold entries * 3 bytes.
  std::vector<BYTE> converted(colours.size());
  const int result = ConvertPaintColours(context, colours.data(), LONG(entries), 1, converted.data());
  if (result == kConvertedRgb) {
    out.resize(entries * 3);
    // Input triples run blue, green, red, so each is reversed: {1, 2, 3} is stored as {3, 2, 1}.
    for (DWORD i = 0; i < entries; ++i)
      for (int k = 0; k < 3; ++k) out[i * 3 + k] = converted[i * 3 + 2 - k];
    return kColorSpaceRgb;
  }
  if (result == kConvertedGray) {
    out.assign(converted.begin(), converted.begin() + entries);
    return kColorSpaceGray;
  }
  return 0;
}

// The pattern's cells sized for the page and made the pen's or brush's
// source. Its write is not reported: the selection stands once reached.
struct PatternCells {
  BYTE colorSpace;
  const std::vector<BYTE>* palette;  // none for direct pixels
  BYTE colorMapping;
  BYTE colorDepth;
  LONG width;
  LONG height;
  bool fullScale;
  // Must agree with how `data` is laid out: 4 for rows kept with their 32-bit padding, 1 for rows
  // packed end to end. `dataLength` counts any padding too.
  BYTE padBytesMultiple;
  DWORD dataLength;
  const BYTE* data;
};

// The cells only borrow the palette and pixel data, so the caller's vectors must live until this
// returns.
int SendPattern(RenderContext* context, BYTE kind, const POINTL* origin, const PatternCells& cells) {
  const WORD scale = GetPatternScale(*context, cells.fullScale);
  const POINTL at = OriginOr(origin);
  const RasterPatternSource pattern{cells.colorSpace,
                                    BYTE(cells.palette ? kPaletteDepth8 : 0),
                                    SHORT(cells.palette ? cells.palette->size() : 0),
                                    cells.palette ? cells.palette->data() : nullptr,
                                    cells.colorMapping,
                                    cells.colorDepth,
                                    WORD(cells.width),
                                    WORD(cells.height),
                                    PatternSide(*context, cells.width, scale),
                                    PatternSide(*context, cells.height, scale),
                                    cells.padBytesMultiple,
                                    cells.dataLength,
                                    cells.data,
                                    Coordinate16(at.x),
                                    Coordinate16(at.y)};
  EmitPattern(context, kind, pattern);
  return 1;
}

// Paints one kind, pen or brush, from a 1-bit pattern: clear bits take colour 0 and set bits
// colour 1, or nothing in transparent mode. Cases that come out as one flat colour are sent as a
// solid colour instead of a pattern. Answers 1 on success, 0 on failure.
int SelectOneMonoPattern(RenderContext* context, BYTE kind, int mode, ULONG colour0, ULONG colour1,
                         const POINTL* origin, LONG width, LONG height, const BYTE* bits, int scaleFlag) {
  if (mode == kPatternOpaque && SameColour(colour0, colour1)) {
    SetModes(context, 0);
    return SelectSolidColour(context, colour0, kind);
  }
  bool first = false;
  if (IsUniform(bits, width, height, first)) {
    SetModes(context, 0);
    if (mode == kPatternOpaque) return SelectSolidColour(context, first ? colour1 : colour0, kind);
    // All bits set in transparent mode means nothing is visible, so the null pen or brush is
    // chosen. The comparison turns the Emit answer, 0 for success, into this function's 1.
    return first ? EmitNullPaint(context, kind) == 0 : SelectSolidColour(context, colour0, kind);
  }
  const bool transparent = mode == kPatternTransparent;
  SetModes(context, transparent ? 1 : 0);
  const Triple c0 = LowBytes(colour0), c1 = LowBytes(colour1);
  std::vector<BYTE> colours(c0.bytes, c0.bytes + 3);
  // Transparent mode converts colour 0 alone; colour 1 plays no part, since white is appended as
  // index 1 after conversion.
  if (!transparent) colours.insert(colours.end(), c1.bytes, c1.bytes + 3);
  std::vector<BYTE> palette;
  const BYTE space = ConvertPalette(context, colours, transparent ? 1 : 2, palette);
  if (space == 0) return 0;
  if (transparent) {
    // Index 1 is the see-through white; index 0 must stay visible.
    if (space == kColorSpaceRgb) {
      // With transparency on, a white index 0 would vanish along with index 1, so it is lowered to
      // 254 in each component, which looks the same but still paints.
      if (std::equal(palette.begin(), palette.end(), kWhiteRgbBytes))
        std::fill(palette.begin(), palette.end(), kNearWhite);
      palette.insert(palette.end(), kWhiteRgbBytes, kWhiteRgbBytes + 3);
    } else {
      if (palette[0] == 255) palette[0] = kNearWhite;
      palette.push_back(255);
    }
  }
  // The length counts padded rows: an 8 by 8 cell is 8 * 1 * 4 = 32 bytes. A scaleFlag of 1, used
  // for hatches, turns full scale off.
  return SendPattern(context, kind, origin,
                     {space, &palette, kColorMappingIndexed, 0, width, height, scaleFlag != 1, 4,
                      DWORD(height * ((width + 31) / 32) * 4), bits});
}

bool AllPixelsEqual(RealizedBrush& brush, LONG rowBytes) {
  const BYTE* first = brush.Bits();
  for (LONG y = 0; y < brush.patternHeight; ++y)
    for (LONG x = 0; x < brush.patternWidth; ++x)
      if (std::memcmp(brush.Bits() + LONGLONG(y) * rowBytes + x * 3, first, 3) != 0) return false;
  return true;
}

// The inverse of LowBytes: pixel bytes 0x10, 0x20, 0x30 give 0x302010, so a flat pattern can go
// through SelectSolidColour with its byte order intact.
ULONG PixelValue(const BYTE* pixel) { return ULONG(pixel[0]) | ULONG(pixel[1]) << 8 | ULONG(pixel[2]) << 16; }

int SelectDirectPattern(RenderContext* context, BYTE kind, const POINTL* origin, RealizedBrush& brush) {
  const LONG width = brush.patternWidth, height = brush.patternHeight;
  const LONG rowBytes = PatternRowBytes(width, BMF_24BPP);
  if (AllPixelsEqual(brush, rowBytes)) return SelectSolidColour(context, PixelValue(brush.Bits()), kind);
  // ConvertPaintColours takes no stride and expects pixels end to end, so each row is copied
  // without its padding. For width 3 that is 9 bytes a row.
  std::vector<BYTE> pixels(size_t(width) * height * 3);
  for (LONG y = 0; y < height; ++y)
    std::memcpy(pixels.data() + size_t(y) * width * 3, brush.Bits() + LONGLONG(y) * rowBytes, size_t(width) * 3);
  std::vector<BYTE> converted(pixels.size());
  const int result = ConvertPaintColours(context, pixels.data(), width, height, converted.data());
  if (result == kConversionFailed) return 0;
  BYTE space = kColorSpaceGray;
  // Grey cells take one byte a pixel and colour cells three: 4 by 4 is 16 or 48 bytes. The larger
  // buffer's tail is not sent for grey.
  DWORD length = DWORD(width * height);
  if (result == kConvertedRgb) {
    for (size_t i = 0; i < converted.size(); i += 3) std::swap(converted[i], converted[i + 2]);
    space = kColorSpaceRgb;
    length *= 3;
  }
  return SendPattern(context, kind, origin,
                     {space, nullptr, kColorMappingDirect, 2, width, height, true, 1, length, converted.data()});
}

// Sends a palette pattern with its pixel rows untouched. Any format other than BMF_4BPP is treated
// as one byte per pixel, so callers must route 1-bit and 24-bit patterns elsewhere. An empty
// colour table answers 0.
int SelectIndexedPattern(RenderContext* context, BYTE kind, const POINTL* origin, RealizedBrush& brush) {
  const DWORD count = std::min<DWORD>(brush.colorCount, kMaxPaletteEntries);
  const ULONG* table = brush.ColorTable();
  if (count == 0) return 0;
  if (std::all_of(table, table + count, [&](ULONG entry) { return SameColour(entry, table[0]); }))
    return SelectSolidColour(context, table[0], kind);
  const bool fourBit = brush.patternFormat == BMF_4BPP;
  // The palette is filled to every index the pixel depth can express, with black beyond the
  // brush's own colours. An 8-bit brush with 20 colours gets 256 entries, 20 to 255 black; a 4-bit
  // one copies no more than 16.
  const DWORD entries = fourBit ? 16 : kMaxPaletteEntries;
  std::vector<BYTE> colours(size_t(entries) * 3, 0);
  for (DWORD i = 0; i < std::min(count, entries); ++i) {
    const Triple t = LowBytes(table[i]);
    std::copy(t.bytes, t.bytes + 3, colours.begin() + i * 3);
  }
  std::vector<BYTE> palette;
  const BYTE space = ConvertPalette(context, colours, entries, palette);
  if (space == 0) return 0;
  const LONG width = brush.patternWidth, height = brush.patternHeight;
  const LONG rowBytes = PatternRowBytes(width, brush.patternFormat);
  return SendPattern(context, kind, origin,
                     {space, &palette, kColorMappingIndexed, BYTE(fourBit ? 1 : 2), width, height, true, 4,
                      DWORD(rowBytes * height), brush.Bits()});
}

}  // namespace

// Converts packed blue, green, red triples. `out` needs width * height * 3 bytes even if the
// result is grey, which fills one byte per pixel. The answer tells the caller which layout it got.
int ConvertPaintColours(RenderContext* context, const BYTE* colours, LONG width, LONG height, BYTE* out) {
  if (!context || !colours || !out || width < 0 || height < 0) return kConversionFailed;
  DrawingCheckState& checks = context->drawingChecks;
  // Runs before the conversion because it fills lastResult, which ConvertSolidColor takes as
  // input.
  if (CheckDrawingColors(&checks.lastResult, &checks.summary, context, colours, width, height, nullptr, 0, kLayoutRgb,
                         24) != 0)
    return kConversionFailed;
  if (context->colorProcessing) {
    const int result =
        ConvertSolidColor(context->colorProcessing, checks.lastResult, context, colours, out, width, height, 1, 1);
    return result == kGreyResult ? kConvertedGray : result == kColourResult ? kConvertedRgb : kConversionFailed;
  }
  // With no colour processing the colours pass through unchanged and are reported as RGB.
  std::memcpy(out, colours, size_t(width) * size_t(height) * 3);
  return kConvertedRgb;
}

// Converts one colour and sends its colour space ahead of the pen or brush colour. Answers 0 only
// when conversion fails; the results of the writes are not passed on. With no colour processing,
// 0x0000FF is sent as components 0, 0, 255, which is blue.
int SelectSolidColour(RenderContext* context, ULONG colour, BYTE kind) {
  const Triple in = LowBytes(colour);
  BYTE out[3] = {};
  const int result = ConvertPaintColours(context, in.bytes, 1, 1, out);
  if (result == kConversionFailed) return 0;
  const bool gray = result == kConvertedGray;
  const BYTE space = gray ? kColorSpaceGray : kColorSpaceRgb;
  EmitSetColorSpace(context, space);
  if (kind == kSelectPen || kind == kSelectBoth)
    gray ? EmitSetPenGray(context, out[0]) : EmitSetPenRgb(context, out[2], out[1], out[0]);
  if (kind == kSelectBoth) EmitSetColorSpace(context, space);
  if (kind == kSelectBrush || kind == kSelectBoth)
    gray ? EmitSetBrushGray(context, out[0]) : EmitSetBrushRgb(context, out[2], out[1], out[0]);
  return 1;
}

int SelectMonoPattern(RenderContext* context, BYTE kind, int mode, ULONG colour0, ULONG colour1,
                      const POINTL* brushOrigin, LONG width, LONG height, const BYTE* bits, int scaleFlag) {
  if (!context) return 0;
  // When the kind is both, the whole choice of solid, null or pattern, transmission modes
  // included, is made once for the pen and again for the brush.
  return ForEachKind(kind, [&](BYTE one) {
    return SelectOneMonoPattern(context, one, mode, colour0, colour1, brushOrigin, width, height, bits, scaleFlag);
  });
}

int SelectColourPattern(RenderContext* context, BYTE kind, const POINTL* brushOrigin, RealizedBrush& brush) {
  if (!context) return 0;
  return ForEachKind(kind, [&](BYTE one) {
    SetModes(context, 0);
    return brush.patternFormat == BMF_24BPP ? SelectDirectPattern(context, one, brushOrigin, brush)
                                            : SelectIndexedPattern(context, one, brushOrigin, brush);
  });
}

int SelectPaintSource(RenderContext* context, BYTE selector, const POINTL* brushOrigin, BRUSHOBJ* brush,
                      const ROP4* rop4) {
  if (!context) return 0;
  // The high bit marks a negated kind, so 0xFF stands for kind 1 and 0xFE for kind 2. The bit
  // itself is used again below as the pass flag of the repeat drawing.
  const BYTE kind = (selector & 0x80) ? BYTE(-selector) : selector;
  const BYTE foreground = rop4 ? BYTE(*rop4) : 0;
  // Without a brush the current pen and brush stay selected; just the raster operation and the
  // modes are set.
  if (!brush) {
    if (rop4 && EmitSetRop(context, PenRop(foreground, kind)) != 0) return 0;
    return SetModes(context, 0) == 0;
  }
  RealizedBrush* realized = nullptr;
  if (brush->iSolidColor == kNotSolid) {
    // The brush is realized before anything is written, so a failure here leaves the printer's
    // raster operation and modes as they were.
    realized = static_cast<RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
    if (!realized) return 0;
  }
  // For example, rop4 0xAAF0 has foreground 0xF0 and background 0xAA, so the pattern's background
  // is left unpainted.
  const bool transparent = rop4 && BYTE(*rop4 >> 8) == kTransparentBackground;
  if (rop4 && EmitSetRop(context, PenRop(foreground, kind)) != 0) return 0;
  const int mode = transparent ? kPatternTransparent : kPatternOpaque;
  if (!realized && DrawsRepeatPassTwice(context)) {
    SetModes(context, 1);
    // The stipple replaces the raster operation sent above with its own, chosen by the pass flag.
    return SelectRepeatPassColour(context, kind, brush->iSolidColor, selector & 0x80);
  }
  if (!realized) {
    SetModes(context, 0);
    return SelectSolidColour(context, brush->iSolidColor, kind);
  }
  const ULONG* table = realized->ColorTable();
  // A short colour table is completed with black for entry 0 and white for entry 1.
  const ULONG entry0 = realized->colorCount > 0 ? table[0] : 0;
  const ULONG entry1 = realized->colorCount > 1 ? table[1] : 0xFFFFFF;
  if (realized->hatchStyle < kHatchStyleCount) {
    // The entries go in swapped compared with the 1-bit case below: clear bits of the hatch cell
    // paint entry 1, set bits paint entry 0 or are see-through.
    SelectMonoPattern(context, kind, mode, entry1, entry0, brushOrigin, kHatchCellSize, kHatchCellSize,
                      HatchCell(realized->hatchStyle), 1);
  } else if (realized->patternFormat == BMF_1BPP) {
    SelectMonoPattern(context, kind, mode, entry0, entry1, brushOrigin, realized->patternWidth, realized->patternHeight,
                      realized->Bits(), 0);
  } else {
    if (rop4) EmitSetRop(context, PenRop(foreground, kind));
    SelectColourPattern(context, kind, brushOrigin, *realized);
  }
  return 1;
}

BOOL ApplyConstantAlpha(SURFOBJ* surface, const BLENDOBJ* blend, ROP4* rop4) {
  if (!blend || !rop4) return FALSE;
  const BLENDFUNCTION& function = blend->BlendFunction;
  // Takes plain source-over blends only; FALSE here means nothing was sent and rop4 is unchanged.
  if (function.BlendOp != AC_SRC_OVER || function.BlendFlags != 0 || function.AlphaFormat >= 2) return FALSE;
  RenderContext* context = ContextOfSurface(surface);
  if (!IsValidRenderContext(context)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Full opacity becomes a source copy, 0xCC, in both halves of rop4, and zero opacity below
  // becomes 0xAA, which leaves the page as it is. Neither needs a pattern.
  if (function.SourceConstantAlpha == 255) {
    *rop4 = 0xCCCC;
    return EmitSetRop(context, 0xCC) == 0;
  }
  if (function.SourceConstantAlpha == 0) {
    *rop4 = 0xAAAA;
    return EmitSetRop(context, 0xAA) == 0;
  }
  EmitSetRop(context, BYTE(*rop4 >> 8));
  // SelectAlphaPattern may change this setting and does not put it back, so it is read first and
  // restored once the pattern has been written.
  const LONG saved = LONG(ReadDeviceSetting(*context, kPatternResolutionSetting, kTypeWord));
  SetModes(context, 1);
  SelectAlphaPattern(context, kSelectBrush, function.SourceConstantAlpha);
  SetDeviceSetting(kPatternResolutionSetting, SettingScopeOf(*context), &saved);
  return TRUE;
}

int SelectAlphaPattern(RenderContext* context, BYTE kind, BYTE alpha) {
  struct AlphaRow {
    BYTE row;
    LONG patternResolution;  // 0: unchanged
  };
  // One row byte per 32 alpha levels, repeated down the 8 by 8 cell. The share of set bits climbs
  // from none through 2, 4 and 6 of 8 to all.
  static constexpr AlphaRow kRows[] = {{0x00, 0},   {0x11, 600}, {0x11, 600}, {0x55, 300},
                                       {0x55, 300}, {0x77, 600}, {0x77, 600}, {0xFF, 0}};
  if (!context) return 0;
  // Alpha 128 gives index 4: row 0x55 at 300. Alpha 255 gives index 7, so eight rows cover the
  // whole BYTE range.
  const AlphaRow& entry = kRows[alpha / 32];
  if (entry.patternResolution)
    SetDeviceSetting(kPatternResolutionSetting, SettingScopeOf(*context), &entry.patternResolution);
  BYTE bits[kAlphaCell * 4] = {};
  // Each row is four bytes wide for the 32-bit padding, and just the first holds pixels. Rows 0x00
  // and 0xFF are uniform, so SelectMonoPattern sends them as solid black or white.
  for (LONG y = 0; y < kAlphaCell; ++y) bits[y * 4] = entry.row;
  EmitSetRop(context, 0xA0);
  return SelectMonoPattern(context, kind, kPatternOpaque, 0x000000, 0xFFFFFF, nullptr, kAlphaCell, kAlphaCell, bits, 0);
}

int SelectRepeatPassColour(RenderContext* context, BYTE kind, ULONG colour, int passFlag) {
  BYTE converted[3] = {};
  // The converted bytes are not used; this stops before any output if the colour can't be
  // converted. SelectMonoPattern converts the original colour again.
  if (ConvertPaintColours(context, LowBytes(colour).bytes, 1, 1, converted) == kConversionFailed) return 0;
  return SelectRepeatStipple(context, kind, colour, passFlag);
}

int SelectRepeatStipple(RenderContext* context, BYTE kind, ULONG colour, int passFlag) {
  // Each row has two clear bits of eight, shifted between the row pairs, so 16 of the 64 pixels
  // take the colour.
  static constexpr BYTE kStipple[] = {0xBB, 0xBB, 0xEE, 0xEE, 0xBB, 0xBB, 0xEE, 0xEE};
  if (!context) return 0;
  BYTE bits[kAlphaCell * 4] = {};
  for (LONG y = 0; y < kAlphaCell; ++y) bits[y * 4] = kStipple[y];
  // The passes work as a pair, the unflagged one first. It ands black into the clear-bit pixels
  // and white elsewhere, and the flagged pass then ors the colour into the blackened pixels and
  // black elsewhere. Clear bits end as 0 or colour = colour, while set bits keep the page. A black
  // colour makes the second pass a solid black or, which changes nothing.
  EmitSetRop(context, passFlag ? 0xFA : 0xA0);
  return passFlag ? SelectMonoPattern(context, kind, kPatternOpaque, colour, 0x000000, nullptr, kAlphaCell, kAlphaCell,
                                      bits, 0)
                  : SelectMonoPattern(context, kind, kPatternOpaque, 0x000000, 0xFFFFFF, nullptr, kAlphaCell,
                                      kAlphaCell, bits, 0);
}

}  // namespace Qvpf
