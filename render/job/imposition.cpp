// Where a logical page lands on a sheet face.
#include "render/job/imposition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "render/context/render_context.h"
#include "render/job/job_lifecycle.h"

namespace Qvpf {

namespace {

// Computes the affine transforms that carry a logical page to its cell on a sheet face, for plain,
// N-up and booklet layouts. ComputeCellLayout turns the layout's tenths of a millimetre into
// device units, and BuildPageTransform then moves the cell area for binding margin and image shift
// before composing turn, placement and alignment from it. The LayoutFor functions prepare a copy
// of the job's layout and run it through that path, while booklet pages may also enter through
// BookletPageTransform. Inside the path y grows upward, and LayoutForSheet adds the flips on both
// ends. ApplyPageTransform emits a result unless it equals the last one sent.
constexpr int kAxisX = 1;
constexpr int kAxisY = 2;
constexpr int kMaxCells = 32;

PageTransform ImpositionShift(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }

// The odd powers of two up to 32. BuildPageTransform exchanges the image shift's axes for them.
bool IsOddNupCount(WORD cells) { return cells == 2 || cells == 8 || cells == 32; }

float CellAreaWidth(const LayoutFrame& f) { return f.right - f.left; }
float CellAreaHeight(const LayoutFrame& f) { return f.bottom - f.top; }

// The order in which the cells fill, as a code of the table below.
int ImpositionOrderCode(const CellLayoutParams& p) {
  // With a single cell the choice makes no difference, since a one by one grid leads to the same
  // cell by all codes.
  if (p.cellsPerFace <= 1) return 4;
  const DWORD order = p.cellOrder;
  // Codes 1 and 5 both walk along a one-row grid from the left; with two rows, 5 starts at the
  // higher row index and 1 at the lower.
  if (p.cellsPerFace == 2) {
    const bool regular = order == 1 || order == 3 || order == 4;
    return p.rotateCells ? (regular ? 1 : 5) : (regular ? 5 : 1);
  }
  // Orders 0 to 2 reach here only from a layout set by hand: they fill
  // as the regular horizontal order does.
  static constexpr int kRotated[] = {1, 1, 1, 1, 0, 5, 4};
  static constexpr int kUpright[] = {4, 4, 4, 4, 5, 6, 7};
  // An order past the table is treated as order 3. As an example, order 5 on upright cells gives
  // code 6: right to left, starting from the highest row index.
  const DWORD index = order < 7 ? order : 3;
  return p.rotateCells ? kRotated[index] : kUpright[index];
}

LayoutFrame ImpositionCellRect(const CellLayoutParams& p, int code, int index) {
  const int columns = std::max<int>(p.columns, 1), rows = std::max<int>(p.rows, 1);
  // The index wraps round the grid, so an index beyond the last cell starts over. Zero columns or
  // rows count as one, which also keeps the divisions valid.
  const int j = index % (columns * rows);
  int m = 0, r = 0;
  // Even codes fill along a row first, odd ones along a column. Codes 4 to 7 repeat 0 to 3 with
  // the rows counted from the other end; as y grows upward here, they begin at the top of the
  // sheet. In a 2 by 2 grid, code 4 and index 1 give m = 1 and r = 2 - 1 - 0 = 1, the upper right
  // cell.
  switch (code) {
    case 0: m = j % columns, r = j / columns; break;
    case 1: m = j / rows, r = j % rows; break;
    case 2: m = columns - 1 - j % columns, r = j / columns; break;
    case 3: m = columns - 1 - j / rows, r = j % rows; break;
    case 4: m = j % columns, r = rows - 1 - j / columns; break;
    case 5: m = j / rows, r = rows - 1 - j % rows; break;
    case 6: m = columns - 1 - j % columns, r = rows - 1 - j / columns; break;
    default: m = columns - 1 - j / rows, r = rows - 1 - j % rows; break;
  }
  const float width = CellAreaWidth(p.area) / float(columns);
  const float height = CellAreaHeight(p.area) / float(rows);
  LayoutFrame cell{};
  cell.left = p.area.left + float(m) * width;
  cell.right = cell.left + width;
  cell.top = p.area.top + float(r) * height;
  cell.bottom = cell.top + height;
  return cell;
}

float CellFitScale(const CellLayoutParams& p, const LayoutFrame& cell) {
  // With a fixed zoom the page is not fitted; BuildPageTransform passes the zoom on as the scale.
  if (p.fixedZoom) return 1;
  float pw = p.printableWidth, ph = p.printableHeight;
  // Given margins replace the printable size on both axes, and both flags must be set for that.
  if (p.marginsGiven[0] && p.marginsGiven[1]) {
    pw = p.paperWidth - p.leftMargin - p.rightMargin;
    ph = p.paperHeight - p.topMargin - p.bottomMargin;
  }
  // The paper sizes are stored unturned. After this swap pw is the height of the page as drawn and
  // ph its width, for both orientations.
  if (!p.landscape) std::swap(pw, ph);
  const float cw = CellAreaWidth(cell), ch = CellAreaHeight(cell);
  const bool oneTurn = (p.documentLandscape != 0) != (p.rotateCells != 0);
  // When document and cells differ by a quarter turn, the drawn height runs across the cell.
  // Without a turn, a drawn page of 2000 by 3000 in a cell of 1000 by 1500 gives 1500 / 3000 and
  // 1000 / 2000, so the scale is 0.5.
  const float c1 = oneTurn ? cw : ch, c2 = oneTurn ? ch : cw;
  // An empty printable size would divide by zero, so it is left unscaled.
  if (pw == 0 || ph == 0) return 1;
  return std::min(std::fabs(c1 / pw), std::fabs(c2 / ph));
}

// Works in three steps: bring the page's frame to the origin, scale it, then set it on the cell's
// corner. Cells are counted from 1 here.
PageTransform CellPlacement(const CellLayoutParams& p, int cell, float scale) {
  PageTransform m = IdentityTransform();
  // All three branches leave the frame to the right of and below the origin, x from 0 up and y
  // from 0 down. The anchors chosen at the end depend on that.
  if (!p.documentLandscape && p.landscape) {
    QuarterTurnMinus(m, p.page);
  } else if (p.documentLandscape && !p.landscape) {
    QuarterTurnPlus(m, p.page);
  } else {
    ComposeTransform(m, ImpositionShift(-p.page.left, -p.page.bottom));
  }
  if (p.explicitScale) {
    // Explicit scales are in ten-thousandths, so 5000 halves the page. They replace the fit to the
    // cell, which is why h is 1 below.
    float sx = float(p.scaleX) / 10000, sy = float(p.scaleY) / 10000;
    if (!p.landscape) std::swap(sx, sy);
    m.a *= sx, m.c *= sx, m.tx *= sx;
    m.b *= sy, m.d *= sy, m.ty *= sy;
  } else {
    for (float* v : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty}) *v *= scale;
  }
  const LayoutFrame rect = ImpositionCellRect(p, ImpositionOrderCode(p), cell - 1);
  const float h = p.explicitScale ? 1 : CellFitScale(p, rect);
  // The upright page hangs down from the cell's upper edge, which is rect.bottom as y grows
  // upward. The turned page maps its downward extent to the right and its width upward, so it
  // starts from rect.top instead.
  ComposeTransform(m, p.rotateCells ? PageTransform{0, h, -h, 0, rect.left, rect.top}
                                    : PageTransform{h, 0, 0, h, rect.left, rect.bottom});
  return m;
}

// The alignment code of a back side, mirrored with the binding.
DWORD BackSideAlignment(const CellLayoutParams& p, int side) {
  const DWORD v = p.alignment;
  // Sides count from 1, so odd ones are fronts and keep their code, as does the centred code 4.
  if (side % 2 != 0 || p.duplexBinding == 0 || v > 3) return v;
  // Together with the direction tables in CellAlign, binding 2 exchanges the two sides in x and
  // the other binding those in y, whether the cells are turned or not. Upright cells with binding
  // 2 swap codes 0 and 1, which differ in x; turned cells swap 0 and 3, which differ in x there.
  const bool pairs = (p.duplexBinding == 2) != (p.rotateCells != 0);
  static constexpr DWORD kPairs[] = {1, 0, 3, 2};
  static constexpr DWORD kReversed[] = {3, 2, 1, 0};
  return pairs ? kPairs[v] : kReversed[v];
}

PageTransform CellAlign(const CellLayoutParams& p, float scale, int side) {
  struct Direction {
    float dx, dy;
  };
  // The shift is measured from the corner where CellPlacement left the page, so code 0 needs none.
  // Upright pages hang from the upper edge and move down with -1; turned ones start at the lower
  // edge and move up with 1.
  static constexpr Direction kUpright[] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {1, -1}};
  static constexpr Direction kRotated[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 1}};
  const DWORD v = std::min<DWORD>(BackSideAlignment(p, side), 4);
  const Direction direction = p.rotateCells ? kRotated[v] : kUpright[v];
  if (direction.dx == 0 && direction.dy == 0) return IdentityTransform();
  // Cell 0 stands for all of them, because the grid divides the area evenly.
  const LayoutFrame cell = ImpositionCellRect(p, ImpositionOrderCode(p), 0);
  const float f = p.explicitScale ? 1 : CellFitScale(p, cell);
  // As in CellFitScale, pw is the height of the page as drawn and ph its width.
  float pw = p.landscape ? p.printableWidth : p.printableHeight;
  float ph = p.landscape ? p.printableHeight : p.printableWidth;
  if (p.explicitScale) {
    pw *= float(p.scaleX) / 10000, ph *= float(p.scaleY) / 10000;
  } else {
    pw *= scale, ph *= scale;
  }
  float areaW = CellAreaWidth(p.area), areaH = CellAreaHeight(p.area);
  if (p.transposedArea) std::swap(areaW, areaH);
  // The space left over in a cell. With a cell 1000 wide and a page 600 wide after scaling, 400 is
  // free: upright code 1 moves the page by 400, the centred code 4 by 200.
  float freeW = areaW / float(std::max<WORD>(p.columns, 1)) - (p.oddNup ? pw : ph) * f;
  float freeH = areaH / float(std::max<WORD>(p.rows, 1)) - (p.oddNup ? ph : pw) * f;
  if (v == 4) freeW *= 0.5f, freeH *= 0.5f;
  return ImpositionShift(direction.dx * freeW, direction.dy * freeH);
}

