// The printer's clip brought in line with the engine's clip of a drawing:
// none, the clip's rectangle, or its path. What the drawings last asked of
// the printer is kept with the context (the emitters below keep their own
// record of the operators), so an unchanged clip is not written again; a
// complex clip is compared through a flat copy of its path.
//
// Answers: BOOL for the clip writers, which the drawing hooks hand on to the
// engine; bool for the pure checks.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

#include "render/context/pclxl_context.h"

namespace Qvpf {

// The rectangle with left <= right and top <= bottom.
RECTL Normalised(RECTL r);

struct RenderContext;

// Releases a path the engine handed out (a complex clip's).
struct EnginePathDeleter {
  void operator()(PATHOBJ* path) const { EngDeletePath(path); }
};

// The page's clip is unknown and nothing is cached: the first drawing of
// the page starts from the whole page.
void ResetDrawingClip(RenderContext* context);

// `bounds` (device pixels) may be null; a rectangular clip that holds
// them clips nothing. `copy` stands in for the engine's path of a complex
// clip. FALSE on a failed write or a clip it cannot take.
BOOL ApplyDrawingClip(RenderContext* context, CLIPOBJ* clip, const RECTL* bounds, const ClipPathCopy* copy = nullptr);

// While a page mark is drawn inside its cell's clip, no drawing call
// touches the printer's clip: the mark stays in its cell.
bool MarkClipSuppressed(const RenderContext& context);

// Clips the printer to the page (the drawing is cut by hand).
BOOL ClearDrawingClip(RenderContext* context);

// True when the clip is a rectangle that does not hold the whole
// rectangle, and the path, if given, is a single axis rectangle: the
// drawing is cut to it by hand.
bool IsRectangleOutsideClipRect(PATHOBJ* path, const CLIPOBJ* clip, const RECTL& rectangle);

// A closed four-point line record whose first edge is horizontal and whose
// edges follow the axes.
bool IsAxisRectangle(const PATHDATA& record);

// The bytes and records a flat copy of the path takes; false when it would
// not fit 32 bits or a record is broken.
bool MeasurePathObject(PATHOBJ* path, DWORD* bytes, DWORD* records);
// Copies the path into a zero-filled block of `bytes` holding `records`
// records; false when the path does not match the measure.
bool FlattenPathObject(PATHOBJ* path, BYTE* block, DWORD bytes, DWORD records);

}  // namespace Qvpf
