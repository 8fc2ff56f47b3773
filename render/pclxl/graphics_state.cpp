// What the printer's graphics state was last set to, so that an unchanged state
// is not written twice, and the emitters of the state-setting operators and the
// page transform.
#include "render/pclxl/graphics_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/context/render_context.h"
#include "render/pclxl/image_reduction.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"

namespace Qvpf {
namespace {

using namespace pclxl;

// Writes PCL XL operators that set colour, paint, line, clip and page-transform state, and
// remembers the cached settings in the GraphicsStateCache held by the render context. A cached
// setter compares its argument with that cache, returns 0 without output on a match, and otherwise
// writes and then records the new value. Colour space, paint and clip depend on each other: a
// change of colour space makes both cached paints unknown, and a page-transform operator makes a
// clip other than the page clip unknown. Large coordinates go through NormalizeCoordinates,
// PushPointTransform, the drawing operator and PopPointTransform, in that order.
// InvalidateGraphicsStateCache fills the cache with markers, such as 255 in byte fields, that
// stand for a state not known.
constexpr BYTE kUnknownByte = 255;
constexpr BYTE kRgbSpace = 2;

// Returns a reference into the context, so what one emitter stores is what the next one compares
// with. The context must not be null.
GraphicsStateCache& Cache(RenderContext* context) { return context->pclxl.graphics; }

// One ubyte attribute and an operator, written only when the value differs
// from the cached one.
int EmitCachedUbyte(RenderContext* context, BYTE& cached, BYTE value, WORD attr, BYTE op) {
  if (!context) return -1;
  if (cached == value) return 0;
  if (PclxlOperatorWriter(OutputOf(context)).Ubyte(attr, value).Op(op) != 0) return -1;
  // Stored only after a successful write, so a later call with the same value tries again after a
  // failure.
  cached = value;
  return 0;
}

// Changing only the kind is enough to force the next paint out, since EmitPaint and
// SetPatternSource both need a matching kind before they skip a write. The remembered colours and
// pattern bytes may stay.
void MarkPaintUnknown(GraphicsStateCache& cache) {
  cache.brush.kind = kPaintUnknown;
  cache.pen.kind = kPaintUnknown;
}

// After a page-transform operator the cached clip coordinates no longer
// describe the printer's clip.
void ForgetClip(RenderContext* context) {
  // The page clip is kept because it names the whole page rather than coordinates, so moving the
  // origin, turning or scaling does not make it stale.
  if (Cache(context).clipState != kClipPage) Cache(context).clipState = kClipUnknown;
}

// Clears the pattern lengths along with everything else, so no old palette or data bytes count as
// remembered. The kind and pattern colour space then get their unknown markers, because zero could
// be read as a real value.
void ResetPaint(PaintSourceCache& paint) {
  std::memset(&paint, 0, sizeof paint);
  paint.kind = kPaintUnknown;
  paint.patternColorSpace = kUnknownByte;
}

// Sets a null, gray or RGB source for the brush or the pen; op says which, and cache must be the
// matching half of the state. For kPaintRgb, rgb must point to three bytes; the other kinds pass
// null.
int EmitPaint(RenderContext* context, PaintSourceCache& cache, BYTE op, PaintKind kind, BYTE gray, const BYTE* rgb) {
  if (!context) return -1;
  // The kind decides which value counts: gray is compared only for a gray paint and the bytes only
  // for an RGB one. A null paint matches on kind alone.
  const bool same = cache.kind == DWORD(kind) && (kind != kPaintGray || cache.grayLevel == gray) &&
                    (kind != kPaintRgb || std::memcmp(cache.rgb, rgb, 3) == 0);
  if (same) return 0;
  PclxlOperatorWriter writer(OutputOf(context));
  // The null source has a separate attribute for brush and pen, so it has to follow the operator.
  const WORD nullAttr = op == kSetBrushSource ? kNullBrush : kNullPen;
  if (kind == kPaintNull) writer.Ubyte(nullAttr, 0);
  if (kind == kPaintGray) writer.Ubyte(kGrayLevel, gray);
  if (kind == kPaintRgb) writer.UbyteArray(kRGBColor, 3, rgb);
  if (writer.Op(op) != 0) return -1;
  cache.kind = kind;
  cache.grayLevel = gray;
  // A gray or null paint leaves the old RGB bytes in place, which does no harm because the kind is
  // compared before them.
  if (rgb) std::memcpy(cache.rgb, rgb, 3);
  return 0;
}

// The length of the index table a palette is padded to; 0 when too long.
int PaddedPaletteLength(BYTE colorSpace, int length) {
  // An RGB entry takes three bytes and an entry of any other space one. The table grows to 2, 16
  // or 256 entries: 30 bytes of RGB pass 6 and become 48, while 30 bytes of gray become 256. A
  // length of 0 still gives the two-entry table.
  const int entry = colorSpace == kRgbSpace ? 3 : 1;
  for (int entries : {2, 16, 256})
    if (length <= entries * entry) return entries * entry;
  return 0;
}

// Compares lengths first, so two empty palettes are equal whatever their depths and neither
// pointer is read. The byte comparison stops at kPaletteBytes.
bool SamePalette(SHORT cachedLength, BYTE cachedDepth, const BYTE* cachedPalette, SHORT length, BYTE depth,
                 const BYTE* palette) {
  if (cachedLength != length) return false;
  if (length == 0) return true;
  return cachedDepth == depth && std::memcmp(cachedPalette, palette, std::min<int>(length, kPaletteBytes)) == 0;
}

// Makes a raster pattern the brush or pen source: colour space first, then the pattern's
// definition, its rows in one block, its end, and last the operator that selects it. The cache
// entry for the paint changes only after the selection has been written.
int SetPatternSource(RenderContext* context, PaintSourceCache& cache, BYTE op, const RasterPatternSource& p) {
  if (!context) return -1;
  const bool samePalette = SamePalette(cache.patternPaletteLength, cache.patternPaletteDepth, cache.patternPalette,
                                       p.paletteLength, p.paletteDepth, p.palette);
  // Equal lengths are tested before the bytes. A remembered length never exceeds
  // kPatternCompareBytes, so when the lengths agree the comparison covers the remembered data in
  // full.
  const bool sameData =
      cache.patternDataLength == p.dataLength &&
      std::memcmp(cache.patternData, p.data, std::min<DWORD>(p.dataLength, kPatternCompareBytes)) == 0;
  if (cache.patternColorSpace == p.colorSpace && samePalette && cache.kind == kPaintPattern && sameData) return 0;
  // This must come before the cache entry is set below, because a change of colour space marks
  // both paints unknown, including the one being set here. The other paint stays unknown and is
  // written again when next asked for.
  const int space = p.paletteLength == 0
                        ? EmitSetColorSpace(context, p.colorSpace)
                        : EmitSetColorSpacePalette(context, p.colorSpace, p.paletteDepth, p.paletteLength, p.palette);
  if (space != 0) return -1;
  if (BeginRasterPattern(context, p.colorMapping, p.colorDepth, p.sourceWidth, p.sourceHeight, p.destinationWidth,
                         p.destinationHeight) != 0)
    return -1;
  PclxlOperatorWriter read(OutputOf(context));
  read.Uint16(kStartLine, 0).Uint16(kBlockHeight, p.sourceHeight).Ubyte(kCompressMode, 0);
  // Both 0 and 4 leave the attribute out, so the printer's default row padding applies.
  if (p.padBytesMultiple != 0 && p.padBytesMultiple != 4) read.Ubyte(kPadBytesMultiple, p.padBytesMultiple);
  if (read.OpWithData(kReadRastPattern, p.dataLength, p.data) != 0) return -1;
  if (PclxlOperatorWriter(OutputOf(context)).Op(kEndRastPattern) != 0) return -1;
  PclxlOperatorWriter select(OutputOf(context));
  // The id must be the one BeginRasterPattern defines, which is 0 there too.
  select.Sint16(kPatternSelectID, 0);
  if (p.originX != 0 || p.originY != 0) select.Sint16Xy(kPatternOrigin, p.originX, p.originY);
  if (select.Op(op) != 0) return -1;
  cache.kind = kPaintPattern;
  cache.patternColorSpace = p.colorSpace;
  cache.patternPaletteLength = p.paletteLength;
  if (p.paletteLength != 0) {
    cache.patternPaletteDepth = p.paletteDepth;
    std::memcpy(cache.patternPalette, p.palette, std::min<int>(p.paletteLength, kPaletteBytes));
  }
  // Data longer than kPatternCompareBytes is not remembered. Its length is stored as 0, so the
  // same long pattern is written again on the next call.
  const bool keep = p.dataLength <= DWORD(kPatternCompareBytes);
  cache.patternDataLength = keep ? p.dataLength : 0;
  if (keep && p.dataLength) std::memcpy(cache.patternData, p.data, p.dataLength);
  return 0;
}

// Cuts a distance to what one signed 16-bit step can carry. The limits differ by sign: 40000 gives
// 32767, and -40000 gives -32768.
SHORT OriginStep(LONG remaining) {
  if (remaining > 32767) return 32767;
  if (remaining < -32767) return -32768;
  return SHORT(remaining);
}

// A scale of 1 skips the float arithmetic, because a float holds whole numbers exactly only up to
// 16777216 and larger coordinates could change. Other results are cut toward zero.
LONG ScaleValue(LONG value, float scale) { return scale == 1.0f ? value : LONG(float(value) / scale); }

}  // namespace

// Forgets what the printer was set to. The fields are zeroed first and the markers written over
// them, so the order matters: zero alone would pass for a real setting in several fields.
void InvalidateGraphicsStateCache(RenderContext* context) {
  if (!context) return;
  GraphicsStateCache& cache = Cache(context);
  std::memset(&cache, 0, sizeof cache);
  cache.colorSpace = kUnknownByte;
  ResetPaint(cache.brush);
  ResetPaint(cache.pen);
  cache.fillMode = kUnknownByte;
  cache.miterLength = 0xFFFF;
  cache.realMiterLength = -1.0f;
  cache.lineCap = kUnknownByte;
  cache.lineJoin = kUnknownByte;
  // A count of 0 already means a solid line, so -1 stands for unknown.
  cache.dashCount = -1;
  cache.penWidth = 0xFFFF;
  cache.paintTxMode = kUnknownByte;
  cache.sourceTxMode = kUnknownByte;
  cache.rop = kUnknownByte;
  cache.clipState = kClipUnknown;
  cache.clipMode = kUnknownByte;
  cache.text.unknown = 1;
  cache.text.charScaleX = 1.0f;
  cache.text.charScaleY = 1.0f;
  std::strcpy(cache.text.fontName, "No Font");
}

int EmitSetColorSpace(RenderContext* context, BYTE colorSpace) {
  if (!context) return -1;
  GraphicsStateCache& cache = Cache(context);
  // A space set earlier with a palette does not match even when the space is the same, because the
  // operator without a palette has to replace it.
  if (cache.colorSpace == colorSpace && cache.paletteLength == 0) return 0;
  if (PclxlOperatorWriter(OutputOf(context)).Ubyte(kColorSpace, colorSpace).Op(kSetColorSpace) != 0) return -1;
  if (cache.colorSpace != colorSpace) MarkPaintUnknown(cache);
  cache.colorSpace = colorSpace;
  cache.paletteLength = 0;
  return 0;
}

// Sets a colour space with an indexed palette. The printer receives the table padded with zero
// bytes, while the cache keeps the caller's own length and bytes, so later calls are compared in
// the caller's terms.
int EmitSetColorSpacePalette(RenderContext* context, BYTE colorSpace, BYTE paletteDepth, SHORT length,
                             const BYTE* palette) {
  if (!context || length < 0 || (length > 0 && !palette)) return -1;
  GraphicsStateCache& cache = Cache(context);
  const int padded = PaddedPaletteLength(colorSpace, length);
  // Covers a palette of more than 256 entries, that is more than 768 bytes for RGB or 256 for
  // other spaces.
  if (padded == 0) return -1;
  if (cache.colorSpace == colorSpace &&
      SamePalette(cache.paletteLength, cache.paletteDepth, cache.palette, length, paletteDepth, palette))
    return 0;
  std::vector<BYTE> table(padded, 0);
  if (length) std::memcpy(table.data(), palette, length);
  if (PclxlOperatorWriter(OutputOf(context))
          .Ubyte(kColorSpace, colorSpace)
          .Ubyte(kPaletteDepth, paletteDepth)
          .UbyteArray(kPaletteData, WORD(padded), table.data())
          .Op(kSetColorSpace) != 0)
    return -1;
  // A new palette in the same space leaves the cached paints alone; only a different space makes
  // them unknown.
  if (cache.colorSpace != colorSpace) MarkPaintUnknown(cache);
  cache.colorSpace = colorSpace;
  cache.paletteDepth = paletteDepth;
  cache.paletteLength = length;
  if (length) std::memcpy(cache.palette, palette, length);
  return 0;
}

int EmitSetNullBrush(RenderContext* c) {
  // The null test has to come before Cache(c), which dereferences the context. The short setters
  // below follow the same pattern.
  return c ? EmitPaint(c, Cache(c).brush, kSetBrushSource, kPaintNull, 0, nullptr) : -1;
}
int EmitSetBrushGray(RenderContext* c, BYTE level) {
  return c ? EmitPaint(c, Cache(c).brush, kSetBrushSource, kPaintGray, level, nullptr) : -1;
}
int EmitSetBrushRgb(RenderContext* c, BYTE r, BYTE g, BYTE b) {
  const BYTE rgb[] = {r, g, b};
  return c ? EmitPaint(c, Cache(c).brush, kSetBrushSource, kPaintRgb, 0, rgb) : -1;
}
int SetBrushPattern(RenderContext* c, const RasterPatternSource& p) {
  return c ? SetPatternSource(c, Cache(c).brush, kSetBrushSource, p) : -1;
}
int EmitSetNullPen(RenderContext* c) {
  return c ? EmitPaint(c, Cache(c).pen, kSetPenSource, kPaintNull, 0, nullptr) : -1;
}
int EmitSetPenGray(RenderContext* c, BYTE level) {
  return c ? EmitPaint(c, Cache(c).pen, kSetPenSource, kPaintGray, level, nullptr) : -1;
}
int EmitSetPenRgb(RenderContext* c, BYTE r, BYTE g, BYTE b) {
  const BYTE rgb[] = {r, g, b};
  return c ? EmitPaint(c, Cache(c).pen, kSetPenSource, kPaintRgb, 0, rgb) : -1;
}
int SetPenPattern(RenderContext* c, const RasterPatternSource& p) {
  return c ? SetPatternSource(c, Cache(c).pen, kSetPenSource, p) : -1;
}

// Opens the definition of pattern 0 and leaves it open. The caller must follow with the row data
// and the end operator, as SetPatternSource does.
int BeginRasterPattern(RenderContext* context, BYTE colorMapping, BYTE colorDepth, WORD sourceWidth, WORD sourceHeight,
                       WORD destinationWidth, WORD destinationHeight) {
  return PclxlOperatorWriter(OutputOf(context))
      .Ubyte(kColorMapping, colorMapping)
      .Ubyte(kColorDepth, colorDepth)
      .Uint16(kSourceWidth, sourceWidth)
      .Uint16(kSourceHeight, sourceHeight)
      .Uint16Xy(kDestinationSize, destinationWidth, destinationHeight)
      .Sint16(kPatternDefineID, 0)
      .Ubyte(kPatternPersistence, 0)
      .Op(kBeginRastPattern);
}

int EmitSetFillMode(RenderContext* c, BYTE mode) {
  return c ? EmitCachedUbyte(c, Cache(c).fillMode, mode, kFillMode, kSetFillMode) : -1;
}
int EmitSetLineCap(RenderContext* c, BYTE cap) {
  return c ? EmitCachedUbyte(c, Cache(c).lineCap, cap, kLineCapStyle, kSetLineCap) : -1;
}
int EmitSetLineJoin(RenderContext* c, BYTE join) {
  return c ? EmitCachedUbyte(c, Cache(c).lineJoin, join, kLineJoinStyle, kSetLineJoin) : -1;
}
int EmitSetPaintTxMode(RenderContext* c, BYTE mode) {
  return c ? EmitCachedUbyte(c, Cache(c).paintTxMode, mode, kTxMode, kSetPaintTxMode) : -1;
}
int EmitSetSourceTxMode(RenderContext* c, BYTE mode) {
  return c ? EmitCachedUbyte(c, Cache(c).sourceTxMode, mode, kTxMode, kSetSourceTxMode) : -1;
}
int EmitSetRop(RenderContext* c, BYTE rop3) { return c ? EmitCachedUbyte(c, Cache(c).rop, rop3, kROP3, kSetROP) : -1; }

int EmitSetMiterLimit(RenderContext* context, WORD length) {
  if (!context) return -1;
  GraphicsStateCache& cache = Cache(context);
  if (cache.miterLength == length) return 0;
  if (PclxlOperatorWriter(OutputOf(context)).Uint16(kMiterLength, length).Op(kSetMiterLimit) != 0) return -1;
  cache.miterLength = length;
  // The real-valued limit no longer describes the printer once the integer one is written, so it
  // is marked unknown.
  cache.realMiterLength = -1.0f;
  return 0;
}

int EmitSetPenWidth(RenderContext* context, WORD width) {
  if (!context) return -1;
  if (Cache(context).penWidth == width) return 0;
  if (PclxlOperatorWriter(OutputOf(context)).Uint16(kPenWidth, width).Op(kSetPenWidth) != 0) return -1;
  Cache(context).penWidth = width;
  return 0;
}

int EmitSetSolidLine(RenderContext* context) {
  if (!context) return -1;
  // A dash count of 0 records a solid line; a dash pattern or the unknown marker -1 makes the
  // operator go out.
  if (Cache(context).dashCount == 0) return 0;
  if (PclxlOperatorWriter(OutputOf(context)).Ubyte(kSolidLine, 0).Op(kSetLineDash) != 0) return -1;
  Cache(context).dashCount = 0;
  return 0;
}

int EmitSetLineDash(RenderContext* context, LONG count, const WORD* entries, WORD offset) {
  // The array length is written as a WORD, which sets the upper bound. An empty pattern is
  // refused; a solid line has its own emitter.
  if (!context || count <= 0 || count > 0xFFFF || !entries) return -1;
  GraphicsStateCache& cache = Cache(context);
  // The bound keeps the comparison inside the cached array. A longer pattern cannot match anyway,
  // since its count is stored as -1.
  const size_t compared = size_t(std::min<LONG>(count, kDashEntries));
  if (cache.dashCount == count && cache.dashOffset == offset &&
      std::equal(entries, entries + compared, cache.dashEntries))
    return 0;
  PclxlOperatorWriter writer(OutputOf(context));
  writer.Uint16Array(kLineDashStyle, WORD(count), entries);
  if (offset != 0) writer.Uint16(kDashOffset, offset);
  if (writer.Op(kSetLineDash) != 0) return -1;
  cache.dashOffset = offset;
  cache.dashCount = count <= kDashEntries ? count : -1;
  if (count <= kDashEntries) std::copy(entries, entries + count, cache.dashEntries);
  return 0;
}

// Written on each call, because the cache does not hold the path and so cannot tell whether it is
// the same one.
int EmitSetClipReplace(RenderContext* context) {
  if (PclxlOperatorWriter(OutputOf(context)).Ubyte(kClipRegion, 0).Op(kSetClipReplace) != 0) return -1;
  Cache(context).clipState = kClipPath;
  return 0;
}

// Sets a rectangular clip, moving the page origin and scale for the moment if the corners do not
// fit 16 bits. The cache is keyed on the corners as given, not on the normalized ones.
int EmitSetClipRectangle(RenderContext* context, const POINTL corners[2]) {
  if (!context || !corners) return -1;
  GraphicsStateCache& cache = Cache(context);
  const LONG given[4] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  if (cache.clipState == kClipRectangle && std::equal(given, given + 4, cache.clipRect)) return 0;
  // NormalizeCoordinates changes points in place, so it works on a copy and the caller's corners
  // stay as they are.
  POINTL points[2] = {corners[0], corners[1]};
  PointTransform transform;
  NormalizeCoordinates(2, points, &transform);
  if (PushPointTransform(context, transform) != 0) return -1;
  const POINTL a = points[0];
  const POINTL b = points[1];
  const int written = PclxlOperatorWriter(OutputOf(context))
                          .Ubyte(kClipRegion, 0)
                          .Box(kBoundingBox, WORD(a.x), WORD(a.y), WORD(b.x), WORD(b.y))
                          .Op(kSetClipRectangle);
  // Runs even when the clip operator failed, so the page transform is put back before either
  // result is tested.
  const int popped = PopPointTransform(context, transform);
  if (written != 0 || popped != 0) return -1;
  // Must follow the pop, since the page operators used by push and pop mark the clip unknown.
  cache.clipState = kClipRectangle;
  std::copy(given, given + 4, cache.clipRect);
  return 0;
}

int EmitSetClipToPage(RenderContext* context) {
  if (!context) return -1;
  if (Cache(context).clipState == kClipPage) return 0;
  if (PclxlOperatorWriter(OutputOf(context)).Op(kSetClipToPage) != 0) return -1;
  Cache(context).clipState = kClipPage;
  return 0;
}

// The mode passed in is ignored and 1 is written, so after the first success further calls write
// nothing until the cache is invalidated.
int EmitSetClipMode(RenderContext* context, BYTE) {
  return context ? EmitCachedUbyte(context, Cache(context).clipMode, 1, kClipMode, kSetClipMode) : -1;
}

int EmitSetPageOrigin(RenderContext* context, SHORT x, SHORT y) {
  if (PclxlOperatorWriter(OutputOf(context)).Sint16Xy(kPageOrigin, x, y).Op(kSetPageOrigin) != 0) return -1;
  ForgetClip(context);
  return 0;
}

int EmitSetPageRotation(RenderContext* context, LONG angle) {
  // Brings the angle within 360 degrees either way so that it fits a SHORT. The offset by one
  // keeps full turns at 360 rather than 0: -450 gives -1 - 449 % 360 = -90, and 720 gives 1 + 719
  // % 360 = 360. Angles from -360 to 360 pass unchanged.
  if (angle < -360) angle = -1 - ((-angle - 1) % 360);
  if (angle > 360) angle = 1 + (angle - 1) % 360;
  if (PclxlOperatorWriter(OutputOf(context)).Sint16(kPageAngle, SHORT(angle)).Op(kSetPageRotation) != 0) return -1;
  ForgetClip(context);
  return 0;
}

int EmitSetPageScale(RenderContext* context, float sx, float sy) {
  if (PclxlOperatorWriter(OutputOf(context)).Real32Xy(kPageScale, sx, sy).Op(kSetPageScale) != 0) return -1;
  ForgetClip(context);
  return 0;
}

int EmitPageOriginSteps(RenderContext* context, LONG x, LONG y) {
  LONGLONG remainingX = x;
  LONGLONG remainingY = y;
  // The body runs at least once, so a move of 0, 0 still writes one operator. An x of 70000 goes
  // out as 32767, 32767 and 4466, and an axis that finishes first sends 0 for the remaining steps.
  do {
    // The clamp makes the value fit a LONG, and 40000 lies beyond both SHORT limits, so OriginStep
    // still returns a full step.
    const SHORT stepX = OriginStep(LONG(std::clamp<LONGLONG>(remainingX, -40000, 40000)));
    const SHORT stepY = OriginStep(LONG(std::clamp<LONGLONG>(remainingY, -40000, 40000)));
    if (EmitSetPageOrigin(context, stepX, stepY) != 0) return -1;
    remainingX -= stepX;
    remainingY -= stepY;
  } while (remainingX != 0 || remainingY != 0);
  return 0;
}

namespace {

// A page offset is moved in whole device units; one past what a LONG holds,
// or no number at all, places the page nowhere on the sheet.
bool OffsetInRange(float offset) {
  // The upper test is strict because the largest LONG rounds up to 2147483648 as a float, one past
  // the range. The lower limit is exact and may be equal. NaN and infinities fail the first test.
  return std::isfinite(offset) && offset >= float(std::numeric_limits<LONG>::min()) &&
         offset < float(std::numeric_limits<LONG>::max());
}

}  // namespace

// Breaks a matrix into an origin, positive scales and a quarter-turn rotation, and writes them as
// separate operators. Bad offsets are refused before any output.
int EmitPageCtm(RenderContext* context, const PageTransform& t) {
  if (!context || !OffsetInRange(t.tx) || !OffsetInRange(t.ty)) return -1;
  LONG rotation = 0;
  float sx = 0, sy = 0;
  const char* comment = nullptr;
  if (t.b == 0 && t.c == 0) {
    // Two negative diagonal terms are a half turn, so the scales can be taken as absolute values.
    rotation = (t.a < 0 && t.d < 0) ? 180 : 0;
    if (!((t.a > 0 && t.d > 0) || (t.a < 0 && t.d < 0))) comment = "MIRROR!!!";
    sx = std::fabs(t.a);
    sy = std::fabs(t.d);
  } else if (t.a == 0 && t.d == 0) {
    // With only b and c set the page is turned by a quarter. For b = 2 and c = -2 the rotation is
    // 270 and both scales are 2.
    rotation = (t.b > 0 && t.c < 0) ? 270 : 90;
    if (!((t.b < 0 && t.c > 0) || (t.b > 0 && t.c < 0))) comment = "MIRROR!!!";
    sx = std::fabs(t.b);
    sy = std::fabs(t.c);
  } else {
    comment = "CTM!!!";
    sx = VectorLength(t.a, t.b);
    sy = VectorLength(t.c, t.d);
  }
  if (comment && EmitComment(context, comment) != 0) return -1;
  static constexpr LONG kSheetAngles[] = {0, 0, 180, 90, 270};
  const BYTE sheet = context->pclxl.sheetRotation;
  // Values past the end of the table count as no rotation.
  const LONG sheetAngle = sheet < 5 ? kSheetAngles[sheet] : 0;
  if (EmitSetPageRotation(context, sheetAngle) != 0) return -1;
  if (PclxlOperatorWriter(OutputOf(context)).Op(kSetPageDefaultCTM) != 0) return -1;
  // The operator above is written directly and not through an emitter that forgets the clip, so it
  // is done here.
  ForgetClip(context);
  // The offsets lose their fraction toward zero, so 12.9 becomes 12 and -12.9 becomes -12. The
  // origin moves before the scale is set, so it is counted in unscaled units.
  if (EmitPageOriginSteps(context, LONG(t.tx), LONG(t.ty)) != 0) return -1;
  if (EmitSetPageScale(context, sx, sy) != 0) return -1;
  return EmitSetPageRotation(context, rotation);
}

PointTransform IdentityPointTransform() { return PointTransform{0, 0, 0, 1.0f, 1.0f}; }

// Leaves points alone and returns the identity when all lie within -32768 to 32767. Otherwise it
// subtracts the centre of their bounding box and divides by a common whole scale. For x from 0 to
// 100000 the centre is 50000 and the scale 100000 / 65536 + 1 = 2, so the ends become -25000 and
// 25000.
void NormalizeCoordinates(DWORD count, POINTL* points, PointTransform* transform) {
  *transform = IdentityPointTransform();
  if (count == 0 || !points) return;
  LONG minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (DWORD i = 1; i < count; ++i) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  if (minX >= -32768 && maxX <= 32767 && minY >= -32768 && maxY <= 32767) return;
  // The span of two LONG values can exceed a LONG, so it is taken in 64 bits.
  const LONGLONG width = LONGLONG(maxX) - minX;
  const LONGLONG height = LONGLONG(maxY) - minY;
  const LONG cx = LONG(minX + width / 2);
  const LONG cy = LONG(minY + height / 2);
  LONG scale = 1;
  // The larger span sets one scale for both axes, which keeps the shape's proportions.
  if (width > 65535 || height > 65535) scale = LONG(std::max(width / 65536 + 1, height / 65536 + 1));
  for (DWORD i = 0; i < count; ++i) {
    points[i].x = LONG((LONGLONG(points[i].x) - cx) / scale);
    points[i].y = LONG((LONGLONG(points[i].y) - cy) / scale);
  }
  *transform = PointTransform{cx, cy, 0, float(scale), float(scale)};
}

// Takes a further point into the space NormalizeCoordinates set up. With origin 50000 and scale 2,
// an x of 100000 becomes 25000. The rotation is not applied.
POINTL MapPoint(const PointTransform& t, POINTL point) {
  return POINTL{ScaleValue(point.x - t.originX, t.scaleX), ScaleValue(point.y - t.originY, t.scaleY)};
}

// Maps a distance, so the transform's origin plays no part: 30100 measured from 30000 at scale 2
// gives 50.
POINTL MapDelta(const PointTransform& t, POINTL point, POINTL reference) {
  return POINTL{ScaleValue(point.x - reference.x, t.scaleX), ScaleValue(point.y - reference.y, t.scaleY)};
}

// Moves the page so that normalized points land where the original ones would. Parts that equal
// the identity write nothing, so coordinates already in range add no operators.
int PushPointTransform(RenderContext* context, const PointTransform& t) {
  if (!context) return -1;
  if ((t.originX != 0 || t.originY != 0) && EmitPageOriginSteps(context, t.originX, t.originY) != 0) return -1;
  if (t.rotation != 0 && EmitSetPageRotation(context, t.rotation) != 0) return -1;
  if ((t.scaleX != 1.0f || t.scaleY != 1.0f) && EmitSetPageScale(context, t.scaleX, t.scaleY) != 0) return -1;
  return 0;
}

// Undoes the push in reverse order, with the reciprocal scale, the opposite angle and the negated
// origin. The scale must go first so that the origin moves back in the units it was moved in. It
// needs the same transform the push was given.
int PopPointTransform(RenderContext* context, const PointTransform& t) {
  if (!context) return -1;
  if ((t.scaleX != 1.0f || t.scaleY != 1.0f) && EmitSetPageScale(context, 1.0f / t.scaleX, 1.0f / t.scaleY) != 0)
    return -1;
  if (t.rotation != 0 && EmitSetPageRotation(context, -t.rotation) != 0) return -1;
  if ((t.originX != 0 || t.originY != 0) && EmitPageOriginSteps(context, -t.originX, -t.originY) != 0) return -1;
  return 0;
}

}  // namespace Qvpf
