// The escapes the user-interface plug-in sends from its document events:
// which marks a page needs, the repeat-drawing pass that draws them, the
// header/footer information, the values carried from the application's
// process, the job strings, the job id and the mark page. Every one takes
// only inputs and outputs of the sizes it needs.
#include "render/job/document_escapes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/job/escape_handlers.h"
#include "render/job/imposition.h"
#include "render/job/job_lifecycle.h"
#include "render/job/page_store_replay.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/raster_image.h"

namespace Qvpf {

namespace {

constexpr DWORD kPageMarkReplySize = sizeof(PageMarkReply);
constexpr DWORD kAppValuesSize = 12;
constexpr LONG kPageUnits = 18432;  // page geometry units an inch
constexpr WORD kCountCeiling = 0xFFFF;

bool HasJobState(const RenderContext& context, DWORD bits) { return (context.job.JobState & bits) == bits; }

// The pages lie in cells of the sheet: N-up or a booklet.
bool LayoutActive(const RenderContext& context) {
  const LayoutState& layout = context.job.pages.Layout;
  return layout.cellsPerFace > 1 || layout.booklet;
}

// Jobs whose settings take no header/footer information or job strings:
// a form-creation job writes no job header.
bool JobStringsForbidden(const RenderContext& context) { return context.jobSettings.FormMode != 0; }

float ToPixels(LONG value, LONG resolution) {
  return static_cast<float>(static_cast<LONGLONG>(value) * resolution / kPageUnits);
}

LONG CellMarginPixels(WORD tenths, LONG resolution) {
  const LONG units = static_cast<LONG>(static_cast<LONGLONG>(tenths) * 100 * kPageUnits / 25400);
  return static_cast<LONG>(static_cast<LONGLONG>(units) * resolution / kPageUnits);
}

// The sheet face as the page's own device pixels see it through the page's
// transform: the cell's scale and the binding margins undone.
// `rectangle` holds left, top, right, bottom.
void FaceInPageSpace(const RenderContext& context, float* rectangle) {
  const PagePipeline* pipeline = context.job.pagePipeline;
  if (!pipeline) return;
  const PageTransform& t = pipeline->lastTransform;
  const float determinant = t.a * t.d - t.b * t.c;
  if (determinant == 0) return;
  const auto inverse = [&](float x, float y, float& u, float& v) {
    u = (t.d * (x - t.tx) - t.c * (y - t.ty)) / determinant;
    v = (-t.b * (x - t.tx) + t.a * (y - t.ty)) / determinant;
  };
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  inverse(rectangle[0], rectangle[1], x0, y0);
  inverse(rectangle[2], rectangle[3], x1, y1);
  rectangle[0] = std::min(x0, x1);
  rectangle[1] = std::min(y0, y1);
  rectangle[2] = std::max(x0, x1);
  rectangle[3] = std::max(y0, y1);
}

// Words 3 .. 10: the printable rectangle of the logical page, with the
// cell's margins when marks fill the whole cell, and the physical page,
// in device pixels.
void PageMarkRectangles(const RenderContext& context, bool background, float (&rectangles)[8]) {
  const LONG resolution = context.effectiveResolution > 0 ? context.effectiveResolution : 600;
  const PageGeometry& logical = context.LogicalPageGeometry;
  const PageGeometry& physical = context.PhysicalPageGeometry;
  const LONG values[8] = {
      logical.printableLeft, logical.printableTop, logical.printableRight, logical.printableBottom, 0, 0,
      physical.paperWidth,   physical.paperHeight};
  for (int i = 0; i < 8; ++i) rectangles[i] = ToPixels(values[i], resolution);
  const JobSettings& settings = context.jobSettings;
  if (background || settings.BookletHeaderFooter) {
    const LayoutPaper& paper = context.job.pages.Layout.paper;
    rectangles[0] -= static_cast<float>(CellMarginPixels(paper.leftMargin, resolution));
    rectangles[1] -= static_cast<float>(CellMarginPixels(paper.topMargin, resolution));
    rectangles[2] += static_cast<float>(CellMarginPixels(paper.rightMargin, resolution));
    rectangles[3] += static_cast<float>(CellMarginPixels(paper.bottomMargin, resolution));
  }
  if (RepeatModeActive(settings) && LayoutActive(context)) FaceInPageSpace(context, rectangles + 4);
  if (context.job.pages.Landscape) {
    std::swap(rectangles[4], rectangles[5]);
    std::swap(rectangles[6], rectangles[7]);
  }
}

// Counts the page (before its drawing) and, on the last cell of its
// sheet, the sheet side.
void CountPageMark(RenderContext& context, bool before, WORD cells) {
  EscapeState& escapes = context.escapes;
  if (before && escapes.markLogicalPages < kCountCeiling) ++escapes.markLogicalPages;
  const bool lastCell = escapes.markLogicalPages % cells == 0;
  if (before == lastCell) ++escapes.markSheetSides;
}

PageMarkReply AnswerPageMarks(RenderContext& context, bool before, WORD cells) {
  PageMarkReply words{};
  if (!HasJobState(context, kJobStarted | kOutputBegun | kSheetOpen)) return words;
  const JobSettings& settings = context.jobSettings;
  const bool pageOpen = context.job.JobState & kPageOpen;
  const bool firstPageOnly = settings.RepeatPerItem != 0;
  CountPageMark(context, before, cells);
  // Every logical page takes its marks as it ends, in its own cell of a
  // shared sheet; the job's end has none left over but a skipped page's.
  bool due = !(settings.SkipBlankPages && !pageOpen);
  if (!before) due = !due;
  const EscapeState& escapes = context.escapes;
  words.watermarkOnPage = before ? 1 : 0;
  if (!(settings.RepeatModeTwo && pageOpen) || (firstPageOnly && escapes.markLogicalPages != 1))
    words.watermarkOnPage = 0;
  words.watermarkAtEndDoc = due && (context.job.JobState & kPageDrawn) ? 1 : 0;
  if (words.watermarkAtEndDoc) words.headerFooter = static_cast<LONG>(settings.HeaderFooterItems);
  if (!settings.RepeatModeOne || (firstPageOnly && escapes.markSheetSides != 1)) words.watermarkAtEndDoc = 0;
  PageMarkRectangles(context, words.watermarkOnPage != 0, words.watermarkAreas);
  return words;
}

// The user-id text of the header/footer information is replaced by a
// device text in some device configurations; 0 when it stays.
DeviceSettingId ReplacementUserIdText(RenderContext& context) {
  char jba[32] = {};
  const bool jbaSupport =
      GetDeviceKeywordValue(context.pdev, "*CapSupport_JBA:", jba, sizeof jba) && std::strcmp(jba, "True") == 0;
  const bool flag = ReadDeviceSetting(context, 5163, kTypeFlag) != 0;
  if (jbaSupport && ReadDeviceSetting(context, flag ? 5164 : 5165, kTypeByte) == 1) return 5174;
  if (ReadDeviceSetting(context, flag ? 5178 : 5127, kTypeByte) == 7) return flag ? 5150 : 5121;
  return 0;
}

void ReplaceUserId(RenderContext& context, HeaderFooterInfo& info) {
  const DeviceSettingId id = ReplacementUserIdText(context);
  if (id == 0) return;
  const auto* text = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ReadDeviceSetting(context, id, kTypeString)));
  if (!text || !*text) return;
  const size_t length = std::min(std::char_traits<char16_t>::length(text), std::size(info.userId) - 1);
  std::fill(std::begin(info.userId), std::end(info.userId), u'\0');
  std::copy_n(text, length, info.userId);
}

