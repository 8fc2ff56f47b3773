// The printer's clip brought in line with the engine's clip of a drawing:
// none, the clip's rectangle, or its path. The graphics-state cache keeps
// what the printer was last clipped to, so an unchanged clip is not written
// again.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// `bounds` (device pixels) may be null; a rectangular clip that holds
// them clips nothing. FALSE on a failed write or a clip it cannot take.
BOOL ApplyDrawingClip(RenderContext* context, CLIPOBJ* clip, const RECTL* bounds);

// True when the clip is a rectangle that does not hold the whole
// rectangle: the drawing is cut to it by hand.
bool IsRectangleOutsideClipRect(const CLIPOBJ* clip, const RECTL& rectangle);

}  // namespace Qvpf