// Moves the area off the edge that keeps a binding margin.
void BindingMarginAdjust(CellLayoutParams& p, int side) {
  // The order of these names is the index into kMirror, so neither can be changed alone.
  enum Edge { kLeft, kRight, kBottom, kTop };
  static constexpr Edge kPlain[] = {kLeft, kLeft, kRight, kBottom, kTop};
  static constexpr Edge kTransposed[] = {kLeft, kBottom, kTop, kRight, kLeft};
  const DWORD e = p.bindingMarginEdge;
  // Codes 1 to 4 name an edge; others mean there is no binding margin to apply.
  if (e < 1 || e > 4) return;
  Edge edge = p.transposedArea ? kTransposed[e] : kPlain[e];
  float c = p.bindingMarginFront;
  // Even sides are backs. They use their own margin, and when the binding turns the sheet across
  // the edge's axis the margin changes to the opposite edge: left edge 1 with binding 2 becomes
  // right on the back.
  if (side % 2 == 0 && p.duplexBinding != 0) {
    c = p.bindingMarginBack;
    const bool mirror = (p.duplexBinding == 2 && e <= 2) || (p.duplexBinding == 1 && e >= 3);
    static constexpr Edge kMirror[] = {kRight, kLeft, kTop, kBottom};
    if (mirror) edge = kMirror[edge];
  }
  LayoutFrame& a = p.area;
  switch (edge) {
    case kLeft:
      // An area that already starts beyond the margin is not moved.
      if (c <= a.left) return;
      // Shrinking gives up width, while otherwise the area slides and keeps its size. Left 50,
      // right 1000 and a margin of 120 give 120 to 1070 when sliding.
      if (p.shrinkMode) {
        a.right -= p.creepOffset;
      } else {
        a.right += c - a.left;
      }
      a.left = c;
      return;
    case kRight: {
      // How far the area reaches into the margin at the right. Right 950 with a margin of 100 on a
      // face of 1000 gives 50, so the edge goes back to 900.
      const float excess = a.right + c - p.faceWidth;
      if (excess <= 0) return;
      a.right -= excess;
      if (p.shrinkMode) {
        a.left += p.creepOffset;
      } else {
        a.left -= excess;
      }
      return;
    }
    case kTop:
      if (c <= a.top) return;
      // Unlike the left and right edges, the opposite edge stays put when shrinking, and
      // creepOffset plays no part.
      if (!p.shrinkMode) a.bottom += c - a.top;
      a.top = c;
      return;
    case kBottom: {
      const float excess = a.bottom + c - p.faceHeight;
      if (excess <= 0) return;
      a.bottom -= excess;
      if (!p.shrinkMode) a.top -= excess;
      return;
    }
  }
}

