// Booklets and posters, both written from faces recorded in the page store.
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

// Turns recorded faces into printed sheets, either two pages to a booklet side or one face spread
// over several poster tiles. A booklet is cut into runs of pages, and each run is walked side by
// side: the pages of both halves are chosen, placed by a transform and replayed. A poster face is
// replayed once for each tile of its grid, with the transform shifted by whole tiles. Both paths
// take their settings and page sequence from the context and reset the page state cache after
// their replays. Results are joined with OR, so one failure is kept while later sides or tiles are
// still tried.
constexpr DWORD kBookletOnePage = kReplayPageStart | kReplayPageEnd | 0x04 | kReplayRecompute | kReplayClips;
// Two pages that share a side need two replays: this one starts the printed page without ending
// it, and kBookletSecondOfTwo ends it without starting a new one. Used singly, either would leave
// the side half done.
constexpr DWORD kBookletFirstOfTwo = kReplayPageStart | kReplayRecompute;
constexpr DWORD kBookletSecondOfTwo = kReplayPageEnd | 0x04 | kReplayRecompute;
constexpr int kBookletRangeRoom = 256;

PageSequence& BookletPages(RenderContext& context) { return context.job.pages; }

constexpr int kAxisAcross = 1;
constexpr int kAxisDown = 2;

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
  // A cover tray that cannot be resolved is no error here: the side falls back to the face's own
  // source. A real source is a BYTE and so cannot collide with -1.
  if (!cover || SelectMediaSource(&context, settings.CoverTray, &source) != 0) return -1;
  return source;
}

// Writes one side of a run. The page for each half comes from BookletPagePosition, which is asked
// once for half 0 and once for half 1; the side then becomes nothing, a blank page, a single
// replay or a pair of replays.
int ImposeBookletSide(RenderContext& context, int first, int last, int side, int creepSheets, int creepIndex) {
  const JobSettings& settings = context.jobSettings;
  const LayoutState& layout = BookletPages(context).Layout;
  // The two order settings cancel out: with both on, the pages fall as with both off.
  const bool order = (settings.BookletOrderFaceDown != 0) != (settings.ReverseOrder != 0);
  const bool simplex = settings.FirstSheetSimplex != 0;
  const int u = BookletPagePosition(first, last, side, int(layout.bindingEdge), 0, order, simplex);
  const int v = BookletPagePosition(first, last, side, int(layout.bindingEdge), 1, order, simplex);
  if (u == -1 || v == -1) return -1;
  const int source = BookletSideSource(context, u, v);
  // A simplex first sheet has no back: the sheets after it start a side later.
  const bool back = simplex && first == 0 ? side > 0 && side % 2 == 0 : side % 2 == 1;
  const bool fixed = settings.JobColorMode != 0;
  const bool hasU = u != kBookletBlankCell, hasV = v != kBookletBlankCell;
  if (!hasU && !hasV) {
    // With the order flag on, a side that is blank in both halves writes nothing and still counts
    // as success.
    if (order) return 0;
    return EmitBlankPage(&context, source != -1 ? settings.CoverTray : BookletPages(context).FaceSource);
  }
  // With one half blank, the single replay has to both start and end the printed page, and no
  // partner face is named.
  if (hasU != hasV) {
    const int page = hasU ? u : v;
    return ImposeSide(&context, hasU ? 0 : 1, back, WORD(page), kBookletOnePage, kNoFace, fixed, source, creepSheets,
                      creepIndex);
  }
  // The higher page is replayed first, whichever half it sits in. With u = 7 and v = 0, page 7
  // starts the side in half 0 and page 0 ends it in half 1; each replay is told the other's
  // number. The second is made even if the first fails.
  const int higher = std::max(u, v), lower = std::min(u, v);
  int result = ImposeSide(&context, higher == u ? 0 : 1, back, WORD(higher), kBookletFirstOfTwo, WORD(lower), fixed,
                          source, creepSheets, creepIndex);
  result |= ImposeSide(&context, lower == u ? 0 : 1, back, WORD(lower), kBookletSecondOfTwo, WORD(higher), fixed,
                       source, creepSheets, creepIndex);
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
  // Without a simplex first sheet this is count / pagesEach rounded up: 10 pages at 2 sheets (8
  // pages) give (10 + 8 + 2 - 3) / 8 = 2 subsets.
  const int subsets = (count + pagesEach + (simplex ? 0 : 2) - 3) / pagesEach;
  int result = 0;
  for (int k = 0; k < subsets; ++k) {
    const int i = settings.ReverseOrder ? subsets - 1 - k : k;
    // From base 0 with 2 sheets and a simplex first sheet, the first subset is pages 0 to 5, the
    // next starts at 8 - 2 = 6 and ends at 13. The two pages missing from the first subset move
    // every later start back by two.
    int start = base + i * pagesEach;
    if (start != 0 && simplex) start -= 2;
    // The last subset ends with the last stored page, whatever the first
    // subset's shortfall.
    int end = start + pagesEach - 1;
    if (i == 0 && simplex) end = start + pagesEach - 3;
    if (i == subsets - 1) end = base + count - 1;
    // Subsets handled earlier in the loop have already been replayed when an empty range stops the
    // run here.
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
  // The planned count is checked before any range is read, since more subsets than the vector has
  // room for could not all be listed in it.
  if (subsets <= 0 || subsets > kBookletRangeRoom) return -1;
  // The first planned range sets the creep spread for all of them. It is one less than the sheet
  // count: pages 0 to 15 fill 4 sheets and give 15 / 4 = 3. The ranges count from 0, so
  // FirstStoredFace is added below.
  const int spread = (ranges[0].last - ranges[0].first) / 4;
  int result = 0;
  for (int i = 0; i < subsets; ++i)
    result |= ImposeBookletRun(&context, pages.FirstStoredFace + ranges[i].first,
                               pages.FirstStoredFace + ranges[i].last, spread);
  return result;
}

}  // namespace

