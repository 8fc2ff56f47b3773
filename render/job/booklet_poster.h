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
#include "render/pclxl/graphics_state.h"

namespace Qvpf {

struct RenderContext;

// Where one booklet page lands, in device pixels of the face.
struct BookletPlacement {
  float pageWidth, pageHeight;                     // the page's printable size
  float faceLeft, faceTop, faceWidth, faceHeight;  // the face's printable frame
  float foldGap;                                   // kept free between the fold and this page
  float halfRoom;                                  // the length of the half every page of the run may fill
  int position;                                    // 0 the left page of the spread, 1 the right one
  WORD page;
};

// The end of a booklet face; a fixed-size subset is written once complete.
int EndBookletFace(RenderContext* context);
// Every stored booklet page as booklet sheets; the OR of the runs.
int ImposeStoredBooklet(RenderContext* context);
// The sides of the booklet of pages first to last; `subsetSheets` is the
// sheets of a subset less one, which the creep counts from.
int ImposeBookletRun(RenderContext* context, int first, int last, int subsetSheets);
// One page of a side at its position (0 or 1) with the replay flags;
// `other` names the side's other page (kNoFace for none).
int ImposeSide(RenderContext* context, int position, WORD page, DWORD flags, WORD other, bool fixed, int source,
               int creepSheets, int creepIndex);
int ComputePagePlacement(BookletPlacement& out, const LayoutState& layout, const LayoutPaper& page, int position,
                         WORD pageNumber, int creepSheets, int creepIndex);
// The page's quarter turn into its half of the face.
PageTransform BookletPageTransform(const BookletPlacement& placement);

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