LayoutState& ImpositionLayoutOf(RenderContext& context) { return context.job.pages.Layout; }

// The face paper in the place of the page paper, unturned and unzoomed.
LayoutState FaceAsPage(const LayoutState& layout) {
  LayoutState copy = layout;
  const FacePaperInfo& face = layout.face;
  // Clears the page margins too; the callers in this file set them afterwards.
  copy.paper = {};
  copy.paper.paperId = WORD(face.paperId);
  copy.paper.width = WORD(face.width);
  copy.paper.height = WORD(face.height);
  copy.paper.printableLeft = WORD(face.frame[0]);
  copy.paper.printableWidth = WORD(face.frame[1]);
  copy.paper.printableTop = WORD(face.frame[2]);
  copy.paper.printableHeight = WORD(face.frame[3]);
  copy.landscape = 0;
  copy.halfTurnCode = 0;
  copy.fixedZoom = 0;
  copy.zoomPercent = 100;
  copy.explicitScale = 0;
  // One cell covering the whole area, so a cell index of the original layout wraps back to that
  // cell.
  copy.cellsPerFace = 1;
  copy.columns = copy.rows = 1;
  copy.cellOrder = 0;
  copy.oddNup = 0;
  return copy;
}

// A booklet page's half, laid out on the sheet turned a quarter: the
// sheet's height runs across and the fold lies across its middle; the
// binding margin keeps the page off the fold by the creep.
CellLayoutParams BookletHalfParams(const BookletPlacement& b) {
  CellLayoutParams p{};
  // A landscape page has its axes exchanged in the page frame, while the paper and printable sizes
  // stay unturned, as CellFitScale expects.
  const bool turned = b.landscape != 0;
  const LayoutFrame& f = b.pageFrame;
  p.landscape = b.landscape;
  p.pageWidth = turned ? b.pageHeight : b.pageWidth;
  p.pageHeight = turned ? b.pageWidth : b.pageHeight;
  p.page.left = turned ? f.top : f.left;
  p.page.top = turned ? f.left : f.top;
  p.page.right = p.page.left + (turned ? f.bottom - f.top : f.right - f.left);
  p.page.bottom = p.page.top + (turned ? f.right - f.left : f.bottom - f.top);
  p.paperWidth = b.pageWidth;
  p.paperHeight = b.pageHeight;
  p.printableWidth = f.right - f.left;
  p.printableHeight = f.bottom - f.top;
  p.leftMargin = b.leftMargin;
  p.rightMargin = b.rightMargin;
  p.topMargin = b.topMargin;
  p.bottomMargin = b.bottomMargin;
  p.marginsGiven[0] = p.marginsGiven[1] = b.marginsGiven;
  const LayoutFrame& sheet = b.sheetFrame;
  const float sheetWidth = sheet.right - sheet.left, sheetHeight = sheet.bottom - sheet.top;
  if (b.cellsPerFace > 1 && b.marginsGiven && sheetWidth > 0 && sheetHeight > 0) {
    // The smaller ratio of the sheet to its half. Dividing by it cancels the later reduction: for
    // a sheet of 2000 by 3000, s is 1000 / 3000, and a creep of 15 in all moves the frame by 45.
    const float s = std::min(sheetHeight / sheetWidth, (sheetWidth / 2) / sheetHeight);
    p.page.left -= (b.creep[0] + b.creep[1]) / s;
    p.page.top -= (b.creep[0] + b.creep[1]) / s;
  }
  p.faceWidth = b.sheetHeight;
  p.faceHeight = b.sheetWidth;
  // The area runs from the fold to the far edge for the spread half, and from the near edge to the
  // fold otherwise.
  const float fold = (sheet.top + sheet.bottom) / 2;
  p.area = b.spreadHalf ? LayoutFrame{fold, sheet.right, sheet.bottom, sheet.left}
                        : LayoutFrame{sheet.top, sheet.right, fold, sheet.left};
  // Puts the binding margin at the fold in both cases: the left edge of the spread half, the right
  // edge of the other.
  p.bindingMarginEdge = b.spreadHalf ? 1 : 2;
  // The creep per sheet is in tenths: with sheets 5 and 2 and a creep of 4 this is 3 * 4 / 10 =
  // 1.2. Half the sheet's height is then added because the margin counts from the face's outer
  // edge, not from the fold.
  const float sheetCreep = float(b.sheets[0] - b.sheets[1]) * b.creep[2] / 10;
  p.bindingMarginFront = p.bindingMarginBack = b.sheetHeight / 2 + b.creep[0] + sheetCreep;
  // BindingMarginAdjust moves the edge away from the fold by this much in shrink mode, so the page
  // narrows instead of sliding.
  p.creepOffset = float(b.sheets[1]) * b.creep[2] / 10 + b.creep[1];
  p.shrinkMode = b.creepOn;
  p.documentLandscape = p.rotateCells = b.documentLandscape;
  p.cellsPerFace = 1;
  p.columns = p.rows = 1;
  p.zoomPercent = 100;
  p.alignment = b.alignment;
  p.halfTurnCode = b.halfTurnCode;
  p.imageShiftMode = b.imageShiftMode;
  p.shiftX = b.shiftX;
  p.shiftY = b.shiftY;
  // Several cells on the half are not given the half turn by code, and without a creep per sheet
  // they keep neither image shift nor shrinking.
  if (b.cellsPerFace > 1) {
    p.halfTurnCode = 0;
    if (b.creep[2] == 0) p.imageShiftMode = p.shrinkMode = 0;
  }
  return p;
}

}  // namespace

