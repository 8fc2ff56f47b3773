// Where a logical page lands on a sheet face: the cell of an N-up layout
// (1, 2, 4, 8, 9, 16 or 32 pages a face in one of eight orders), the scale
// that fits the page into its cell or a fixed zoom, margins, binding
// margins, image shift, the half turn of back faces and the alignment in
// the cell, and the page halves of a booklet. The result is a float
// PageTransform the page pipeline sets through ApplyPageTransform, which
// writes it only when it changed. The cell arithmetic runs bottom-up in
// 32-bit floats on device pixels; LayoutForSheet turns it into the
// top-down device coordinates of the page and the sheet.
//
// The operations on a context answer 0, or -1 on failure or refusal.
#pragma once

#include <win/windows.h>

#include "render/context/job_records.h"
#include "render/pclxl/graphics_state.h"

namespace Qvpf {

struct RenderContext;

// A frame in device pixels; bottom-up, so `top` is the smaller value of a
// frame read from the page's top edge.
struct LayoutFrame {
  float left;
  float bottom;
  float right;
  float top;
};

// One computation's view of the layout, lengths in device pixels.
struct CellLayoutParams {
  float pageWidth, pageHeight;
  LayoutFrame page;  // the page's printable frame
  float faceWidth, faceHeight;
  LayoutFrame area;  // the part of the face that holds the cells
  BYTE halfTurnCode;
  DWORD fixedZoom;
  WORD zoomPercent;
  DWORD explicitScale;
  WORD scaleX, scaleY;
  DWORD landscape, transposedArea, documentLandscape;
  DWORD duplexBinding, cellOrder;
  WORD cellsPerFace;
  DWORD oddNup;
  WORD columns, rows;
  DWORD rotateCells;
  DWORD bindingMarginEdge;
  float bindingMarginFront, bindingMarginBack, creepOffset;
  DWORD shrinkMode;
  DWORD alignment;
  float leftMargin, rightMargin, topMargin, bottomMargin;
  DWORD marginsGiven[2];
  DWORD imageShiftMode;
  float shiftX, shiftY;
  // The layout's own lengths that the fit and the alignment read, in
  // device pixels: the paper and the printable size.
  float paperWidth, paperHeight, printableWidth, printableHeight;
};

PageTransform IdentityTransform();
// t becomes t then m (t applied first).
void ComposeTransform(PageTransform& t, const PageTransform& m);
void MultiplyTransform(PageTransform& out, const PageTransform& t, const PageTransform& m);
// A translation by (dx, dy) first, then t.
void PreTranslate(PageTransform& t, float dx, float dy);
// y negated first, then t.
void PreFlipY(PageTransform& t);
// t then a quarter turn of the frame, clockwise or back.
void QuarterTurnMinus(PageTransform& t, const LayoutFrame& frame);
void QuarterTurnPlus(PageTransform& t, const LayoutFrame& frame);
PageTransform HalfTurnAbout(float width, float height);

// value x resolution / 254, on the X axis for axis 1 and on Y otherwise;
// unconverted when that resolution is 0.
float TenthsMmToDevice(const LayoutState& layout, float value, int axis);
LONG TenthsMmToPixels(const LayoutState& layout, float value, int axis);

void ComputeCellLayout(const LayoutState& layout, CellLayoutParams& params);
// The page's transform into cell `cell` (from 1) of side `side` (from 1);
// the cell's rectangle (left, top, right, bottom from the face's top edge)
// when asked.
void BuildPageTransform(PageTransform& out, CellLayoutParams& params, int cell, int side, LayoutFrame* cellRect);
// -1 for a cell index of 32 or more or a side index other than 0 and 1.
int LayoutForSheet(const LayoutState& layout, PageTransform& out, int cellIndex, int sideIndex);
// The cell's rectangle, truncated: left, top, right, bottom.
int ComputeCellFrame(RECTL& out, const LayoutState& layout, int cellIndex, int sideIndex);

// Variants on a copy of the context's layout: the current cell of the face
// paper, the whole face, and the face moved by a device-pixel offset.
int LayoutForCurrentCell(RenderContext* context, PageTransform& out, int side);
int LayoutForWholeFace(RenderContext* context, PageTransform& out);
int LayoutWithOffset(RenderContext* context, PageTransform& out, LONG x, LONG y, int rotated);
// 1 when the logical pages lie turned on the sheet.
int IsLayoutRotated(RenderContext* context);

// Booklets: the subsets of a booklet of `pages` pages with `sheetsPerSubset`
// sheets each (ranges {first, last} from first to last, or reversed); the
// count of subsets.
struct BookletRange {
  WORD first;
  WORD last;
};
inline constexpr SHORT kBookletBlankCell = -100;
int BookletSubsets(int pages, bool reverse, int sheetsPerSubset, BookletRange* ranges, int room);
int BookletSheetSpan(int first, int last, bool flag);
// The logical page at a position of the booklet, or kBookletBlankCell.
int BookletPagePosition(int first, int last, int position, int d, int e, bool outer, bool cover);
int BookletPositionCode(int n, bool flag, int code);

// One page half of a booklet sheet, in device pixels from the sheet's top
// left: where the half's page lands and the size of the page it stands for.
struct BookletHalf {
  float left, top, right, bottom;
  float width, height;
};
// The half of the face paper `paper` (tenths of a millimetre) a booklet
// page fills at `resolution`, its corner at (x, y) tenths; the two gutter
// lengths `gutterA` and `gutterB` (tenths, 0 for none) narrow it. -1 for a
// paper without a printable area.
int BookletGeometry(int resolution, const FacePaperInfo& paper, LONG x, LONG y, LONG gutterA, LONG gutterB,
                    BookletHalf& out);
// The page a booklet's cells fill when several pages share a half: the
// half sheet turned upright and enlarged to the size of the face's page,
// short by the gutter kept at the fold. -1 without a printable area.
int BookletFrame(const LayoutState& layout, BookletHalf& out);
// t, then the page's flip within the cell of height `cellHeight`, then the
// flip back within `flipHeight`, then the shift by (dx, dy).
PageTransform MakeCellTransform(const PageTransform& t, float flipHeight, float dx, float dy, float cellHeight);

// MakeCellTransform of t with the shift that moves a page drawn from its
// printable corner (x, y), bottom-up on its paper, to where t places the
// paper's corner.
PageTransform FromPrintableCorner(const PageTransform& t, float x, float y, float flipHeight, float cellHeight);

// Where one booklet page lands, lengths in device pixels. Frames are read
// from the top-left corner (`top` < `bottom`).
struct BookletPlacement {
  float pageWidth, pageHeight;  // the page's paper, in the page's own orientation
  LayoutFrame pageFrame;        // the page's printable frame
  DWORD landscape;
  float sheetWidth, sheetHeight;
  LayoutFrame sheetFrame;  // the sheet's printable frame
  DWORD documentLandscape;
  float leftMargin, rightMargin, topMargin, bottomMargin;
  DWORD marginsGiven;
  DWORD alignment;
  WORD xResolution, yResolution;
  // Kept free at the fold of every half; added to the creep offset; the
  // creep a sheet adds, ten times over.
  float creep[3];
  DWORD spreadHalf;  // the spread's right page: the sheet's lower half
  DWORD halfTurn;    // the back of a sheet: the whole side turns a half
  BYTE halfTurnCode;
  DWORD creepOn;  // the creep narrows the half instead of moving the page
  DWORD imageShiftMode;
  float shiftX, shiftY;
  WORD cellsPerFace;
  int sheets[2];  // the sheets the creep counts, and this sheet's index from the outside
  // The heights MakeCellTransform flips the page within: the page's own
  // paper and the sheet.
  float flipHeight, cellHeight;
  WORD page;
};
// The page's transform into its half of the sheet: the half is laid out
// on the sheet turned a quarter and turned back.
PageTransform BookletPageTransform(const BookletPlacement& placement);

// Writes the transform through EmitPageCtm unless the valid flag is set and
// the kept transform is the same, all 24 bytes.
int ApplyPageTransform(RenderContext* context, const PageTransform& transform);
// Forgets the printer's graphics state and the kept transform.
int ResetPageStateCache(RenderContext* context);

}  // namespace Qvpf
