#include "render/job/booklet_poster.h"

#include <algorithm>
#include <vector>

#include "render/context/render_context.h"
#include "render/job/imposition.h"
#include "render/job/job_lifecycle.h"
#include "render/job/page_sequence.h"
#include "render/job/page_store_replay.h"
#include "render/pclxl/output_state.h"

namespace Qvpf {

namespace {

constexpr DWORD kBookletOnePage = kReplayPageStart | kReplayPageEnd | 0x04 | kReplayRecompute | kReplayClips;
constexpr DWORD kBookletFirstOfTwo = kReplayPageStart | kReplayRecompute;
constexpr DWORD kBookletSecondOfTwo = kReplayPageEnd | 0x04 | kReplayRecompute;
constexpr int kBookletRangeRoom = 256;

PageSequence& BookletPages(RenderContext& context) { return context.job.pages; }

float BookletPixels(const LayoutState& layout, float tenths) {
  return layout.xResolution ? tenths * float(layout.xResolution) / 254 : tenths;
}

bool BookletSideHolds(int u, int v, int page) { return u == page || v == page; }

// The paper source byte of the side: the cover tray for the side that holds
// the front cover (its first page, or the first two without a simplex
// first sheet); -1 for the face's own.
int BookletSideSource(RenderContext& context, int u, int v) {
  const JobSettings& settings = context.jobSettings;
  if (settings.CoverMode != 1) return -1;
  const int first = BookletPages(context).FirstStoredFace;
  const bool cover =
      BookletSideHolds(u, v, first) || (!settings.FirstSheetSimplex && BookletSideHolds(u, v, first + 1));
  BYTE source = 0;
  if (!cover || SelectMediaSource(&context, settings.CoverTray, &source) != 0) return -1;
  return source;
}

int ImposeBookletSide(RenderContext& context, int first, int last, int side, int creepSheets, int creepIndex) {
  const JobSettings& settings = context.jobSettings;
  const LayoutState& layout = BookletPages(context).Layout;
  const bool order = (settings.BookletOrderFaceDown != 0) != (settings.ReverseOrder != 0);
  const bool simplex = settings.FirstSheetSimplex != 0;
  const int u = BookletPagePosition(first, last, side, int(layout.bindingEdge), 0, order, simplex);
  const int v = BookletPagePosition(first, last, side, int(layout.bindingEdge), 1, order, simplex);
  if (u == -1 || v == -1) return -1;
  const int source = BookletSideSource(context, u, v);
  const bool fixed = settings.JobColorMode != 0;
  const bool hasU = u != kBookletBlankCell, hasV = v != kBookletBlankCell;
  if (!hasU && !hasV) {
    if (order) return 0;
    return EmitBlankPage(&context, source != -1 ? settings.CoverTray : BookletPages(context).FaceSource);
  }
  if (hasU != hasV) {
    const int page = hasU ? u : v;
    return ImposeSide(&context, hasU ? 0 : 1, WORD(page), kBookletOnePage, kNoFace, fixed, source, creepSheets,
                      creepIndex);
  }
  const int higher = std::max(u, v), lower = std::min(u, v);
  int result = ImposeSide(&context, higher == u ? 0 : 1, WORD(higher), kBookletFirstOfTwo, WORD(lower), fixed, source,
                          creepSheets, creepIndex);
  result |= ImposeSide(&context, lower == u ? 0 : 1, WORD(lower), kBookletSecondOfTwo, WORD(higher), fixed, source,
                       creepSheets, creepIndex);
  return result;
}

// The subsets of a booklet held for copies: `sheets` sheets each, the
// first two pages short with a simplex first sheet; last to first with a
// reversed order.
int ImposeHeldSubsets(RenderContext& context, int sheets, int subsetSheets) {
  const JobSettings& settings = context.jobSettings;
  const PageSequence& pages = BookletPages(context);
  const int count = pages.StoredFaceCount, base = pages.FirstStoredFace, pagesEach = 4 * sheets;
  const bool simplex = settings.FirstSheetSimplex != 0;
  const int subsets = (count + pagesEach + (simplex ? 0 : 2) - 3) / pagesEach;
  int result = 0;
  for (int k = 0; k < subsets; ++k) {
    const int i = settings.ReverseOrder ? subsets - 1 - k : k;
    int start = base + i * pagesEach;
    if (start != 0 && simplex) start -= 2;
    // The last subset ends with the last stored page, whatever the first
    // subset's shortfall.
    int end = start + pagesEach - 1;
    if (i == 0 && simplex) end = start + pagesEach - 3;
    if (i == subsets - 1) end = base + count - 1;
    if (end < start) return -1;
    result |= ImposeBookletRun(&context, start, end, subsetSheets);
  }
  return result;
}

// Subsets of about equal sheets, planned over the whole booklet.
int ImposeEvenSubsets(RenderContext& context, int sheets) {
  const PageSequence& pages = BookletPages(context);
  std::vector<BookletRange> ranges(kBookletRangeRoom);
  const int subsets = BookletSubsets(pages.StoredFaceCount, context.jobSettings.ReverseOrder != 0, sheets,
                                     ranges.data(), kBookletRangeRoom);
  if (subsets <= 0 || subsets > kBookletRangeRoom) return -1;
  const int spread = (ranges[0].last - ranges[0].first) / 4;
  int result = 0;
  for (int i = 0; i < subsets; ++i)
    result |= ImposeBookletRun(&context, pages.FirstStoredFace + ranges[i].first,
                               pages.FirstStoredFace + ranges[i].last, spread);
  return result;
}

}  // namespace

int EndBookletFace(RenderContext* context) {
  if (!context) return -1;
  const JobSettings& settings = context->jobSettings;
  PageSequence& pages = BookletPages(*context);
  if (!(pages.PageStoreState & kStoreRecording) || !settings.Booklet || settings.Poster || settings.StoreWholeJob)
    return -1;
  const int result = EndStoredFaceIfRecording(context, WORD(pages.FirstStoredFace + pages.StoredFaceCount));
  const int sheets = settings.BookletSubsetSheets;
  if (result != 0 || settings.BookletMethod != 2 || sheets <= 0) return result;
  const int first = pages.FirstStoredFace, last = first + pages.StoredFaceCount - 1;
  const bool complete =
      settings.FirstSheetSimplex && first == 0 ? last + 3 >= 4 * sheets : last - first + 1 >= 4 * sheets;
  if (!complete) return 0;
  // The subset is done: it goes to the printer now, not with the next one.
  const int written = ImposeStoredBooklet(context) | FlushOutput(context->outputState);
  return written | ClosePageStore(context);
}

int ImposeStoredBooklet(RenderContext* context) {
  if (!context || !(context->job.JobState & kOutputBegun) || !context->jobSettings.Booklet) return -1;
  const JobSettings& settings = context->jobSettings;
  const PageSequence& pages = BookletPages(*context);
  if (pages.StoredFaceCount == 0) return 0;
  const int sheets = settings.BookletSubsetSheets;
  const int spread = sheets > 0 ? sheets - 1 : 0;
  if (settings.StoreWholeJob && settings.BookletMethod == 2 && sheets > 0)
    return ImposeHeldSubsets(*context, sheets, spread);
  if (settings.BookletMethod == 1 && sheets > 0) return ImposeEvenSubsets(*context, sheets);
  return ImposeBookletRun(context, pages.FirstStoredFace, pages.FirstStoredFace + pages.StoredFaceCount - 1, spread);
}

int ImposeBookletRun(RenderContext* context, int first, int last, int subsetSheets) {
  if (!context || !(context->job.JobState & kOutputBegun) || last < first) return -1;
  const JobSettings& settings = context->jobSettings;
  PageSequence& pages = BookletPages(*context);
  int result = 0;
  if (pages.StoredFaceCount != 0) {
    const int sides = BookletSheetSpan(first, last, settings.FirstSheetSimplex != 0);
    if (sides < 1) return -1;
    const int sheets = (sides - 1) / 2;
    const bool fromSubset = sheets < subsetSheets && first != 0 && pages.Layout.creepMarginOn;
    const int creepSheets = fromSubset ? subsetSheets : sheets;
    const int creepOffset = fromSubset ? subsetSheets - sheets : 0;
    for (int side = 0; side < sides; ++side)
      result |= ImposeBookletSide(*context, first, last, side, creepSheets, creepOffset + side / 2);
  }
  // A one-page booklet copy ends its sheet.
  if (first == last && settings.DriverCollate && !settings.NewSectionCommand)
    result |= EmitBlankPage(context, pages.FaceSource);
  if (ResetPageStateCache(context) != 0) return -1;
  return result != 0 ? -1 : 0;
}

int ImposeSide(RenderContext* context, int position, WORD page, DWORD flags, WORD other, bool fixed, int source,
               int creepSheets, int creepIndex) {
  if (!context) return -1;
  LayoutState layout = BookletPages(*context).Layout;
  LayoutPaper paper{};
  DWORD value = 0;
  if (LoadFaceLayout(context, paper, value, page) != 0) return -1;
  BookletPlacement placement{};
  if (ComputePagePlacement(placement, layout, paper, position, page, creepSheets, creepIndex) != 0) return -1;
  const PageTransform transform = BookletPageTransform(placement);
  return ReplayFace(context, page, flags, &transform, other, fixed, source);
}

int ComputePagePlacement(BookletPlacement& out, const LayoutState& layout, const LayoutPaper& page, int position,
                         WORD pageNumber, int creepSheets, int creepIndex) {
  if (position < 0 || position > 1 || creepIndex > creepSheets) return -1;
  out = {};
  out.pageWidth = BookletPixels(layout, page.printableWidth);
  out.pageHeight = BookletPixels(layout, page.printableHeight);
  out.faceLeft = BookletPixels(layout, float(layout.face.frame[0]));
  out.faceWidth = BookletPixels(layout, float(layout.face.frame[1]));
  out.faceTop = BookletPixels(layout, float(layout.face.frame[2]));
  out.faceHeight = BookletPixels(layout, float(layout.face.frame[3]));
  if (out.pageWidth <= 0 || out.pageHeight <= 0 || out.faceWidth <= 0 || out.faceHeight <= 0) return -1;
  // Creep sizes are hundredths of a millimetre a sheet: the outer sheets'
  // pages keep further from the fold, as the inner sheets stand out
  // beyond them once folded.
  const float gutter = float(layout.bookletShiftOn ? layout.bookletShift : 0) + float(layout.creepMargin);
  const float creep = layout.creepOn ? float(layout.creepSize) / 10 : 0;
  out.foldGap = BookletPixels(layout, gutter + creep * float(creepSheets - creepIndex));
  out.halfRoom = out.faceHeight / 2 - BookletPixels(layout, gutter + creep * float(creepSheets));
  if (out.halfRoom <= 0) return -1;
  out.position = position;
  out.page = pageNumber;
  return 0;
}

PageTransform BookletPageTransform(const BookletPlacement& p) {
  // The spread reads with the face turned a quarter clockwise: the page's
  // top along the face's left edge, the left page in the face's lower half.
  const float s = std::min(p.faceWidth / p.pageHeight, p.halfRoom / p.pageWidth);
  const float x = p.faceLeft + (p.faceWidth - p.pageHeight * s) / 2;
  const float fold = p.faceTop + p.faceHeight / 2;
  const float centre = p.position == 0 ? fold + p.foldGap + p.halfRoom / 2 : fold - p.foldGap - p.halfRoom / 2;
  return PageTransform{0, -s, s, 0, x, centre + p.pageWidth * s / 2};
}

int ReplayPosterFace(RenderContext* context, WORD face) {
  if (!context) return -1;
  LayoutState layout = BookletPages(*context).Layout;
  DWORD value = 0;
  if (LoadFaceLayout(context, layout.paper, value, face) != 0) return -1;
  PosterTiles grid{};
  if (ComputePosterTiles(layout, grid) != 0) return -1;
  const int tiles = grid.tilesAcross * grid.tilesDown;
  const bool reverse = context->jobSettings.ReverseOrder != 0;
  int result = 0;
  for (int i = 0; i < tiles; ++i) result |= ReplayPosterTile(context, grid, face, reverse ? tiles - 1 - i : i);
  if (ResetPageStateCache(context) != 0) return -1;
  return result != 0 ? -1 : 0;
}

int ReplayPosterTile(RenderContext* context, const PosterTiles& grid, WORD face, int tile) {
  if (!context || grid.tilesAcross == 0 || grid.tilesDown == 0) return -1;
  // Upright grids go row by row, turned ones column by column.
  const int across = grid.upright ? tile % grid.tilesAcross : tile / grid.tilesDown;
  const int down = grid.upright ? tile / grid.tilesAcross : tile % grid.tilesDown;
  const int column = grid.firstColumn + across * grid.columnStep;
  const int row = grid.firstRow + down * grid.rowStep;
  const bool reached = column >= 0 && column < grid.tilesAcross && row >= 0 && row < grid.tilesDown;
  PageTransform placement = grid.transform;
  ComposeTransform(placement,
                   PageTransform{1, 0, 0, 1, -float(column) * grid.tileWidth, -float(row) * grid.tileHeight});
  const int written = ReplayFace(context, face, kReplayPageStart | kReplayRecompute, &placement, kNoFace,
                                 context->jobSettings.JobColorMode != 0, -1);
  return reached ? written : -1;
}

int EndPosterFace(RenderContext* context) {
  if (!context) return -1;
  PageTransform cell{};
  int result = LayoutForCurrentCell(context, cell, int(BookletPages(*context).Layout.landscape));
  if (result == 0) result = ApplyPageTransform(context, cell);
  return result | DrawPosterMarks(context);
}

int BookletFaceCount(const JobSettings& settings, WORD storedFaces) {
  if (!settings.CombinedBookletFinishing) return 0;
  const auto n = WORD(storedFaces - 1);
  const int count = settings.FirstSheetSimplex ? ((n + 6) / 4) * 2 - 1 : ((n + 4) / 4) * 2;
  return SHORT(count);
}

}  // namespace Qvpf