PageTransform IdentityTransform() { return {1, 0, 0, 1, 0, 0}; }

// Points are rows multiplied from the left, so the product applies t first and then m. The result
// is built in a local before it is stored, because callers pass the same object as out and as an
// input.
void MultiplyTransform(PageTransform& out, const PageTransform& t, const PageTransform& m) {
  const PageTransform r{t.a * m.a + t.b * m.c, t.a * m.b + t.b * m.d,          t.c * m.a + t.d * m.c,
                        t.c * m.b + t.d * m.d, t.tx * m.a + t.ty * m.c + m.tx, t.tx * m.b + t.ty * m.d + m.ty};
  out = r;
}

void ComposeTransform(PageTransform& t, const PageTransform& m) { MultiplyTransform(t, t, m); }

// Applies the shift before what t already does, the reverse of ComposeTransform's order.
void PreTranslate(PageTransform& t, float dx, float dy) { MultiplyTransform(t, ImpositionShift(dx, dy), t); }

void PreFlipY(PageTransform& t) { MultiplyTransform(t, PageTransform{1, 0, 0, -1, 0, 0}, t); }

// Maps x to bottom - y and y to x - right, so the turned frame again lies right of and below the
// origin, as CellPlacement needs.
void QuarterTurnMinus(PageTransform& t, const LayoutFrame& frame) {
  ComposeTransform(t, PageTransform{0, 1, -1, 0, frame.bottom, -frame.right});
}

// The turn the other way: x becomes y - top and y becomes left - x, which ends in the same
// quadrant.
void QuarterTurnPlus(PageTransform& t, const LayoutFrame& frame) {
  ComposeTransform(t, PageTransform{0, -1, 1, 0, -frame.top, frame.left});
}

// Sends a point to (width - x, height - y). A frame stays in place when the sums of its opposite
// edges are passed.
PageTransform HalfTurnAbout(float width, float height) { return {-1, 0, 0, -1, width, height}; }

float TenthsMmToDevice(const LayoutState& layout, float value, int axis) {
  const WORD resolution = axis == kAxisX ? layout.xResolution : layout.yResolution;
  // An inch has 254 tenths of a millimetre, so 2100 at 600 dpi is 4960.6. Without a resolution the
  // value is passed through unscaled instead of becoming zero.
  return resolution == 0 ? value : value * float(resolution) / 254;
}

