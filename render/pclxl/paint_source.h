// The pen or brush of the printer made to match an engine brush and raster
// operation: a plain colour, a built-in hatch cell, a one-bit, indexed or
// direct raster pattern, with the transfer modes and the ROP; and the
// constant-alpha blend as a ROP and a dither pattern.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

// A brush colour that stands for a pattern, not one colour.
inline constexpr ULONG kNotSolid = 0xFFFFFFFF;

struct RealizedBrush;
struct RenderContext;

// Paint kinds of a selector; a selector with its top bit set is the same
// kind negated, for the second drawing pass.
enum PaintSelector : BYTE { kSelectPen = 1, kSelectBrush = 2, kSelectBoth = 3 };
// The modes of a two-colour pattern.
enum MonoPatternMode : int { kPatternOpaque = 1, kPatternTransparent = 2 };
// Answers of the colour conversion.
enum PaintColourResult : int { kConversionFailed = 0, kConvertedRgb = 1, kConvertedGray = 2 };

// Nonzero on success; `rop4` may be null (no raster operation written).
int SelectPaintSource(RenderContext* context, BYTE selector, const POINTL* brushOrigin, BRUSHOBJ* brush,
                      const ROP4* rop4);
// The colour's low three bytes (blue, green, red) as the printer's pen,
// brush or both: 1, or 0 when the conversion fails.
int SelectSolidColour(RenderContext* context, ULONG colour, BYTE kind);
// A two-colour pattern whose rows are padded to 4 bytes, most significant
// bit leftmost; scale flag 1 for the built-in hatch cells.
int SelectMonoPattern(RenderContext* context, BYTE kind, int mode, ULONG colour0, ULONG colour1,
                      const POINTL* brushOrigin, LONG width, LONG height, const BYTE* bits, int scaleFlag);
int SelectColourPattern(RenderContext* context, BYTE kind, const POINTL* brushOrigin, RealizedBrush& brush);
// `colours` are width x height triples blue, green, red; `out` gets RGB
// triples (in that same order) or one grey byte each.
int ConvertPaintColours(RenderContext* context, const BYTE* colours, LONG width, LONG height, BYTE* out);

// The alpha-blend set-up: FALSE with nothing written for a blend it does
// not take; `rop4` becomes the operation to draw the source with.
BOOL ApplyConstantAlpha(SURFOBJ* surface, const BLENDOBJ* blend, ROP4* rop4);
int SelectAlphaPattern(RenderContext* context, BYTE kind, BYTE alpha);
int SelectRepeatStipple(RenderContext* context, BYTE kind, ULONG colour, int passFlag);
// The colour of a drawing in the repeat pass, counted in the page's
// colours, as the stipple of that pass; 0 when the colour is refused.
int SelectRepeatPassColour(RenderContext* context, BYTE kind, ULONG colour, int passFlag);

}  // namespace Qvpf
