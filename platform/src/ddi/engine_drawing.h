// How the engine draws for a driver: on a bitmap surface straight into its
// pixels; on a device surface into a white bitmap of the affected area,
// handed to the driver's DrvCopyBits (the engine's "punt"), or, for drawing
// that keeps some of the page, through two transfers by DrvBitBlt.
#pragma once

#include <functional>

#include <win/winddi.h>

#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {

// Draws with `draw`, which gets the target, the offset to add to device
// coordinates and the clip already in the target's coordinates. `area` is
// what the drawing can touch, in device pixels.
using DrawCall = std::function<bool(gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip)>;
BOOL DrawOnSurface(SURFOBJ* pso, CLIPOBJ* pco, RECTL area, const DrawCall& draw);
// The same for drawing that can leave pixels of its area as they are
// (transfers by raster operation, colour keys, blends): a device surface's
// driver is handed only the pixels the drawing changes.
BOOL DrawOverSurface(SURFOBJ* pso, CLIPOBJ* pco, RECTL area, const DrawCall& draw);

// The DC primitives of DDI objects, for the engine's own drawing.
gdi::DeviceBrush BrushOf(BRUSHOBJ* pbo, SURFOBJ* target, const POINTL* origin);

void Shift(gdi::DevicePath& path, POINTL offset);
void Shift(RECTL& rect, POINTL offset);

}  // namespace qvplat::ddi