// Ends the recording of one booklet face and, with method 2, writes out the subset as soon as it
// is full. It refuses posters and jobs stored whole; the latter are split later by
// ImposeStoredBooklet.
int EndBookletFace(RenderContext* context) {
  if (!context) return -1;
  const JobSettings& settings = context->jobSettings;
  PageSequence& pages = BookletPages(*context);
  if (!(pages.PageStoreState & kStoreRecording) || !settings.Booklet || settings.Poster || settings.StoreWholeJob)
    return -1;
  const int result = EndStoredFaceIfRecording(context, WORD(pages.FirstStoredFace + pages.StoredFaceCount));
  const int sheets = settings.BookletSubsetSheets;
  if (result != 0 || settings.BookletMethod != 2 || sheets <= 0) return result;
  // The sequence is held by reference, so these bounds are read as they stand after the face was
  // ended.
  const int first = pages.FirstStoredFace, last = first + pages.StoredFaceCount - 1;
  // A subset of 2 sheets is full at 8 pages. If it begins with the simplex sheet at page 0 it is
  // full at 6, when last is 5 and 5 + 3 reaches 8.
  const bool complete =
      settings.FirstSheetSimplex && first == 0 ? last + 3 >= 4 * sheets : last - first + 1 >= 4 * sheets;
  if (!complete) return 0;
  // The subset is done: it goes to the printer now, not with the next one.
  const int written = ImposeStoredBooklet(context) | FlushOutput(context->outputState);
  // The store is closed only after its faces have been replayed, and also when writing them
  // failed.
  return written | ClosePageStore(context);
}