template <typename T>
bool AllZero(const T& field) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&field);
  return std::all_of(bytes, bytes + sizeof field, [](BYTE b) { return b == 0; });
}

// Copies a field of the information when its item is printed.
template <typename T>
void CopyItem(const JobSettings& settings, int item, const T& from, T& to) {
  if (settings.HeaderFooterValues[item] != -1) std::memcpy(&to, &from, sizeof to);
}

// The 16-bit selector of escapes 0x502E and 0x5034: the size (0) or the
// block (1) of `size` bytes.
LONG AnswerBlock(const EscapeCall& call, const void* block, DWORD size) {
  WORD selector = 0;
  if (!ReadEscapeInput(call, 0, selector)) return -1;
  if (selector == 0) return WriteEscapeOutput(call, size) ? 1 : -1;
  if (selector != 1 || !block || !call.out || call.outSize < size) return -1;
  std::memcpy(call.out, block, size);
  return 1;
}

// ---- the repeat pass ----

constexpr int kLayoutAxisX = 1;
constexpr int kLayoutAxisY = 2;
// Transform flags of the page store for a placement written in the pass:
// a repeat-pass placement, and one of a secure-marking job.
constexpr DWORD kRepeatPlacementFlag = 0x80;
constexpr DWORD kSecurePlacementFlag = 0x40;

