// Guide lines the renderer draws on a sheet face itself: thin borders
// around the logical pages of an N-up face, and the dashed corner and
// centre marks by which poster tiles are trimmed; and the poster's tile
// grid. The lines are paths in the face's device coordinates, drawn with a
// pen of a quarter point inset so that the whole line stays in its cell;
// afterwards the page transform is the identity again and the graphics
// state is forgotten, whatever failed.
//
// All answer 0, or -1 when a write failed (the remaining lines are still
// drawn).
#pragma once

#include <win/windows.h>

#include "render/job/imposition.h"

namespace Qvpf {

struct RenderContext;

// The poster's enlarged page and the order in which its tiles go out.
struct PosterTiles {
  PageTransform transform;
  float tileWidth;
  float tileHeight;
  WORD tilesAcross;
  WORD tilesDown;
  WORD upright;
  WORD firstColumn, lastColumn, columnStep;
  WORD firstRow, lastRow;
  SHORT rowStep;
};

// The borders of cells 0 to count - 1 of the current face.
int DrawCellBorders(RenderContext* context, int count);
// -1 when the poster's transform is not axis-aligned.
int ComputePosterTiles(const LayoutState& layout, PosterTiles& out);
// The trim marks of one poster tile.
int DrawPosterMarks(RenderContext* context);
int EmitLine(RenderContext* context, SHORT x1, SHORT y1, SHORT x2, SHORT y2);
// The solid border pen; the insets of the lines from the cell edges and
// the transform-valid flag as it was.
int SetupBorderPen(RenderContext* context, LONG& insetX, LONG& insetY, DWORD& savedValid);
int SetupDashedPen(RenderContext* context, float widthX, float widthY);

}  // namespace Qvpf