// Chooses how the stored pages are cut into runs: fixed subsets for a whole stored job with method
// 2, evenly sized ones with method 1, otherwise a single run. Output must have begun; an empty
// store is a success with nothing written.
int ImposeStoredBooklet(RenderContext* context) {
  if (!context || !(context->job.JobState & kOutputBegun) || !context->jobSettings.Booklet) return -1;
  const JobSettings& settings = context->jobSettings;
  const PageSequence& pages = BookletPages(*context);
  if (pages.StoredFaceCount == 0) return 0;
  const int sheets = settings.BookletSubsetSheets;
  // Creep counts sheets from 0, so the spread is the index of the innermost sheet, one less than
  // the subset's sheet count.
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
    // This is the index of the last sheet, not the number of sheets: 7 or 8 sides both give 3.
    const int sheets = (sides - 1) / 2;
    // A short later subset takes the creep of the inner sheets of a full one. With subsetSheets 3
    // and 4 sides, sheets is 1 and the offset 2, so the sides get creep indexes 2, 2, 3, 3. The
    // highest index equals creepSheets, the limit ComputePagePlacement accepts.
    const bool fromSubset = sheets < subsetSheets && first != 0 && pages.Layout.creepMarginOn;
    const int creepSheets = fromSubset ? subsetSheets : sheets;
    const int creepOffset = fromSubset ? subsetSheets - sheets : 0;
    for (int side = 0; side < sides; ++side)
      result |= ImposeBookletSide(*context, first, last, side, creepSheets, creepOffset + side / 2);
  }
  // A one-page booklet copy ends its sheet.
  if (first == last && settings.DriverCollate && !settings.NewSectionCommand)
    result |= EmitBlankPage(context, pages.FaceSource);
  // The cache is reset even when a side failed, before that failure is returned.
  if (ResetPageStateCache(context) != 0) return -1;
  return result != 0 ? -1 : 0;
}

// Replays one recorded page into a half of a side. Its paper is loaded, then its placement
// computed, then the transform built from that; a failure in the first two returns before anything
// is replayed.
int ImposeSide(RenderContext* context, int position, bool backSide, WORD page, DWORD flags, WORD other, bool fixed,
               int source, int creepSheets, int creepIndex) {
  if (!context) return -1;
  const LayoutState& layout = BookletPages(*context).Layout;
  LayoutPaper paper{};
  DWORD landscape = 0;
  if (LoadFaceLayout(context, paper, landscape, page) != 0) return -1;
  BookletPlacement placement{};
  if (ComputePagePlacement(placement, layout, paper, landscape, position, backSide, page, creepSheets, creepIndex) != 0)
    return -1;
  const PageTransform transform = BookletPageTransform(placement);
  return ReplayFace(context, page, flags, &transform, other, fixed, source);
}

