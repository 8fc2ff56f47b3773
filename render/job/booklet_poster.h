// Booklets and posters, both written from faces recorded in the page
// store. A booklet puts two pages on each side of a sheet, a quarter turned
// and side by side, in the order that makes the folded stack read in
// sequence; its subsets (a few sheets folded together) go out as soon as
// they are complete or at the job end. A poster writes one page once per
// tile, each tile showing its part of the enlarged page.
//
// All take the render context first and answer 0, or -1 on failure or
// refusal; a null context is -1.
#pragma once

#include <win/windows.h>

#include "render/context/job_records.h"
#include "render/job/cell_borders.h"
#include "render/job/imposition.h"
#include "render/pclxl/graphics_state.h"

namespace Qvpf {

struct RenderContext;

// The end of a booklet face; a fixed-size subset is written once complete.
int EndBookletFace(RenderContext* context);
// Every stored booklet page as booklet sheets; the OR of the runs.
int ImposeStoredBooklet(RenderContext* context);
// The sides of the booklet of pages first to last; `subsetSheets` is the
// sheets of a subset less one, which the creep counts from.
int ImposeBookletRun(RenderContext* context, int first, int last, int subsetSheets);
// One page of a side at its position (0 the spread's left page, 1 its
// right one) with the replay flags; `other` names the side's other page
// (kNoFace for none); a sheet's back side is turned a half.
int ImposeSide(RenderContext* context, int position, bool backSide, WORD page, DWORD flags, WORD other, bool fixed,
               int source, int creepSheets, int creepIndex);
// The placement of a stored page whose layout was `landscape`.
int ComputePagePlacement(BookletPlacement& out, const LayoutState& layout, const LayoutPaper& page, DWORD landscape,
                         int position, bool backSide, WORD pageNumber, int creepSheets, int creepIndex);

// A recorded cell transform of a booklet with several pages to a half,
// composed with its placement, for the recorded page's paper and
// orientation, or for the whole face when the cell borders drew it.
PageTransform RotatedBookletTransform(const LayoutState& layout, const LayoutPaper& recorded, DWORD recordedLandscape,
                                      bool cellBorder, const PageTransform& composed);

// One poster face once per tile (last to first with a reversed order).
int ReplayPosterFace(RenderContext* context, WORD face);
// Tile `tile` of the grid; a tile the grid's walk does not reach is still
// written, and answers -1.
int ReplayPosterTile(RenderContext* context, const PosterTiles& grid, WORD face, int tile);
// The trim marks of a poster face whose tiles overlap.
int EndPosterFace(RenderContext* context);

// The sheet faces a booklet of `storedFaces` pages fills, for the job
// header of a combined finishing; 0 without it.
int BookletFaceCount(const JobSettings& settings, WORD storedFaces);

}  // namespace Qvpf