// Marks that would spill over the neighbouring cells of the sheet are cut
// to their own cell.
bool CellClipWanted(const JobSettings& settings) {
  return (settings.RepeatModeOne && settings.BookletHeaderFooter) ||
         (settings.RepeatModeTwo && (settings.Booklet || settings.PagesPerSheet > 1));
}

// The logical page in its own device pixels, from the paper's corner:
// under the cell's transform it is the cell the page fills.
RECTL CellBox(const LayoutState& layout) {
  const LONG left = -TenthsMmToPixels(layout, layout.paper.printableLeft, kLayoutAxisX);
  const LONG top = -TenthsMmToPixels(layout, layout.paper.printableTop, kLayoutAxisY);
  return {left, top, left + TenthsMmToPixels(layout, layout.paper.width, kLayoutAxisX),
          top + TenthsMmToPixels(layout, layout.paper.height, kLayoutAxisY)};
}

void SavePassState(RenderContext& context) {
  EscapeState& escapes = context.escapes;
  escapes.savedClipKind = context.drawingClip.clipState;
  escapes.savedClipRect = context.drawingClip.clipRect;
  const PagePipeline* pipeline = context.job.pagePipeline;
  escapes.passTransformSaved = pipeline ? 1 : 0;
  if (pipeline) std::memcpy(escapes.passTransform, &pipeline->lastTransform, sizeof escapes.passTransform);
}

int SetCellClip(RenderContext& context) {
  const RECTL box = CellBox(context.job.pages.Layout);
  const POINTL corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  if (EmitSetClipToPage(&context) != 0 || EmitSetClipRectangle(&context, corners) != 0) return -1;
  context.drawingClip.clipState = kDrawingClipRect;
  context.drawingClip.clipRect = box;
  context.escapes.cellClipSet = 1;
  return 0;
}

// The drawing clip the page had before the pass, on the printer again; a
// path clip is written again by the next drawing that has one.
int RestorePassClip(RenderContext& context) {
  EscapeState& escapes = context.escapes;
  DrawingClipState& clip = context.drawingClip;
  escapes.cellClipSet = 0;
  if (EmitSetClipToPage(&context) != 0) return -1;
  clip.clipState = kDrawingClipNone;
  if (escapes.savedClipKind == kDrawingClipRect) {
    const RECTL& rect = escapes.savedClipRect;
    const POINTL corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    if (EmitSetClipRectangle(&context, corners) != 0) return -1;
    clip.clipState = kDrawingClipRect;
    clip.clipRect = rect;
  } else if (escapes.savedClipKind != kDrawingClipNone) {
    clip.clipState = kDrawingClipUnknown;
  }
  return 0;
}