// Gathers in device units all that BookletPageTransform needs. After a -1 the output may be partly
// filled and must not be used.
int ComputePagePlacement(BookletPlacement& out, const LayoutState& layout, const LayoutPaper& page, DWORD landscape,
                         int position, bool backSide, WORD pageNumber, int creepSheets, int creepIndex) {
  if (position < 0 || position > 1 || creepIndex < 0 || creepIndex > creepSheets) return -1;
  const auto x = [&](float tenths) { return TenthsMmToDevice(layout, tenths, kAxisAcross); };
  const auto y = [&](float tenths) { return TenthsMmToDevice(layout, tenths, kAxisDown); };
  out = {};
  out.pageWidth = x(page.width);
  out.pageHeight = y(page.height);
  out.pageFrame.left = x(page.printableLeft);
  out.pageFrame.top = y(page.printableTop);
  out.pageFrame.right = out.pageFrame.left + x(page.printableWidth);
  out.pageFrame.bottom = out.pageFrame.top + y(page.printableHeight);
  out.landscape = landscape != 0;
  if (layout.rotatedBooklet) {
    // Several pages to a half: their cells were laid out on the half's
    // upright page, which the half then takes as one page.
    BookletHalf frame{};
    if (BookletFrame(layout, frame) != 0) return -1;
    out.pageWidth = frame.width;
    out.pageHeight = frame.height;
    out.pageFrame = {frame.left, frame.bottom, frame.right, frame.top};
    // The cells already lie on an upright page, so the recorded orientation is dropped. The
    // position code further down reads this changed value.
    out.landscape = 0;
  }
  const FacePaperInfo& face = layout.face;
  out.sheetWidth = x(float(face.width));
  out.sheetHeight = y(float(face.height));
  // The face frame holds left, width, top and height, so entries 1 and 3 are added to the corner
  // rather than taken as right and bottom.
  out.sheetFrame.left = x(float(face.frame[0]));
  out.sheetFrame.right = out.sheetFrame.left + x(float(face.frame[1]));
  out.sheetFrame.top = y(float(face.frame[2]));
  out.sheetFrame.bottom = out.sheetFrame.top + y(float(face.frame[3]));
  if (page.printableWidth == 0 || page.printableHeight == 0 || face.frame[1] <= 0 || face.frame[3] <= 0) return -1;
  out.documentLandscape = layout.documentLandscape;
  out.leftMargin = x(page.leftMargin);
  out.rightMargin = x(page.rightMargin);
  out.topMargin = y(page.topMargin);
  out.bottomMargin = y(page.bottomMargin);
  out.marginsGiven = layout.marginsGiven[0] && layout.marginsGiven[1];
  // Pages lean towards the fold: the position code alternates with the
  // page number; several pages to a half sit at the half's binding side.
  const int cellCode = !layout.rotatedBooklet ? int(layout.alignment) : layout.bindingEdge == 1 ? 0 : 2;
  out.alignment = DWORD(BookletPositionCode(pageNumber, out.landscape != 0, cellCode));
  out.xResolution = layout.xResolution;
  out.yResolution = layout.yResolution;
  out.creep[0] = x(layout.bookletShiftOn ? layout.bookletShift : 0);
  out.creep[1] = x(layout.creepMargin);
  out.creep[2] = x(layout.creepOn ? layout.creepSize : 0);
  // The fold gap of the outer sheet and the creep offset together must
  // leave the half some room.
  const float room = (out.sheetFrame.bottom - out.sheetFrame.top) / 2;
  // Each sheet adds a tenth of creep[2]: with 100, 50 and 20 over 3 sheets the sum is 100 + 50 + 6
  // = 156. Exactly filling the half is refused too. The test uses the whole sheet count, not this
  // sheet's index, so the creep limit is the same for every sheet of a run.
  if (out.creep[0] + out.creep[1] + float(creepSheets) * out.creep[2] / 10 >= room) return -1;
  out.spreadHalf = position == 1;
  out.halfTurn = backSide;
  out.halfTurnCode = layout.halfTurnCode;
  out.creepOn = layout.creepOn;
  out.imageShiftMode = layout.imageShiftMode;
  out.shiftX = x(layout.shiftX);
  out.shiftY = x(layout.shiftY);
  out.cellsPerFace = layout.cellsPerFace;
  out.sheets[0] = creepSheets;
  out.sheets[1] = creepIndex;
  // A page on a sheet of its own: both flips are within the sheet.
  out.flipHeight = out.cellHeight = out.sheetHeight;
  out.page = pageNumber;
  return 0;
}

