// The engine's path drawing in PCL XL: an ellipse, an axis rectangle or a
// general path of lines and Beziers, with the pen's width, caps, joins,
// miter and dashes, the paint sources of its brushes and the fill rule.
//
// Answers: BOOL, as the engine takes it of a drawing hook: TRUE when drawn,
// FALSE on a failed write.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// The path kinds of DrawPathCore.
enum PathKind : ULONG { kPathStroke = 1, kPathFill = 2, kPathStrokeAndFill = 3 };

BOOL DrawPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform, BRUSHOBJ* strokeBrush,
                  LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush, POINTL* brushOrigin, MIX mix, FLONG fillOptions,
                  ULONG kind);

enum PathClass : WORD { kPathEllipse = 1, kPathRectangle = 2, kPathGeneral = 3 };

PathClass ClassifyPath(PATHOBJ* path, const LINEATTRS* lineAttributes, XFORMOBJ* transform, ULONG kind);

// The pen's width, join, cap, miter limit and dashes; FALSE on a failed
// write.
BOOL SetupPenAttributes(RenderContext* context, const LINEATTRS* attributes);
// The dash array of the style, each entry `scale` times its value; a solid
// line without entries. FALSE when the array cannot be had or written.
BOOL EmitLineStyle(RenderContext* context, ULONG styleCount, const FLOAT_LONG* styleArray, FLOAT_LONG styleState,
                   FLONG lineFlags, LONG scale);
// Pen, brush, raster operations and fill rule of the drawing kind; `pass`
// 1 selects the negated kinds of a second drawing.
BOOL SetupPathPaint(RenderContext* context, BRUSHOBJ* strokeBrush, const LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush,
                    POINTL* brushOrigin, MIX mix, FLONG fillOptions, ULONG kind, int pass);
// PaintPath, with the brush nulled for a stroke and the pen for a fill.
BOOL PaintCurrentPath(RenderContext* context, ULONG kind);

// The raster operations of a mix: the background's in the second byte,
// the foreground's in the first.
ROP4 MixToRopPair(MIX mix);

}  // namespace Qvpf