LONG TenthsMmToPixels(const LayoutState& layout, float value, int axis) {
  // The conversion cuts toward zero, so 4960.6 becomes 4960.
  return LONG(TenthsMmToDevice(layout, value, axis));
}

void ComputeCellLayout(const LayoutState& layout, CellLayoutParams& p) {
  p = {};
  const auto x = [&](float v) { return TenthsMmToDevice(layout, v, kAxisX); };
  const auto y = [&](float v) { return TenthsMmToDevice(layout, v, kAxisY); };
  p.halfTurnCode = layout.halfTurnCode;
  p.fixedZoom = layout.fixedZoom;
  p.zoomPercent = layout.zoomPercent;
  p.explicitScale = layout.explicitScale;
  p.scaleX = layout.scaleX;
  p.scaleY = layout.scaleY;
  p.landscape = layout.landscape;
  p.documentLandscape = layout.documentLandscape;
  p.duplexBinding = layout.duplexBinding;
  p.cellOrder = layout.cellOrder;
  p.cellsPerFace = layout.cellsPerFace;
  p.oddNup = layout.oddNup;
  p.columns = layout.columns;
  p.rows = layout.rows;
  p.rotateCells = layout.rotateCells;
  p.shrinkMode = layout.shrinkMode;
  p.marginsGiven[0] = layout.marginsGiven[0];
  p.marginsGiven[1] = layout.marginsGiven[1];
  // With a first argument of 0 the code is not mirrored, but one outside 0 to 4 becomes 4, the
  // centred position.
  p.alignment =
      layout.booklet ? DWORD(BookletPositionCode(0, layout.rotateCells, int(layout.alignment))) : layout.alignment;
  const LayoutPaper& paper = layout.paper;
  // Margins belong to the page as drawn, so in landscape the left and right ones run along the
  // paper's y axis and use its resolution.
  const int across = layout.landscape ? kAxisY : kAxisX;
  const int down = layout.landscape ? kAxisX : kAxisY;
  p.leftMargin = TenthsMmToDevice(layout, paper.leftMargin, across);
  p.rightMargin = TenthsMmToDevice(layout, paper.rightMargin, across);
  p.topMargin = TenthsMmToDevice(layout, paper.topMargin, down);
  p.bottomMargin = TenthsMmToDevice(layout, paper.bottomMargin, down);
  p.bindingMarginEdge = layout.bindingMarginEdge;
  p.bindingMarginFront = x(layout.bindingMarginFront);
  p.bindingMarginBack = x(layout.bindingMarginBack);
  // The paper and printable sizes stay unturned because later steps swap them by themselves; the
  // page frame further down is turned for landscape.
  p.paperWidth = x(paper.width);
  p.paperHeight = y(paper.height);
  p.printableWidth = x(paper.printableWidth);
  p.printableHeight = y(paper.printableHeight);
  float width = paper.width, height = paper.height, left = paper.printableLeft, top = paper.printableTop;
  float printableWidth = paper.printableWidth, printableHeight = paper.printableHeight;
  if (layout.landscape) {
    std::swap(width, height);
    std::swap(left, top);
    std::swap(printableWidth, printableHeight);
  }
  p.pageWidth = x(width);
  p.pageHeight = y(height);
  p.page.left = x(left);
  p.page.top = y(top);
  p.page.right = p.page.left + x(printableWidth);
  p.page.bottom = p.page.top + y(printableHeight);
  p.imageShiftMode = layout.imageShiftMode;
  p.shiftX = x(layout.shiftX);
  p.shiftY = x(layout.shiftY);
  const FacePaperInfo& face = layout.face;
  p.faceWidth = x(float(face.width));
  p.faceHeight = y(float(face.height));
  p.area.left = x(float(face.frame[0]));
  p.area.top = y(float(face.frame[2]));
  p.area.right = p.area.left + x(float(face.frame[1]));
  p.area.bottom = p.area.top + y(float(face.frame[3]));
  BookletHalf half{};
  // A booklet replaces the face and its area with one half. When BookletFrame fails, the values of
  // the whole face set above remain.
  if (!layout.booklet || BookletFrame(layout, half) != 0) return;
  p.faceWidth = half.width;
  p.faceHeight = half.height;
  p.area = {half.left, half.bottom, half.right, half.top};
}