// Moves a composed transform to the printable corner of what was recorded, using the left margin
// and the gap below the printable area. Height 3000, top 50 and printable 2900 leave a gap of 50.
PageTransform RotatedBookletTransform(const LayoutState& layout, const LayoutPaper& recorded, DWORD recordedLandscape,
                                      bool cellBorder, const PageTransform& composed) {
  const auto x = [&](float tenths) { return TenthsMmToDevice(layout, tenths, kAxisAcross); };
  const auto y = [&](float tenths) { return TenthsMmToDevice(layout, tenths, kAxisDown); };
  // The cell borders were drawn on the whole face, the pages on their own
  // paper; either draws from its printable corner.
  const FacePaperInfo& face = layout.face;
  float left = x(recorded.printableLeft), top = y(recorded.printableTop);
  float height = y(recorded.height), printable = y(recorded.printableHeight);
  // The border case is tested first, so a landscape recording does not swap the sides of the whole
  // face.
  if (cellBorder) {
    left = x(float(face.frame[0])), top = y(float(face.frame[2]));
    height = y(float(face.height)), printable = y(float(face.frame[3]));
  } else if (recordedLandscape) {
    // On a landscape page the roles of the sides change: its top margin serves as the left one,
    // and its width as the height.
    left = x(recorded.printableTop), top = y(recorded.printableLeft);
    height = x(recorded.width), printable = x(recorded.printableWidth);
  }
  const float sheet = y(float(face.height));
  return FromPrintableCorner(composed, left, height - top - printable, sheet, sheet);
}

int ReplayPosterFace(RenderContext* context, WORD face) {
  if (!context) return -1;
  // A copy of the layout is taken, so loading the recorded face's paper into it leaves the job's
  // own layout untouched.
  LayoutState layout = BookletPages(*context).Layout;
  DWORD value = 0;
  if (LoadFaceLayout(context, layout.paper, value, face) != 0) return -1;
  PosterTiles grid{};
  if (ComputePosterTiles(layout, grid) != 0) return -1;
  const int tiles = grid.tilesAcross * grid.tilesDown;
  const bool reverse = context->jobSettings.ReverseOrder != 0;
  int result = 0;
  // Reverse order only mirrors the tile number: six tiles go 5 down to 0. ReplayPosterTile turns
  // that number into a place in the grid.
  for (int i = 0; i < tiles; ++i) result |= ReplayPosterTile(context, grid, face, reverse ? tiles - 1 - i : i);
  if (ResetPageStateCache(context) != 0) return -1;
  return result != 0 ? -1 : 0;
}

int ReplayPosterTile(RenderContext* context, const PosterTiles& grid, WORD face, int tile) {
  if (!context || grid.tilesAcross == 0 || grid.tilesDown == 0) return -1;
  // Upright grids go row by row, turned ones column by column.
  const int across = grid.upright ? tile % grid.tilesAcross : tile / grid.tilesDown;
  const int down = grid.upright ? tile / grid.tilesAcross : tile % grid.tilesDown;
  // Start and step let the walk begin at any edge: a first column of 2 with step -1 visits columns
  // 2, 1, 0.
  const int column = grid.firstColumn + across * grid.columnStep;
  const int row = grid.firstRow + down * grid.rowStep;
  const bool reached = column >= 0 && column < grid.tilesAcross && row >= 0 && row < grid.tilesDown;
  PageTransform placement = grid.transform;
  // The wanted tile is pulled back to the origin: column 1 with a tile width of 2400 shifts the
  // face by -2400 across.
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
  // The transform is applied only if the cell layout succeeded, but the poster marks are drawn
  // either way and their result is joined to this one.
  if (result == 0) result = ApplyPageTransform(context, cell);
  return result | DrawPosterMarks(context);
}

// Counts the sides a booklet takes, or 0 without combined finishing. Five stored faces give n = 4:
// (4 + 4) / 4 * 2 = 4 sides, or with a simplex first sheet (4 + 6) / 4 * 2 - 1 = 3. The integer
// division must come before the doubling, as it rounds to whole sheets.
int BookletFaceCount(const JobSettings& settings, WORD storedFaces) {
  if (!settings.CombinedBookletFinishing) return 0;
  const auto n = WORD(storedFaces - 1);
  const int count = settings.FirstSheetSimplex ? ((n + 6) / 4) * 2 - 1 : ((n + 4) / 4) * 2;
  return SHORT(count);
}

}  // namespace Qvpf
