// What the printer's graphics state was last set to, so that an unchanged
// state is not written twice, and the emitters of the state-setting
// operators and the page transform. Every emitter answers 0, or -1 on a
// failed write, which leaves the cache as it was.
#pragma once

#include <win/windows.h>

#include "render/context/pclxl_context.h"

namespace Qvpf {

// The fill modes of SetFillMode.
inline constexpr BYTE kFillNonZero = 0;
inline constexpr BYTE kFillEvenOdd = 1;

struct RenderContext;

// A temporary move of the page origin, rotation and scale that brings
// points into the 16-bit range.
struct PointTransform {
  LONG originX;
  LONG originY;
  SHORT rotation;
  float scaleX;
  float scaleY;
};

struct PageTransform {
  float a, b, c, d, tx, ty;
};

// A raster pattern as a brush or pen source.
struct RasterPatternSource {
  BYTE colorSpace;
  BYTE paletteDepth;
  SHORT paletteLength;
  const BYTE* palette;
  BYTE colorMapping;
  BYTE colorDepth;
  WORD sourceWidth;
  WORD sourceHeight;
  WORD destinationWidth;
  WORD destinationHeight;
  BYTE padBytesMultiple;
  DWORD dataLength;
  const BYTE* data;
  SHORT originX;
  SHORT originY;
};

void InvalidateGraphicsStateCache(RenderContext* context);

int EmitSetColorSpace(RenderContext* context, BYTE colorSpace);
int EmitSetColorSpacePalette(RenderContext* context, BYTE colorSpace, BYTE paletteDepth, SHORT length,
                             const BYTE* palette);
int EmitSetNullBrush(RenderContext* context);
int EmitSetBrushGray(RenderContext* context, BYTE level);
int EmitSetBrushRgb(RenderContext* context, BYTE red, BYTE green, BYTE blue);
int SetBrushPattern(RenderContext* context, const RasterPatternSource& pattern);
int EmitSetNullPen(RenderContext* context);
int EmitSetPenGray(RenderContext* context, BYTE level);
int EmitSetPenRgb(RenderContext* context, BYTE red, BYTE green, BYTE blue);
int SetPenPattern(RenderContext* context, const RasterPatternSource& pattern);
int BeginRasterPattern(RenderContext* context, BYTE colorMapping, BYTE colorDepth, WORD sourceWidth, WORD sourceHeight,
                       WORD destinationWidth, WORD destinationHeight);

int EmitSetFillMode(RenderContext* context, BYTE mode);
int EmitSetMiterLimit(RenderContext* context, WORD length);
int EmitSetLineCap(RenderContext* context, BYTE cap);
int EmitSetLineJoin(RenderContext* context, BYTE join);
int EmitSetSolidLine(RenderContext* context);
int EmitSetLineDash(RenderContext* context, LONG count, const WORD* entries, WORD offset);
int EmitSetPenWidth(RenderContext* context, WORD width);
int EmitSetClipReplace(RenderContext* context);
int EmitSetClipRectangle(RenderContext* context, const POINTL corners[2]);
int EmitSetClipToPage(RenderContext* context);
int EmitSetClipMode(RenderContext* context, BYTE ignored);
int EmitSetPaintTxMode(RenderContext* context, BYTE mode);
int EmitSetSourceTxMode(RenderContext* context, BYTE mode);
int EmitSetRop(RenderContext* context, BYTE rop3);

// The page-transform operators; none is cached, and each leaves a clip
// other than the whole page unknown.
int EmitSetPageOrigin(RenderContext* context, SHORT x, SHORT y);
int EmitSetPageRotation(RenderContext* context, LONG angle);
int EmitSetPageScale(RenderContext* context, float sx, float sy);
int EmitPageCtm(RenderContext* context, const PageTransform& transform);
// Moves the page origin by any 32-bit amount in 16-bit steps.
int EmitPageOriginSteps(RenderContext* context, LONG x, LONG y);

// Centres and scales the points in place when any coordinate leaves the
// 16-bit range; the transform that maps them back.
void NormalizeCoordinates(DWORD count, POINTL* points, PointTransform* transform);
POINTL MapPoint(const PointTransform& transform, POINTL point);
POINTL MapDelta(const PointTransform& transform, POINTL point, POINTL reference);
PointTransform IdentityPointTransform();
int PushPointTransform(RenderContext* context, const PointTransform& transform);
int PopPointTransform(RenderContext* context, const PointTransform& transform);

}  // namespace Qvpf
