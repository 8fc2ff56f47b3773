// Guide lines the renderer draws on a sheet face itself.
#include "render/job/cell_borders.h"

#include <algorithm>

#include "render/context/render_context.h"
#include "render/job/job_lifecycle.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"

namespace Qvpf {

namespace {

// Strokes borders and trim marks straight onto a sheet face, and works out how a poster's enlarged
// page is cut into tiles. DrawCellBorders and DrawPosterMarks follow the same path: save and clear
// the pipeline's transform-valid flag, clip to the page, set a pen, send lines through EmitLine,
// then restore. Errors are ORed together instead of returned early, so the restoring step is
// reached after a failed write. ComputePosterTiles writes no output; it only fills the grid from
// the layout.
constexpr BYTE kBorderColorSpaceRgb = 2;
constexpr BYTE kBorderRopCopyPen = 0xF0;
constexpr float kMarkLengthTenths = 100;  // 10 mm

struct BorderPenWidths {
  float x;
  float y;
};

// A quarter point at the layout's resolution (600 when it has none).
BorderPenWidths BorderQuarterPoint(const LayoutState& layout) {
  // At 600 this gives 600 * 0.25 / 72 = 2.08 pixels; the fraction is kept because pen width and
  // inset round it differently.
  const float x = float(layout.xResolution ? layout.xResolution : 600);
  const float y = float(layout.yResolution ? layout.yResolution : 600);
  return {x * 0.25f / 72, y * 0.25f / 72};
}

// One pen serves both axes, so the truncated widths are averaged, rounding up: 600 by 1200 gives
// (2 + 4 + 1) / 2 = 3.
WORD BorderPenWidthOf(const BorderPenWidths& w) { return WORD((LONG(w.x) + LONG(w.y) + 1) / 2); }
// Half the pen width, rounded up: 2.08 gives 2 and 4.17 gives 3, so the stroke's outer half stays
// inside the edge.
LONG BorderInsetOf(float width) { return LONG((width + 1.999f) * 0.5f); }

// The identity transform again, the valid flag as it was and the graphics
// state forgotten: run whatever the lines did.
int RestoreBorderFaceState(RenderContext* context, DWORD savedValid) {
  // The flag is put back after the transform call, so the saved value stands whatever that call
  // leaves in it.
  int result = ApplyPageTransform(context, IdentityTransform());
  context->job.pagePipeline->transformValid = savedValid;
  return result | ResetPageStateCache(context);
}

// Dereferences the pipeline unchecked; callers test it for null first.
DWORD SaveAndClearTransformValid(RenderContext* context) {
  PagePipeline& pipeline = *context->job.pagePipeline;
  const DWORD saved = pipeline.transformValid;
  pipeline.transformValid = 0;
  return saved;
}

}  // namespace

// Strokes one line with whatever pen is current. Each line starts a new path, so painting does not
// stroke earlier lines again.
int EmitLine(RenderContext* context, SHORT x1, SHORT y1, SHORT x2, SHORT y2) {
  if (!context) return -1;
  int result = PclxlOperatorWriter(OutputOf(context)).Op(pclxl::kNewPath);
  result |= EmitSetCursor(context, POINTL{x1, y1});
  result |= EmitLinePath(context, POINTL{x2, y2});
  result |= PclxlOperatorWriter(OutputOf(context)).Op(pclxl::kPaintPath);
  return result != 0 ? -1 : 0;
}

int SetupBorderPen(RenderContext* context, LONG& insetX, LONG& insetY, DWORD& savedValid) {
  if (!context || !context->job.pagePipeline) return -1;
  // Saved before the first write, so the caller has a valid flag to restore even when this answers
  // -1 for a failed write.
  savedValid = SaveAndClearTransformValid(context);
  int result = EmitSetClipToPage(context);
  const BorderPenWidths w = BorderQuarterPoint(context->job.pages.Layout);
  insetX = BorderInsetOf(w.x);
  insetY = BorderInsetOf(w.y);
  result |= EmitSetPenWidth(context, BorderPenWidthOf(w));
  result |= EmitSetLineJoin(context, 1);
  result |= EmitSetLineCap(context, 1);
  result |= EmitSetSolidLine(context);
  result |= EmitSetColorSpace(context, kBorderColorSpaceRgb);
  result |= EmitSetNullBrush(context);
  result |= EmitSetRop(context, kBorderRopCopyPen);
  result |= EmitSetColorSpace(context, kBorderColorSpaceRgb);
  result |= EmitSetPenRgb(context, 0, 0, 0);
  return result != 0 ? -1 : 0;
}

// Sets the pen only; unlike SetupBorderPen, it leaves clipping and the transform-valid flag to the
// caller.
int SetupDashedPen(RenderContext* context, float widthX, float widthY) {
  if (!context) return -1;
  const WORD resolution = context->job.pages.Layout.xResolution ? context->job.pages.Layout.xResolution : 600;
  // Dash and gap follow the x resolution: 40 and 10 pixels at 600. The mask keeps the low byte,
  // which holds the dash whole up to a resolution of 3839.
  const WORD dashes[2] = {WORD((resolution / 15) & 0xFF), WORD((resolution / 60) & 0xFF)};
  int result = EmitSetPenWidth(context, BorderPenWidthOf({widthX, widthY}));
  result |= EmitSetLineJoin(context, 1);
  result |= EmitSetLineCap(context, 1);
  result |= EmitSetLineDash(context, 2, dashes, 0);
  result |= EmitSetNullBrush(context);
  result |= EmitSetRop(context, kBorderRopCopyPen);
  result |= EmitSetColorSpace(context, kBorderColorSpaceRgb);
  result |= EmitSetPenRgb(context, 0, 0, 0);
  return result != 0 ? -1 : 0;
}

int DrawCellBorders(RenderContext* context, int count) {
  if (!context || !context->job.pagePipeline) return -1;
  LONG dx = 0, dy = 0;
  DWORD saved = 0;
  int result = SetupBorderPen(context, dx, dy, saved);
  const LayoutState& layout = context->job.pages.Layout;
  const int side = context->job.pages.SideIndex & 1;
  for (int i = 0; i < count; ++i) {
    RECTL cell{};
    // A cell without a frame is skipped and makes the result -1, but the cells after it are still
    // drawn.
    if (ComputeCellFrame(cell, layout, i, side) != 0) {
      result = -1;
      continue;
    }
    const auto x1 = SHORT(cell.left + dx), x2 = SHORT(cell.right - dx);
    const auto ya = SHORT(cell.top + dy), yb = SHORT(cell.bottom - dy);
    result |= EmitLine(context, x1, ya, x1, yb);
    result |= EmitLine(context, x1, yb, x2, yb);
    result |= EmitLine(context, x2, yb, x2, ya);
    result |= EmitLine(context, x2, ya, x1, ya);
  }
  result |= RestoreBorderFaceState(context, saved);
  return result != 0 ? -1 : 0;
}

int DrawPosterMarks(RenderContext* context) {
  if (!context || !context->job.pagePipeline) return -1;
  const DWORD saved = SaveAndClearTransformValid(context);
  int result = EmitSetClipToPage(context);
  const LayoutState& layout = context->job.pages.Layout;
  float across = float(layout.face.frame[1]), down = float(layout.face.frame[3]);
  // The frame's extents are swapped for landscape before conversion, because each axis has its own
  // resolution.
  if (layout.landscape) std::swap(across, down);
  const LONG w = TenthsMmToPixels(layout, across, 1), h = TenthsMmToPixels(layout, down, 2);
  const LONG g = TenthsMmToPixels(layout, kMarkLengthTenths, 1), k = TenthsMmToPixels(layout, kMarkLengthTenths, 2);
  const BorderPenWidths pen = BorderQuarterPoint(layout);
  result |= SetupDashedPen(context, pen.x, pen.y);
  const LONG v = BorderInsetOf(pen.x), u = BorderInsetOf(pen.y);
  const LONG bottom = h - u, top = u, right = w - v;
  struct Line {
    LONG x1, y1, x2, y2;
  };
  // Two strokes at each corner, running inwards along the edges, then one centred on each edge.
  // With w = 4800 and g = 236 the top centre mark runs from 2282 to 2518.
  const Line lines[] = {
      {v, bottom, v + g, bottom},
      {v, bottom, v, bottom - k},
      {v, top, v + g, top},
      {v, top, v, top + k},
      {right, bottom, right - g, bottom},
      {right, bottom, right, bottom - k},
      {right, top, right - g, top},
      {right, top, right, top + k},
      {w / 2 - g / 2, bottom, w / 2 + g / 2, bottom},
      {w / 2 - g / 2, top, w / 2 + g / 2, top},
      {v, h / 2 - k / 2, v, h / 2 + k / 2},
      {right, h / 2 - k / 2, right, h / 2 + k / 2},
  };
  for (const Line& line : lines)
    result |= EmitLine(context, SHORT(line.x1), SHORT(line.y1), SHORT(line.x2), SHORT(line.y2));
  result |= RestoreBorderFaceState(context, saved);
  return result != 0 ? -1 : 0;
}

int ComputePosterTiles(const LayoutState& layout, PosterTiles& out) {
  out = {};
  // A count of 0 means one tile, which also keeps the "count - 1" values below from wrapping.
  out.tilesAcross = std::max<WORD>(layout.tilesAcross, 1);
  out.tilesDown = std::max<WORD>(layout.tilesDown, 1);
  LayoutState enlarged = layout;
  FacePaperInfo& face = enlarged.face;
  // Only the frame extents grow with the grid; the margins are added once: extent 2000, margin 50
  // and two tiles give a width of 4100.
  face.frame[1] *= out.tilesAcross;
  face.frame[3] *= out.tilesDown;
  face.width = face.frame[1] + 2 * face.frame[0];
  face.height = face.frame[3] + 2 * face.frame[2];
  // A grid of unequal sides (one column of two to four sheets) stretches
  // the page over it, each side of the sheet by its own count of sheets;
  // the layout names its scales along a landscape page.
  if (out.tilesAcross != out.tilesDown) {
    // For one column of three sheets, a portrait layout gets scaleX of three units and scaleY of
    // one; landscape gets the reverse.
    const WORD across = WORD(out.tilesAcross * kUnitScale), down = WORD(out.tilesDown * kUnitScale);
    enlarged.explicitScale = 1;
    enlarged.scaleX = layout.landscape ? across : down;
    enlarged.scaleY = layout.landscape ? down : across;
  }
  if (LayoutForSheet(enlarged, out.transform, 0, 0) != 0) return -1;
  // Tile size comes from the layout as given, not the enlarged copy: one tile is one sheet's
  // frame.
  out.tileWidth = TenthsMmToDevice(layout, float(layout.face.frame[1]), 1);
  out.tileHeight = TenthsMmToDevice(layout, float(layout.face.frame[3]), 2);
  const PageTransform& t = out.transform;
  // Exactly one of each coefficient pair may be nonzero, so a skewed or obliquely rotated page is
  // refused.
  const bool rowsAligned = (t.a != 0) != (t.b != 0);
  const bool columnsAligned = (t.c != 0) != (t.d != 0);
  if (!rowsAligned || !columnsAligned) return -1;
  // True for a quarter turn, where b and c have opposite signs. Rows then go out backwards: three
  // down gives firstRow 2, lastRow 0, rowStep -1, while columns still run forwards.
  const bool turned = (t.b > 0) != (t.c > 0) && t.b != 0;
  out.upright = turned ? 0 : 1;
  out.firstColumn = 0;
  out.lastColumn = WORD(out.tilesAcross - 1);
  out.columnStep = 1;
  out.rowStep = turned ? -1 : 1;
  out.firstRow = turned ? WORD(out.tilesDown - 1) : 0;
  out.lastRow = turned ? 0 : WORD(out.tilesDown - 1);
  return 0;
}

}  // namespace Qvpf