// Cell and side count from 1. The call also changes p: the area stays moved afterwards, so
// parameters should be computed anew for another page.
void BuildPageTransform(PageTransform& out, CellLayoutParams& p, int cell, int side, LayoutFrame* cellRect) {
  PageTransform t = IdentityTransform();
  // Makes up the difference between the page's margins and its printable frame: a left margin of
  // 50 with a frame starting at 40 moves the page by 10. In landscape the bottom margin takes the
  // place of the left one, and the left that of the top one.
  const float tx = (p.landscape ? p.bottomMargin : p.leftMargin) - p.page.left;
  const float ty = p.pageHeight - p.page.bottom - (p.landscape ? p.leftMargin : p.topMargin);
  ComposeTransform(t, ImpositionShift(tx, ty));
  // Margin and image shift must come before placement and alignment, because these read the cell
  // from p.area.
  if (p.bindingMarginEdge != 0) BindingMarginAdjust(p, side);
  if (p.imageShiftMode) {
    // The shift follows the page, not the sheet. If the page lies turned on the face, its x shift
    // moves the area in y and its y shift moves it in x with the sign reversed.
    bool upright = !p.documentLandscape;
    if (IsOddNupCount(p.cellsPerFace)) upright = !upright;
    const float added = upright ? p.shiftY : p.shiftX;
    const float across = upright ? p.shiftX : -p.shiftY;
    p.area.left += across;
    p.area.right += across;
    p.area.top += added;
    p.area.bottom += added;
  }
  const BYTE code = p.halfTurnCode;
  // Code 3 turns either orientation, 1 landscape pages and 2 portrait ones. The turn maps the
  // printable frame onto itself, so the placement that follows still finds it where it expects it.
  if (code == 3 || (code == 1 && p.landscape) || (code == 2 && !p.landscape))
    ComposeTransform(t, HalfTurnAbout(p.page.right + p.page.left, p.page.top + p.page.bottom));
  const float scale = p.fixedZoom ? float(p.zoomPercent) / 100 : 1;
  ComposeTransform(t, CellPlacement(p, cell, scale));
  ComposeTransform(t, CellAlign(p, scale, side));
  out = t;
  if (!cellRect) return;
  // The caller gets the cell counted from the face's other edge: on a face 1000 high, a cell from
  // 100 to 300 comes out between 700 and 900.
  const LayoutFrame rect = ImpositionCellRect(p, ImpositionOrderCode(p), cell - 1);
  *cellRect = {rect.left, p.faceHeight - rect.bottom, rect.right, p.faceHeight - rect.top};
}

int LayoutForSheet(const LayoutState& layout, PageTransform& out, int cellIndex, int sideIndex) {
  // Both indices start at 0 here, while BuildPageTransform takes them from 1.
  if (cellIndex < 0 || cellIndex >= kMaxCells || sideIndex < 0 || sideIndex > 1) return -1;
  CellLayoutParams p;
  ComputeCellLayout(layout, p);
  PageTransform t;
  BuildPageTransform(t, p, cellIndex + 1, sideIndex + 1, nullptr);
  // A booklet transform is handed back without the flips, still with y upward.
  if (layout.booklet) {
    out = t;
    return 0;
  }
  // Read in order: move from the printable corner to the paper's corner, turn y upward, place the
  // page, and turn y downward again over the face's height.
  PageTransform result = ImpositionShift(p.page.left, p.page.top);
  ComposeTransform(result, PageTransform{1, 0, 0, -1, 0, p.pageHeight});
  ComposeTransform(result, t);
  ComposeTransform(result, PageTransform{1, 0, 0, -1, 0, p.faceHeight});
  out = result;
  return 0;
}

int ComputeCellFrame(RECTL& out, const LayoutState& layout, int cellIndex, int sideIndex) {
  if (cellIndex < 0 || cellIndex >= kMaxCells || sideIndex < 0 || sideIndex > 1) return -1;
  CellLayoutParams p;
  ComputeCellLayout(layout, p);
  PageTransform t;
  LayoutFrame rect{};
  BuildPageTransform(t, p, cellIndex + 1, sideIndex + 1, &rect);
  out = {LONG(rect.left), LONG(rect.bottom), LONG(rect.right), LONG(rect.top)};
  return 0;
}

int LayoutForCurrentCell(RenderContext* context, PageTransform& out, int side) {
  if (!context) return -1;
  LayoutState copy = FaceAsPage(ImpositionLayoutOf(*context));
  // Margins equal to the printable offset cancel the horizontal correction that BuildPageTransform
  // makes between the two.
  copy.paper.leftMargin = copy.paper.rightMargin = copy.paper.printableLeft;
  copy.paper.topMargin = copy.paper.bottomMargin = copy.paper.printableTop;
  const PageSequence& pages = context->job.pages;
  return LayoutForSheet(copy, out, pages.CellIndex, side);
}

int LayoutForWholeFace(RenderContext* context, PageTransform& out) {
  if (!context) return -1;
  LayoutState copy = FaceAsPage(ImpositionLayoutOf(*context));
  // Clears whatever could move or turn the page, so the result depends on the face's own frame
  // alone.
  copy.paper.leftMargin = copy.paper.rightMargin = copy.paper.topMargin = copy.paper.bottomMargin = 0;
  copy.documentLandscape = copy.rotateCells = 0;
  copy.alignment = 0;
  copy.imageShiftMode = 0;
  copy.bindingMarginEdge = 0;
  return LayoutForSheet(copy, out, 0, 0);
}