int BeginMarkPass(RenderContext& context) {
  // Nothing goes to the printer outside a sheet: the pass refuses first.
  if (!HasJobState(context, kJobStarted | kOutputBegun | kSheetOpen)) return -1;
  SavePassState(context);
  int result = 0;
  if (CellClipWanted(context.jobSettings)) result = SetCellClip(context);
  result |= SetRepeatDrawing(&context, TRUE, FALSE);
  return result;
}

// The page's own transform comes back once copies of the mark were placed
// elsewhere, so that the page's drawing lands where it belongs; the cell
// clip goes with the pass.
int EndMarkPass(RenderContext& context) {
  EscapeState& escapes = context.escapes;
  int result = 0;
  if (escapes.passTransformSaved && context.job.pagePipeline) {
    PageTransform transform{};
    std::memcpy(&transform, escapes.passTransform, sizeof transform);
    result = SetPageTransform(&context, transform);
  }
  escapes.passTransformSaved = 0;
  // The saved clip is in the page's coordinates: it follows the transform.
  if (escapes.RepeatDrawingOn && escapes.cellClipSet) result |= RestorePassClip(context);
  escapes.cellClipSet = 0;
  return result;
}

// The transform flags the store records with a placement of the pass.
DWORD PlacementFlags(const RenderContext& context, bool repeatPass) {
  const DWORD secure = context.jobSettings.SecureMarkingOutput ? kSecurePlacementFlag : 0;
  return repeatPass ? kRepeatPlacementFlag | secure : secure;
}

// The copy of the mark that follows goes to `x`, `y` of the page's own
// device pixels from the first copy: the page's transform as the pass
// found it, moved by the offset first. Inside the cell clip of the pass
// the clip stays, so the copy stays in its cell; otherwise the printer is
// clipped to the page. Outside a pass the page's transform stays: nothing
// would put it back.
int PlaceMarkCopy(RenderContext& context, LONG x, LONG y) {
  const EscapeState& escapes = context.escapes;
  if (!escapes.RepeatDrawingOn || !escapes.passTransformSaved) return ClearDrawingClip(&context) ? 0 : -1;
  const bool repeatPass = LayoutActive(context) && context.jobSettings.RepeatModeOne;
  PageTransform placement{};
  std::memcpy(&placement, escapes.passTransform, sizeof placement);
  PreTranslate(placement, static_cast<float>(x), static_cast<float>(y));
  DWORD& store = context.job.pages.PageStoreState;
  const DWORD kept = store & kStoreTransformFlags;
  store = (store & ~kStoreTransformFlags) | PlacementFlags(context, repeatPass);
  int result = SetPageTransform(&context, placement);
  store = (store & ~kStoreTransformFlags) | kept;
  if (!escapes.cellClipSet && !ClearDrawingClip(&context)) result = -1;
  return result;
}

// The number a header or footer prints: the base the document set, counted
// on by the physical page in hand.
WORD RunningPageNumber(const RenderContext& context) {
  return static_cast<WORD>(context.escapes.pageNumberBase + context.job.pages.PhysicalPageNumber);
}

}  // namespace

int SetRepeatDrawing(RenderContext* context, BOOL enable, BOOL secondPass) {
  if (!context || !HasJobState(*context, kJobStarted | kOutputBegun | kSheetOpen)) return -1;
  EscapeState& escapes = context->escapes;
  int result = 0;
  escapes.RepeatDrawingOn = enable ? 1 : 0;
  if (enable && !RepeatModeActive(context->jobSettings) && !context->jobSettings.HeaderFooterItems) result = -1;
  escapes.SecondPass = secondPass ? 1 : 0;
  return result;
}

void ResetPageMarkCounts(RenderContext* context) {
  if (!context) return;
  context->escapes.markLogicalPages = 0;
  context->escapes.markSheetSides = 0;
}

LONG PageMarksEscape(const EscapeCall& call) {
  DWORD moment = 0;
  const WORD cells = call.context->jobSettings.PagesPerSheet;
  if (!ReadEscapeInput(call, 0, moment) || cells == 0 || !call.out || call.outSize != kPageMarkReplySize) return -1;
  const PageMarkReply words = AnswerPageMarks(*call.context, moment == 0, cells);
  std::memcpy(call.out, &words, sizeof words);
  return 1;
}

