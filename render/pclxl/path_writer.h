// Geometry in PCL XL: the cursor, lines, ellipses, rectangles and whole
// engine paths, their points packed in the smallest point form that holds
// them, with coordinates of any 32-bit size brought into range by
// temporary moves of the page origin.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

#include "render/pclxl/graphics_state.h"

namespace Qvpf {

struct RenderContext;

inline constexpr DWORD kMaxBatchPoints = 65535;
inline constexpr BYTE kNoPointType = 255;

int EmitSetCursor(RenderContext* context, POINTL point);
int EmitLinePath(RenderContext* context, POINTL endPoint);
int EmitEllipse(RenderContext* context, const POINTL corners[2]);
int EmitRectangle(RenderContext* context, const POINTL corners[2]);
int EmitPolyLinePath(RenderContext* context, DWORD count, const POINTL* points, POINTL reference);
int EmitBezierPath(RenderContext* context, DWORD count, const POINTL* points, POINTL reference);
// TRUE when every record was written; FALSE otherwise (a Bézier record
// whose point count is not a multiple of 3 sets ERROR_INVALID_PARAMETER).
BOOL EmitPathRecords(RenderContext* context, PATHOBJ* path, const PATHDATA* records, DWORD recordCount);

// The longest packable prefix of the points: a new GlobalAlloc buffer (the
// caller frees it) with *packed points in *pointType, or null with *packed
// 0 when none fits and -1 on failure. With a reference and `relative`, the
// relative form is taken unless absolute is strictly smaller.
BYTE* PackPoints(DWORD count, const POINTL* points, const PointTransform& transform, BYTE* pointType, LONG* packed,
                 const POINTL* reference, BOOL* relative, bool bezier);

}  // namespace Qvpf