int LayoutWithOffset(RenderContext* context, PageTransform& out, LONG x, LONG y, int rotated) {
  if (!context) return -1;
  const LayoutState& layout = ImpositionLayoutOf(*context);
  LayoutState copy = FaceAsPage(layout);
  const auto tenths = [](LONG pixels, WORD resolution) {
    // Widened before the multiplication, since pixels times 254 can exceed a LONG. At 600 dpi, 600
    // pixels give 254.
    return resolution ? LONG(LONGLONG(pixels) * 254 / resolution) : pixels;
  };
  const LONG dx = tenths(x, layout.xResolution), dy = tenths(y, layout.yResolution);
  // On a turned page the offsets trade places; on an upright one y is subtracted instead of added.
  if (rotated) {
    copy.paper.printableLeft = WORD(copy.paper.printableLeft + dy);
    copy.paper.printableTop = WORD(copy.paper.printableTop + dx);
  } else {
    copy.paper.printableLeft = WORD(copy.paper.printableLeft + dx);
    copy.paper.printableTop = WORD(copy.paper.printableTop - dy);
  }
  copy.paper.leftMargin = copy.paper.rightMargin = copy.paper.printableLeft;
  copy.paper.topMargin = copy.paper.bottomMargin = copy.paper.printableTop;
  copy.documentLandscape = copy.rotateCells = rotated ? 1 : 0;
  copy.imageShiftMode = 0;
  // Keeps LayoutForSheet on its ordinary path, with the whole face as area and the flips applied;
  // booklets are handled after it by the half turn below.
  copy.booklet = 0;
  if (LayoutForSheet(copy, out, 0, context->job.pages.SideIndex & 1) != 0) return -1;
  const BYTE code = layout.halfTurnCode;
  // Read from the job's layout, because FaceAsPage has reset the half-turn code and the cell count
  // in the copy.
  const bool halfTurn =
      layout.cellsPerFace == 1 && !layout.booklet && (code == 3 || (code == 1 && rotated) || (code == 2 && !rotated));
  if (halfTurn || (layout.booklet && !rotated)) {
    ComposeTransform(out, HalfTurnAbout(TenthsMmToDevice(layout, float(layout.face.width), kAxisX),
                                        TenthsMmToDevice(layout, float(layout.face.height), kAxisY)));
  }
  return 0;
}

int IsLayoutRotated(RenderContext* context) {
  if (!context) return 0;
  const LayoutState& layout = ImpositionLayoutOf(*context);
  bool r = false;
  if (layout.oddNup) {
    r = !layout.documentLandscape;
  } else if (layout.cellsPerFace == 1) {
    r = layout.booklet ? layout.documentLandscape != 0 : layout.landscape != 0;
  } else {
    r = layout.documentLandscape != 0;
  }
  // Booklets reverse the answer: a one-cell booklet with an upright document counts as rotated.
  return (layout.booklet ? !r : r) ? 1 : 0;
}

int BookletSubsets(int pages, bool reverse, int sheetsPerSubset, BookletRange* ranges, int room) {
  // A sheet holds four pages. For 37 pages that is 10 sheets; with at most 4 per subset this makes
  // 3 subsets of 4, 3 and 3 sheets, covering pages 0 to 15, 16 to 27 and 28 to 36.
  const int sheets = (pages + 3) / 4;
  if (sheetsPerSubset <= 0 || sheets == 0) return 0;
  const int subsets = (sheetsPerSubset + sheets - 1) / sheetsPerSubset;
  // Called without an array, it gives the number of ranges, so a caller can size one first.
  if (!ranges) return subsets;
  int start = 0;
  for (int i = 0; i < subsets && i < room; ++i) {
    const int count = sheets / subsets + (i < sheets % subsets ? 1 : 0);
    const int last = std::min(start + 4 * count - 1, pages - 1);
    ranges[reverse ? subsets - 1 - i : i] = {WORD(start), WORD(last)};
    start = last + 1;
  }
  return subsets;
}

int BookletSheetSpan(int first, int last, bool flag) {
  // Both ends are inclusive. Pages 0 to 7 span (7 + 4) / 4 * 2 = 4 positions; with the flag they
  // span (7 + 6) / 4 * 2 - 1 = 5.
  if (flag && first == 0) return ((last + 6) / 4) * 2 - 1;
  return ((last - first + 4) / 4) * 2;
}

// Positions of even and odd parity take pages from opposite ends. For pages 0 to 7 with d, e and
// cover unset, outer positions 0 to 3 give 0, 6, 2, 4 and inner ones 4, 2, 6, 0. Setting d or e to
// 1 swaps the parity, and setting both cancels out.
int BookletPagePosition(int first, int last, int position, int d, int e, bool outer, bool cover) {
  const int span = BookletSheetSpan(first, last, cover);
  int page = 0;
  if (outer) {
    const int c = cover && first == 0 && position > 0 ? position + 1 : position;
    const bool odd = ((c % 2 != 0) != (d == 1)) != (e == 1);
    page = odd ? 2 * span - position + first - 1 : position + first;
  } else {
    const int c = cover && first == 0 && span - 1 == position ? position + 1 : position;
    const bool odd = ((c % 2 != 0) != (d == 1)) != (e == 1);
    page = odd ? span + first - position - 1 : span + first + position;
  }
  // A last sheet that is not full leaves positions without a page: with pages 0 to 5, outer
  // position 1 computes 6 and becomes a blank cell.
  return page > last ? kBookletBlankCell : page;
}

int BookletPositionCode(int n, bool flag, int code) {
  // Odd n mirrors the code with the same two tables as BackSideAlignment, but turns a code outside
  // 0 to 3 into 4.
  if (n % 2 != 0) {
    static constexpr int kFlagged[] = {3, 2, 1, 0};
    static constexpr int kPlain[] = {1, 0, 3, 2};
    if (code < 0 || code > 3) return 4;
    return flag ? kFlagged[code] : kPlain[code];
  }
  return code >= 0 && code <= 4 ? code : 4;
}