LONG WatermarkCaptureEscape(const EscapeCall& call) {
  DWORD value = 0;
  if (!ReadEscapeInput(call, 0, value)) return -1;
  RenderContext* context = call.context;
  int result = 0;
  if (value == 1) {
    result = BeginMarkPass(*context);
  } else {
    result = EndMarkPass(*context);
    result |= SetRepeatDrawing(context, FALSE, FALSE);
  }
  if (call.outSize == sizeof(DWORD)) WriteEscapeOutput(call, static_cast<DWORD>(NeedsRepeatDrawing(context)));
  return result == 0 ? 1 : -1;
}

LONG SecondPassEscape(const EscapeCall& call) {
  DWORD value = 0;
  if (!ReadEscapeInput(call, 0, value)) return -1;
  RenderContext* context = call.context;
  const JobSettings& settings = context->jobSettings;
  int result = 0;
  if (value == 1 && settings.RepeatModeOne && settings.BookletHeaderFooter) {
    // The page's own clip comes back before its headers and footers.
    result = HasJobState(*context, kJobStarted | kOutputBegun | kSheetOpen) ? RestorePassClip(*context) : -1;
  }
  if (result == 0) result = SetRepeatDrawing(context, FALSE, value == 1);
  if (call.outSize == sizeof(DWORD)) WriteEscapeOutput(call, context->escapes.SecondPass);
  return result == 0 ? 1 : -1;
}

LONG PlaceMarksEscape(const EscapeCall& call) {
  DWORD offset[2] = {};
  if (call.inSize != sizeof offset) return 1;
  if (!ReadEscapeInput(call, 0, offset[0]) || !ReadEscapeInput(call, sizeof(DWORD), offset[1])) return -1;
  RenderContext* context = call.context;
  // A copy is placed on a page the application is drawing; outside one
  // there is nothing to place it on.
  if (!(context->HostState & kInPage) || !HasJobState(*context, kJobStarted)) return -1;
  if (!(context->job.JobState & kPageOpen) && OpenDevicePage(context) != 0) return -1;
  if (FlushPendingRaster(context, 0) != 0) return -1;
  return PlaceMarkCopy(*context, static_cast<LONG>(offset[0]), static_cast<LONG>(offset[1])) == 0 ? 1 : -1;
}

LONG GetHeaderFooterEscape(const EscapeCall& call) {
  if (!call.out || call.outSize != sizeof(HeaderFooterInfo)) return -1;
  RenderContext& context = *call.context;
  const EscapeState& escapes = context.escapes;
  HeaderFooterInfo reply{};
  if (!escapes.headerFooterStored) {
    reply.pageNumber = static_cast<SHORT>(escapes.markSheetSides);
    std::memcpy(call.out, &reply, sizeof reply);
    return -1;
  }
  const JobSettings& settings = context.jobSettings;
  const HeaderFooterInfo& stored = escapes.headerFooter;
  reply.printed = static_cast<LONG>(settings.HeaderFooterItems);
  std::copy(settings.HeaderFooterValues.begin(), settings.HeaderFooterValues.end(), reply.positions);
  CopyItem(settings, 0, stored.userName, reply.userName);
  CopyItem(settings, 1, stored.userId, reply.userId);
  CopyItem(settings, 2, stored.documentName, reply.documentName);
  reply.pageNumber = static_cast<SHORT>(RunningPageNumber(context));
  CopyItem(settings, 4, stored.date, reply.date);
  CopyItem(settings, 5, stored.time, reply.time);
  std::memcpy(call.out, &reply, sizeof reply);
  return 1;
}