int BookletGeometry(int resolution, const FacePaperInfo& paper, LONG x, LONG y, LONG gutterA, LONG gutterB,
                    BookletHalf& out) {
  const auto pixels = [resolution](LONG tenths) { return float(tenths) * float(resolution) / 254; };
  const float w = pixels(paper.frame[1]), h = pixels(paper.frame[3]);
  // Must stay ahead of the divisions below, which need a positive width and height.
  if (resolution <= 0 || w <= 0 || h <= 0) return -1;
  // The page keeps its proportions: the scale fits it both across the
  // half sheet and along it.
  const float scale = std::min(w / h, (h / 2) / w);
  // Sizes are divided by the scale, so the frame is in the page's units before reduction. A
  // printable area of 2000 by 3000 gives min(0.667, 0.75), and the frame becomes 1500 / 0.667 =
  // 2250 by 3000.
  out.left = pixels(x);
  out.top = pixels(y);
  out.right = out.left + (h / 2) / scale;
  out.bottom = out.top + w / scale;
  const float rightMargin = pixels(paper.width - paper.frame[0] - paper.frame[1]);
  const float bottomMargin = pixels(paper.height - paper.frame[2] - paper.frame[3]);
  out.width = pixels(paper.frame[0]) + (h / 2) / scale + rightMargin;
  out.height = pixels(paper.frame[2]) + w / scale + bottomMargin;
  // Gutters narrow the frame and the half alike and are divided by the same scale, so that they
  // have their stated width once the page is reduced.
  for (const LONG gutter : {gutterA, gutterB}) {
    if (gutter == 0) continue;
    out.right -= pixels(gutter) / scale;
    out.width -= pixels(gutter) / scale;
  }
  return 0;
}

int BookletFrame(const LayoutState& layout, BookletHalf& out) {
  const FacePaperInfo& face = layout.face;
  // Switched-off settings may still hold values, so they are replaced by 0 here.
  const LONG shiftX = layout.imageShiftMode ? layout.shiftX : 0, shiftY = layout.imageShiftMode ? layout.shiftY : 0;
  return BookletGeometry(layout.xResolution, face, face.frame[0] + shiftX, face.frame[2] + shiftY,
                         layout.bookletShiftOn ? layout.bookletShift : 0, layout.creepMargin, out);
}

PageTransform MakeCellTransform(const PageTransform& t, float flipHeight, float dx, float dy, float cellHeight) {
  PageTransform out = t;
  // The two flips together leave y upright and move it by flipHeight - cellHeight: with 3000 and
  // 1500, a point goes up by 1500.
  ComposeTransform(out, PageTransform{1, 0, 0, -1, 0, cellHeight});
  ComposeTransform(out, PageTransform{1, 0, 0, -1, 0, flipHeight});
  ComposeTransform(out, ImpositionShift(dx, dy));
  return out;
}

PageTransform FromPrintableCorner(const PageTransform& t, float x, float y, float flipHeight, float cellHeight) {
  // The corner passes through the linear part of t, so the result is the same as shifting the page
  // by (x, y) before t.
  return MakeCellTransform(t, flipHeight, t.a * x + t.c * y, t.b * x + t.d * y, cellHeight);
}

PageTransform BookletPageTransform(const BookletPlacement& placement) {
  CellLayoutParams params = BookletHalfParams(placement);
  // The layout counts from the paper's corner, a page draws from its
  // printable area's.
  const float cornerX = params.page.left, cornerY = params.pageHeight - params.page.bottom;
  PageTransform t;
  BuildPageTransform(t, params, 1, 1, nullptr);
  // The half was laid out on a sheet turned a quarter, so the sheet's height is its width here.
  // The turn must come before the next step, which sets the sheet upright again.
  if (placement.halfTurn) ComposeTransform(t, HalfTurnAbout(placement.sheetHeight, placement.sheetWidth));
  ComposeTransform(t, PageTransform{0, 1, -1, 0, placement.sheetWidth, 0});
  // With several cells the transform ends at the paper's corner; the step to the printable corner
  // is left out.
  if (placement.cellsPerFace >= 2) return t;
  return FromPrintableCorner(t, cornerX, cornerY, placement.flipHeight, placement.cellHeight);
}

int ApplyPageTransform(RenderContext* context, const PageTransform& transform) {
  if (!context || !context->job.pagePipeline) return -1;
  PagePipeline& pipeline = *context->job.pagePipeline;
  // Compared byte by byte, so two equal transforms that differ in the sign of a zero are merely
  // emitted again. The cached copy is updated after a successful emit, so a failed one leaves the
  // previous transform recorded.
  if (pipeline.transformValid && std::memcmp(&pipeline.lastTransform, &transform, sizeof transform) == 0) return 0;
  if (EmitPageCtm(context, transform) != 0) return -1;
  pipeline.lastTransform = transform;
  return 0;
}

int ResetPageStateCache(RenderContext* context) {
  if (!context || !context->job.pagePipeline) return -1;
  InvalidateGraphicsStateCache(context);
  context->job.pagePipeline->lastTransform = {};
  return 0;
}

}  // namespace Qvpf