LONG SetHeaderFooterEscape(const EscapeCall& call) {
  if (!call.in || call.inSize != sizeof(HeaderFooterInfo)) return -1;
  RenderContext& context = *call.context;
  if (JobStringsForbidden(context)) return 1;
  HeaderFooterInfo given;
  std::memcpy(&given, call.in, sizeof given);
  EscapeState& escapes = context.escapes;
  HeaderFooterInfo& stored = escapes.headerFooter;
  if (given.userName[0] != 0) std::memcpy(stored.userName, given.userName, sizeof stored.userName);
  if (given.userId[0] != 0) std::memcpy(stored.userId, given.userId, sizeof stored.userId);
  ReplaceUserId(context, stored);
  if (!AllZero(given.documentName)) std::memcpy(stored.documentName, given.documentName, sizeof stored.documentName);
  if (!AllZero(given.date)) std::memcpy(stored.date, given.date, sizeof stored.date);
  if (!AllZero(given.time)) std::memcpy(stored.time, given.time, sizeof stored.time);
  escapes.pageNumberBase = static_cast<WORD>(given.pageNumber);
  escapes.headerFooterStored = 1;
  return 1;
}

LONG PageNumberBaseEscape(const EscapeCall& call) {
  return WriteEscapeOutput(call, static_cast<DWORD>(RunningPageNumber(*call.context))) ? 1 : -1;
}

LONG GetAppValuesEscape(const EscapeCall& call) {
  if (!call.out || call.outSize != kAppValuesSize) return -1;
  const AppEscapeState& app = call.context->escapes.app;
  std::memcpy(call.out, &app.Enabled, sizeof app.Enabled);
  std::memcpy(call.out + 4, &app.GrayRequested, sizeof app.GrayRequested);
  std::memcpy(call.out + 8, &app.ColorSubMode, sizeof app.ColorSubMode);
  return 1;
}

LONG SetAppValuesEscape(const EscapeCall& call) {
  if (!call.in || call.inSize != kAppValuesSize) return -1;
  AppEscapeState& app = call.context->escapes.app;
  std::memcpy(&app.Enabled, call.in, sizeof app.Enabled);
  std::memcpy(&app.GrayRequested, call.in + 4, sizeof app.GrayRequested);
  std::memcpy(&app.ColorSubMode, call.in + 8, sizeof app.ColorSubMode);
  return 1;
}

LONG FolderOutputEscape(const EscapeCall& call) {
  DWORD value = 0;
  if (call.inSize != sizeof value || !ReadEscapeInput(call, 0, value)) return -1;
  call.context->escapes.OutputFolderOff = value;
  call.context->jobSettings.OutputFolderOff = value;
  return 1;
}

LONG GetDeviceDataBlockEscape(const EscapeCall& call) {
  const EscapeState& escapes = call.context->escapes;
  WORD selector = 0;
  // The block goes only into an output of exactly its size.
  if (ReadEscapeInput(call, 0, selector) && selector == 1 && call.outSize != escapes.deviceDataBlockSize) return -1;
  return AnswerBlock(call, escapes.deviceDataBlock, escapes.deviceDataBlockSize);
}

LONG SetJobStringsEscape(const EscapeCall& call) {
  if (!call.in || call.inSize != sizeof(JobStrings) || JobStringsForbidden(*call.context)) return -1;
  std::memcpy(&call.context->escapes.jobStrings, call.in, sizeof(JobStrings));
  return 1;
}

LONG GetJobStringsEscape(const EscapeCall& call) {
  return AnswerBlock(call, &call.context->escapes.jobStrings, sizeof(JobStrings));
}

LONG JobIdEscape(const EscapeCall& call) { return WriteEscapeOutput(call, call.context->JobId) ? 1 : -1; }

LONG MarkPageEscape(const EscapeCall& call) {
  EscapeState& escapes = call.context->escapes;
  const DWORD old = escapes.MarkPage;
  DWORD value = 0;
  if (call.inSize == sizeof value && ReadEscapeInput(call, 0, value)) escapes.MarkPage = value;
  if (call.outSize == sizeof old) WriteEscapeOutput(call, old);
  return 1;
}

}  // namespace Qvpf
