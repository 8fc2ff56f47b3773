// How the logical pages the application draws become the faces of the sheets
// the printer is given.
#include "render/job/page_sequence.h"

#include <cstdio>
#include <memory>

#include "render/context/context_keywords.h"
#include "render/context/device_data_reader.h"
#include "render/context/device_value.h"
#include "render/context/oem_pdev.h"
#include "render/context/printable_offset.h"
#include "render/context/render_context.h"
#include "render/job/booklet_poster.h"
#include "render/job/cell_borders.h"
#include "render/job/imposition.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_lifecycle.h"
#include "render/job/job_settings_block.h"
#include "render/job/job_stream.h"
#include "render/job/layout_settings.h"
#include "render/job/page_start.h"
#include "render/job/page_store_replay.h"
#include "render/paper/page_geometry.h"
#include "render/paper/paper_records.h"
#include "render/pclxl/color_processing.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/pclxl_codes.h"

namespace Qvpf {

namespace {

constexpr DeviceSettingId kDefaultSourceSetting = 13;
constexpr DeviceSettingId kSourceOverrideSetting = 265;
constexpr DeviceSettingId kSourceChoiceSetting = 457;
constexpr uint16_t kSourceRecordKind = 0x8002;
constexpr size_t kMediaSourceField = 2;
constexpr size_t kMediaSizeField = 6;
constexpr WORD kCountLimit = 0xFFFF;
constexpr WORD kAutoSource = 7;
constexpr WORD kFormSource = 15;
constexpr WORD kDevmodeSourceMark = 258;
constexpr LONG kA4Width = 2100, kA4Height = 2970;
constexpr BYTE kA4MediaSize = 2;
constexpr DeviceSettingId kRotationModeSetting = 438;
constexpr DWORD kPaperOfPageId = 267;
constexpr DeviceSettingId kCellBordersSetting = 1337;
constexpr DeviceSettingId kMediaTypeSetting = 266;
constexpr WORD kPaperTypeKind = 0x8003;
constexpr WORD kManualFeed = 4;
constexpr WORD kDefaultResolution = 600;
// Booklets and posters: how their faces are recorded, and the capability
// of a device that delivers booklets face up.
constexpr DWORD kPosterFaceBits = kStoreHeld | kStoreStartMarkers | kStoreTransformMarkers;
constexpr DWORD kBookletFaceBits =
    kStoreHeld | kStoreStartMarkers | kStoreEndMarkers | kStoreSectionMarkers | kStoreTransformMarkers;
constexpr DWORD kBookletFaceUpCapability = 1024;

PageSequence& Pages(RenderContext& context) { return context.job.pages; }

WORD Bump(WORD count) { return count == kCountLimit ? count : WORD(count + 1); }

// The logical paper source the device is set to: the job's default source,
// or the source the device answers in its place; automatic selection when
// neither names one. Where neither names the cover's own tray, a printed
// front cover is dropped.
WORD DeviceFaceSource(RenderContext& context) {
  JobSettings& settings = context.jobSettings;
  const bool preferOverride = (ReadDeviceSetting(context, kSourceChoiceSetting, kTypeByte) & 0xFF) == 2;
  const auto fromDevmode = WORD(ReadDeviceSetting(context, kDefaultSourceSetting, kTypeShort));
  const auto fromOverride = WORD(ReadDeviceSetting(context, kSourceOverrideSetting, kTypeWord));
  WORD code = fromDevmode;
  if (preferOverride) {
    code = fromOverride;
    if (fromOverride == kDevmodeSourceMark) {
      code = fromDevmode;
      if (settings.CoverMode == 1) settings.CoverMode = 0;
    }
  } else if (fromDevmode == kFormSource) {
    code = fromOverride;
  }
  return code != 0 ? code : kAutoSource;
}

// The paper source of the next face: the device's, or the cover tray for
// the faces of a printed front cover.
WORD ChoosePaperSource(RenderContext& context) {
  JobSettings& settings = context.jobSettings;
  PageSequence& pages = context.job.pages;
  WORD code = DeviceFaceSource(context);
  if (pages.FaceCount == 0) {
    pages.FirstSource = code;
    if (settings.CoverMode == 1 && !CanDuplexPaper(&context, pages.FacePaper, settings.CoverTray))
      settings.FirstSheetSimplex = 1;
  }
  if (settings.Booklet || settings.PagesPerSheet > 1) code = pages.FirstSource;
  if (settings.Booklet || settings.CoverMode != 1) return code;
  const bool coverFace =
      pages.FaceCount == 0 || (settings.Sides == 2 && pages.FaceCount == 1 && !settings.FirstSheetSimplex);
  if (coverFace) return settings.CoverTray;
  settings.CoverMode = 0;
  return code;
}

// The paper of the physical page, in tenths of a millimetre.
FacePaperInfo ReadPhysicalPaper(RenderContext& context) {
  const PageGeometry& page = context.PhysicalPageGeometry;
  FacePaperInfo paper{};
  paper.paperId = page.paperRecord ? GetPaperRecordId(*page.paperRecord) : 0;
  paper.width = GeometryToTenthsMm(page.paperWidth);
  paper.height = GeometryToTenthsMm(page.paperHeight);
  paper.frame[0] = GeometryToTenthsMm(page.printableLeft);
  paper.frame[1] = GeometryToTenthsMm(page.printableRight - page.printableLeft);
  paper.frame[2] = GeometryToTenthsMm(page.printableTop);
  paper.frame[3] = GeometryToTenthsMm(page.printableBottom - page.printableTop);
  // The paper records name no duplex byte of their own: every paper the
  // device feeds may go on both sides unless its source or type says not.
  paper.duplexCapable = 1;
  return paper;
}

// The logical page's paper in tenths of a millimetre, in the page's own
// orientation, with its margins centred.
LayoutPaper ReadPaperGeometry(RenderContext& context, WORD resolution) {
  const PrintableArea area = PrintableAreaOnPaper(context);
  const auto tenths = [&](LONG pixels) { return WORD((LONGLONG(pixels) * 254 + resolution / 2) / resolution); };
  LayoutPaper paper{};
  const DeviceDataRecord* record = context.LogicalPageGeometry.paperRecord;
  paper.paperId = WORD(record ? GetPaperRecordId(*record) : 0);
  paper.width = tenths(area.paper.cx);
  paper.height = tenths(area.paper.cy);
  paper.printableLeft = tenths(area.offset.x);
  paper.printableTop = tenths(area.offset.y);
  paper.printableWidth = WORD(std::max(0, paper.width - 2 * paper.printableLeft));
  paper.printableHeight = WORD(std::max(0, paper.height - 2 * paper.printableTop));
  paper.leftMargin = paper.rightMargin = paper.printableLeft;
  paper.topMargin = paper.bottomMargin = paper.printableTop;
  return paper;
}

WORD LayoutResolution(RenderContext& context) {
  const auto value = LONG(SHORT(ReadDeviceSetting(context, kResolutionSetting, kTypeShort)));
  return value > 0 ? WORD(value) : kDefaultResolution;
}

// The layout of the job: its settings, the page's and the face's paper.
int PrepareJobLayout(RenderContext& context) {
  PageSequence& pages = context.job.pages;
  LayoutState& layout = pages.Layout;
  layout = {};
  layout.xResolution = layout.yResolution = LayoutResolution(context);
  if (LoadLayoutSettings(layout, context) != 0) return -1;
  layout.paper = ReadPaperGeometry(context, layout.xResolution);
  layout.landscape = pages.Landscape;
  layout.face = pages.FacePaper;
  return 0;
}

bool ReadLandscape(RenderContext& context, DWORD& landscape) {
  const auto orientation = ReadDeviceSetting(context, kOrientationSetting, kTypeShort);
  if (orientation != 1 && orientation != 2) return false;
  landscape = orientation == 2 ? 1 : 0;
  return true;
}

// One logical page per face: upright for portrait, a quarter turn for
// landscape. Several: by the sheet's orientation after the layout.
DWORD RotationCode(const PageSequence& pages) {
  if (pages.Layout.booklet) {
    static constexpr DWORD kBookletCodes[2][2] = {{3, 2}, {4, 1}};
    const DWORD edge = pages.Layout.bindingEdge;
    return edge == 1 || edge == 2 ? kBookletCodes[edge - 1][pages.Landscape ? 1 : 0] : 0;
  }
  if (pages.Layout.cellsPerFace > 1) return pages.Layout.rotateCells ? 3 : 1;
  return pages.Landscape ? 3 : 1;
}

// The colour class of the face's page start.
bool ColorClass(const JobSettings& settings, const PageSequence& pages, BYTE& colorClass) {
  if (settings.JobColorMode != 0) {
    colorClass = settings.JobColorMode == 1 ? 1 : settings.JobColorMode == 2 ? 2 : 3;
    return true;
  }
  if (pages.PageColorMode > 2) return false;
  colorClass = pages.PageColorMode == 2 ? 2 : 1;
  return true;
}

bool SamePaperSize(const FacePaperInfo& a, const FacePaperInfo& b) {
  return a.paperId == b.paperId && a.width == b.width && a.height == b.height;
}

// The face takes the paper the page now asks for. Where the device picks
// the tray by size, a new size comes from another tray and so begins a new
// sheet; on a duplex cover's back the device may name automatic selection
// for it. True when the face must go on a new sheet.
bool FollowPagePaper(RenderContext& context) {
  PageSequence& pages = Pages(context);
  const FacePaperInfo paper = ReadPhysicalPaper(context);
  if (SamePaperSize(paper, pages.FacePaper)) return false;
  pages.FacePaper = paper;
  pages.Layout.face = paper;
  const JobSettings& settings = context.jobSettings;
  if (settings.CoverMode == 1 && settings.Sides == 2 && pages.FaceCount == 1 &&
      WORD(ReadDeviceSetting(context, kSourceOverrideSetting, kTypeWord)) == kAutoSource)
    pages.FaceSource = kAutoSource;
  return pages.FaceSource == kAutoSource;
}

int EndFace(RenderContext& context) {
  PageSequence& pages = Pages(context);
  pages.CellIndex = 0;
  pages.FaceCount = Bump(pages.FaceCount);
  ++pages.SideIndex;
  return 0;
}

// The colour mode of the next face: the escapes' override once, else the
// job's. An override of 3 cannot be printed.
bool TakeFaceColorMode(RenderContext& context) {
  PageSequence& pages = Pages(context);
  if (!pages.ColorOverrideOn) {
    pages.PageColorMode = context.jobSettings.JobColorMode;
    return true;
  }
  pages.ColorOverrideOn = 0;
  if (pages.ColorOverride > 2) return false;
  pages.PageColorMode = pages.ColorOverride;
  return true;
}

WORD NextHeldFace(const PageSequence& pages) { return WORD(pages.FirstStoredFace + pages.StoredFaceCount); }

// The next face of a held job, recorded with the marker bits; the store
// opens at the first.
int BeginHeldFace(RenderContext& context, DWORD colorMode, DWORD bits) {
  PageSequence& pages = Pages(context);
  if (!(pages.PageStoreState & kStoreOpen) && OpenFaceStore(&context, pages.FaceCount, kHeldRoom) != 0) return -1;
  return BeginStoredFace(&context, NextHeldFace(pages), colorMode, bits);
}

// What the pipeline writes between the faces of a held job (a blank back,
// an inserted sheet) is held too, in its place among them, so that every
// replayed copy and a reversed order keep it where it belongs.
int BeginHeldBlank(RenderContext& context) {
  return context.jobSettings.StoreWholeJob ? BeginHeldFace(context, context.jobSettings.JobColorMode, kStoreHeld) : 0;
}

int EndHeldBlank(RenderContext& context) {
  return context.jobSettings.StoreWholeJob ? EndStoredFace(&context, NextHeldFace(Pages(context))) : 0;
}

// The blank sheets the user inserts before this sheet, from the insert
// tray: a blank front, and a blank back or a new section.
int InsertBlankSheets(RenderContext& context) {
  JobSettings& settings = context.jobSettings;
  if (!settings.InsertSheetsOn) return 0;
  const DWORD sheetOpen = context.job.JobState & kSheetOpen;
  int result = 0;
  for (WORD& sheet : settings.InsertSheets) {
    if (sheet == 0 || DWORD(sheet) != context.job.sheetCount + 1) continue;
    if (BeginHeldBlank(context) != 0) return -1;
    result |= ResetPageGraphics(&context, FALSE);
    result |= EmitBlankPage(&context, settings.InsertTray);
    if (settings.NewSectionCommand) {
      result |= EmitComment(&context, "QVSN=00");
    } else if (NeedsBlankBack(&context, 2)) {
      result |= EmitBlankPage(&context, settings.InsertTray);
    }
    result |= EndHeldBlank(context);
    sheet = 0;
  }
  context.job.JobState |= sheetOpen;
  return result;
}

// The face is recorded until its colour is known, or held to the job end.
int StartFaceRecording(RenderContext& context) {
  JobSettings& settings = context.jobSettings;
  PageSequence& pages = Pages(context);
  if (settings.Poster) {
    if (settings.StoreWholeJob) return BeginHeldFace(context, pages.PageColorMode, kPosterFaceBits);
    if (OpenFaceStore(&context, pages.FaceCount, kDetectionRoom) != 0) return -1;
    return BeginStoredFace(&context, pages.FaceCount, pages.PageColorMode, kPosterFaceBits);
  }
  if (settings.Booklet) {
    settings.BookletOrderFaceDown = QueryCapSupport(&context, kBookletFaceUpCapability) == 1 ? 0 : 1;
    return BeginHeldFace(context, pages.PageColorMode, kBookletFaceBits);
  }
  if (settings.StoreWholeJob) return BeginHeldFace(context, pages.PageColorMode, kStoreHeld | kStoreStartMarkers);
  if (settings.JobColorMode != 0) return 0;
  if (OpenFaceStore(&context, pages.FaceCount, kDetectionRoom) != 0) return -1;
  return BeginStoredFace(&context, pages.FaceCount, pages.PageColorMode, kStoreStartMarkers);
}

// The face's recording ends: held to the job end, or written with the
// colour class it reached.
int EndFaceRecording(RenderContext& context) {
  PageSequence& pages = Pages(context);
  const JobSettings& settings = context.jobSettings;
  if (!(pages.PageStoreState & kStoreRecording)) return 0;
  if (settings.Booklet && !settings.StoreWholeJob) return EndBookletFace(&context);
  // A poster face goes out tile by tile as soon as it is drawn.
  if (settings.Poster && !settings.StoreWholeJob) {
    const WORD face = pages.FirstStoredFace;
    int result = EndStoredFace(&context, face);
    if (result == 0) result = ReplayPosterFace(&context, face);
    return result | ClosePageStore(&context);
  }
  if (pages.PageStoreState & kStoreHeld) {
    return EndStoredFace(&context, NextHeldFace(pages));
  }
  return FlushDetectedFace(&context);
}

// The borders of the face's cells, drawn on the whole face.
int DrawFaceBorders(RenderContext& context) {
  PageSequence& pages = Pages(context);
  pages.CellBorderActive = 1;
  PageTransform whole{};
  int result = LayoutForWholeFace(&context, whole);
  // A booklet with several pages to a half places the borders with the
  // half at replay, as it places the pages.
  if (result == 0 && pages.Layout.rotatedBooklet) {
    pages.PageStoreState |= kStoreCellBorderTransform;
    result = SetPageTransform(&context, whole);
    pages.PageStoreState &= ~kStoreCellBorderTransform;
  } else if (result == 0) {
    result = ApplyPageTransform(&context, whole);
  }
  result |= DrawCellBorders(&context, pages.CellIndex);
  pages.CellBorderActive = 0;
  return result;
}

// A blank cover sheet from the cover tray leads a job whose faces go out
// as they are drawn; a held job's replay and a booklet place their own.
int LeadingBlankCover(RenderContext& context) {
  const JobSettings& settings = context.jobSettings;
  if (settings.CoverMode != 2 || settings.StoreWholeJob || settings.Booklet || Pages(context).FaceCount != 0 ||
      !(context.job.JobState & kOutputBegun))
    return 0;
  return EmitBlankPage(&context, settings.CoverTray) | EmitSectionBreak(&context, settings.CoverTray, 2);
}

}  // namespace

int PrepareJobPages(RenderContext* context) {
  if (!context) return -1;
  PageSequence& pages = Pages(*context);
  pages = {};
  // The settings again, now that the render data of the job are known.
  // (A context that took the job over at a reset has read none yet.)
  if (ApplyFinishingCapabilities(&context->jobSettings, context, GetProtocolVersion(context), context->job.OutputTarget,
                                 context->pdev ? context->pdev->GetPublicDevmode() : nullptr) != 0 ||
      !ReadLandscape(*context, pages.Landscape))
    return -1;
  context->job.sheetCount = 0;
  context->job.logicalPageCount = 0;
  pages.PhysicalPageNumber = 1;
  pages.LogicalCountValid = 1;
  pages.FacePaper = ReadPhysicalPaper(*context);
  if (PrepareJobLayout(*context) != 0) return -1;
  pages.FaceSource = ChoosePaperSource(*context);
  pages.PageRotationCode = RotationCode(pages);
  if (context->colorProcessing) return 0;
  const auto* output = static_cast<const OutputState*>(context->outputState);
  return SetupColorProcessing(&context->colorProcessing, context, output ? output->resourceModule : nullptr) == 0 ? 0
                                                                                                                  : -1;
}

int BeginPhysicalPage(RenderContext* context) {
  if (!context || (context->job.JobState & (kSheetOpen | kPageOpen))) return -1;
  if (LeadingBlankCover(*context) != 0) return -1;
  PageSequence& pages = Pages(*context);
  const JobSettings& settings = context->jobSettings;
  context->job.JobState |= kSheetOpen;
  const WORD sides = settings.Sides;
  if (!TakeFaceColorMode(*context) || ResetPageGraphics(context, FALSE) != 0) return -1;
  pages.PageRotationCode = RotationCode(pages);
  bool changed = false;
  if (settings.FollowPageSource || settings.CoverMode == 1) {
    pages.FaceSource = ChoosePaperSource(*context);
    changed = pages.FaceCount != 0 && pages.FaceSource != pages.MediaSourceCode;
  }
  if (settings.FollowPageSize && FollowPagePaper(*context)) changed |= pages.FaceCount != 0;
  int result = 0;
  // A new paper cannot go on the back of the sheet in hand: that back is
  // passed over and the device starts a new sheet.
  if (changed && sides == 2) result |= SkipBackFace(context, NeedsBlankBack(context, 0));
  const bool full = pages.SideIndex >= sides;
  if (pages.FaceCount != 0 && (changed || full)) {
    ++context->job.sheetCount;
    if (pages.SideIndex >= sides) pages.SideIndex = 0;
  }
  result |= InsertBlankSheets(*context);
  if (result != 0 || StartFaceRecording(*context) != 0) return -1;
  return StartFace(context);
}

int StartFace(RenderContext* context) {
  if (!context || !(context->job.JobState & kOutputBegun)) return -1;
  PageSequence& pages = Pages(*context);
  BYTE colorClass = 0, source = 0, size = 0;
  float custom[2] = {};
  if (!ColorClass(context->jobSettings, pages, colorClass)) return -1;
  int result = SelectMediaSource(context, pages.FaceSource, &source);
  result |= SelectMediaSize(context, pages.FacePaper, &size, custom);
  if (result != 0) return -1;
  return BeginPageWithOverlay(context, colorClass, source, size, custom);
}

int BeginLogicalPage(RenderContext* context) {
  if (!context) return -1;
  const PageSequence& pages = Pages(*context);
  // A booklet or poster page is drawn as it stands and placed at replay.
  if (IsRecordingWith(context, kStoreTransformMarkers) && !pages.Layout.rotatedBooklet)
    return SetPageTransform(context, IdentityTransform());
  // Cells and a fixed zoom place the page by the layout's arithmetic.
  if (pages.Layout.cellsPerFace > 1 || pages.Layout.fixedZoom) {
    PageTransform cell{};
    if (LayoutForSheet(pages.Layout, cell, pages.CellIndex, pages.SideIndex & 1) != 0) return -1;
    return SetPageTransform(context, cell);
  }
  // The engine draws from the printable area's corner, the printer counts
  // from the paper's: the page origin moves by the offset between them. A
  // landscape page lies turned on the portrait paper, its left edge along
  // the paper's top and its top along the paper's right edge.
  const PrintableArea area = PrintableAreaOnPaper(*context);
  const float x = float(area.offset.x), y = float(area.offset.y);
  if (!pages.Landscape) return SetPageTransform(context, PageTransform{1, 0, 0, 1, x, y});
  return SetPageTransform(context, PageTransform{0, 1, -1, 0, float(area.paper.cy) - y, x});
}

int QueryImageRotation(RenderContext* context) {
  if (!context) return -1;
  const PageSequence& pages = Pages(*context);
  const JobSettings& settings = context->jobSettings;
  MediaTrayRequest request{};
  request.edgeCodes = settings.PaperTypeCodes;
  request.tray = pages.FaceSource;
  request.paperId =
      pages.FacePaper.paperId == kPaperOfPageId ? ReadPhysicalPaper(*context).paperId : pages.FacePaper.paperId;
  request.flag = pages.Landscape;
  request.mode = BYTE(QueryDeviceValue(*context, kRotationModeSetting, kTypeByte, sizeof(BYTE)));
  request.type = settings.Booklet ? 2 : settings.PagesPerSheet;
  context->drawingChecks.imageRotation = IsMediaForTray(request) ? 1 : 0;
  return 0;
}

int EndLogicalPage(RenderContext* context) {
  if (!context) return -1;
  DWORD& state = context->job.JobState;
  if (!(state & kPageOpen)) {
    if (context->jobSettings.SkipBlankPages) return 0;
    const DWORD drawn = state & kPageDrawn;
    if (EnsurePageStarted(context) != 0) return -1;
    state = (state & ~kPageDrawn) | drawn;
  }
  EmitDiagnosticComment(context, u"EndPage of Logical", kCommentElapsed);
  state &= ~(kPageOpen | kLayoutPending);
  PageSequence& pages = Pages(*context);
  if (!pages.PageCountFrozen) {
    if (context->job.logicalPageCount >= kCountLimit) {
      pages.LogicalCountValid = 0;
    } else if (!context->escapes.MarkPage) {  // a mark page is no page of the document
      ++context->job.logicalPageCount;
    }
    ++pages.CellIndex;
  }
  if (pages.CellIndex >= std::max<WORD>(context->jobSettings.PagesPerSheet, 1)) EndPhysicalPage(context);
  return 0;
}

int EndPhysicalPage(RenderContext* context) {
  if (!context || (context->job.JobState & kPageOpen)) return -1;
  const JobSettings& settings = context->jobSettings;
  int result = 0;
  if (settings.Poster && settings.PosterOverlap) result |= EndPosterFace(context);
  if (ReadDeviceSetting(*context, kCellBordersSetting, kTypeFlag) != 0) result |= DrawFaceBorders(*context);
  if (!settings.FormMode) result |= EndPageMarker(context);
  result |= SectionMarker(context);
  EmitDiagnosticComment(context, u"EndPage of Physical", kCommentElapsed);
  PageSequence& pages = Pages(*context);
  // A face written as it was drawn may have found colour after its start;
  // a recorded one starts with the class it reached.
  const bool recorded = (pages.PageStoreState & kStoreRecording) != 0;
  result |= EndFaceRecording(*context);
  if (!recorded && !settings.FormMode) UpdatePageInfoMode(context);
  EndFace(*context);
  pages.PhysicalPageNumber = Bump(pages.PhysicalPageNumber);
  context->job.JobState &= ~(kSheetOpen | kPageDrawn);
  return result;
}

int ResetPageGraphics(RenderContext* context, BOOL force) {
  if (!context || !context->job.pagePipeline) return -1;
  const JobSettings& settings = context->jobSettings;
  if (force || settings.OverlayOn) {
    PagePipeline& pipeline = *context->job.pagePipeline;
    pipeline.firstPageFlags[0] = 1;
    pipeline.firstPageFlags[1] = settings.Poster || settings.Booklet || settings.ReverseOrder ? 1 : 0;
  }
  // A printer starts every page from the protocol's defaults: colour space,
  // palette, paint sources, clip, transfer modes and patterns of the page
  // before are gone, so nothing the cache remembers holds any more.
  return ResetPageStateCache(context);
}

int NeedsBlankBack(RenderContext* context, int kind) {
  if (!context) return 0;
  const JobSettings& settings = context->jobSettings;
  const PageSequence& pages = Pages(*context);
  if (settings.Sides != 2) return 0;
  if (kind == 2) return CanDuplexPaper(context, pages.FacePaper, settings.CoverTray) ? 1 : 0;
  if (pages.SideIndex != 1 || settings.Booklet || !CanDuplexPaper(context, pages.FacePaper, pages.FaceSource)) return 0;
  if (settings.ReverseOrder) return 1;
  return kind == 1 && settings.DriverCollate ? 1 : 0;
}

int SkipBackFace(RenderContext* context, BOOL forceBlank) {
  if (!context) return -1;
  const JobSettings& settings = context->jobSettings;
  PageSequence& pages = Pages(*context);
  if (settings.ReverseOrder) forceBlank = TRUE;
  if (pages.SideIndex != 1) return 0;
  if (BeginHeldBlank(*context) != 0) return -1;
  int result = 0;
  if (forceBlank) result |= EmitBlankPage(context, pages.FaceSource);
  EmitDiagnosticComment(context, u"skip backface of duplex", kCommentElapsed);
  result |= EndHeldBlank(*context);
  EndFace(*context);
  return result;
}

int EmitBlankPage(RenderContext* context, WORD source) {
  if (!context) return -1;
  PageSequence& pages = Pages(*context);
  DWORD& state = context->job.JobState;
  state |= kSheetOpen;
  int result = 0;
  if (state & kOutputBegun) {
    state |= kBlankPageStarting;
    BYTE mediaSource = 0, size = 0;
    float custom[2] = {};
    result |= SelectMediaSource(context, source, &mediaSource);
    result |= SelectMediaSize(context, pages.FacePaper, &size, custom);
    const BYTE colorClass = context->jobSettings.JobColorMode != 0 ? 3 : 1;
    if (result == 0) result = BeginPageWithOverlay(context, colorClass, mediaSource, size, custom);
    state &= ~kBlankPageStarting;
  }
  result |= SetPageTransform(context, IdentityTransform());
  result |= EmitComment(context, "QVCC=00");
  result |= OutByte(OutputOf(context), pclxl::kEndPage);
  result |= SectionMarker(context);
  state &= ~kSheetOpen;
  return result != 0 ? -1 : 0;
}

int EmitSectionBreak(RenderContext* context, WORD source, int kind) {
  if (!context) return -1;
  if (context->jobSettings.NewSectionCommand) return EmitComment(context, "QVSN=00");
  return NeedsBlankBack(context, kind) ? EmitBlankPage(context, source) : 0;
}

bool CanDuplexPaper(RenderContext* context, const FacePaperInfo& paper, WORD source) {
  if (!context) return false;
  if (source == kAutoSource) {
    if (!paper.duplexCapable) return false;
  } else {
    if (source != 0 && !PaperAllowsDuplex(context, source, kSourceRecordKind)) return false;
    if (source == kManualFeed && !paper.duplexCapable) return false;
  }
  const auto mediaType = WORD(ReadDeviceSetting(*context, kMediaTypeSetting, kTypeWord));
  return mediaType == 0 || PaperAllowsDuplex(context, mediaType, kPaperTypeKind);
}

bool PaperAllowsDuplex(RenderContext* context, WORD, WORD) {
  // The paper-source and paper-type records of this device data carry no
  // duplex byte: every source and type they name allows both sides.
  return context != nullptr;
}

int EmitSideMarker(RenderContext* context) {
  if (!context) return -1;
  const LONG one = context->jobSettings.SideSwitchOne;
  const LONG two = context->jobSettings.SideSwitchTwo;
  if (one == -1 || two == -1) return 0;
  char text[16];
  std::snprintf(text, sizeof text, "QVSR=%02d", (two == 1 ? 4 : 0) + (one == 1 ? 1 : 0));
  return EmitComment(context, text);
}

int SelectMediaSource(RenderContext* context, WORD source, BYTE* mediaSource) {
  if (!context || !mediaSource) return -1;
  Pages(*context).MediaSourceCode = source;
  DeviceDataValue value;
  value.type = kTypeWord;
  value.length = sizeof(WORD);
  value.number = source;
  uint16_t kind = 0;
  std::unique_ptr<DeviceDataRecord> record;
  if (CreateDeviceDataRecord(0, context->primaryReader, context->companionReader, kSourceRecordKind, &value, kind,
                             record) != kDeviceDataDone ||
      !record || record->type != 5 || record->fields.size() <= kMediaSourceField)
    return -1;
  *mediaSource = BYTE(record->fields[kMediaSourceField].number);
  return 0;
}

int SelectMediaSize(RenderContext* context, const FacePaperInfo& paper, BYTE* mediaSize, float custom[2]) {
  if (!context || !mediaSize || !custom) return -1;
  const DeviceDataRecord* record = context->PhysicalPageGeometry.paperRecord;
  const bool isPaper = record && record->type == kPaperKind && record->fields.size() > kMediaSizeField;
  BYTE code = isPaper ? BYTE(record->fields[kMediaSizeField].number) : 0;
  // The user-defined paper names itself 0xFFFF; its size goes as a custom
  // one, also where the physical page took the default sheet's record for
  // it: that sheet's own code would not match the page and end the job.
  const DeviceDataRecord* logical = context->LogicalPageGeometry.paperRecord;
  const auto isCustom = [](const DeviceDataRecord* paper) {
    return paper && paper->type == kPaperKind && GetPaperRecordId(*paper) == kCustomSizeRecordId;
  };
  if (isPaper && (isCustom(record) || isCustom(logical))) code = kCustomMediaSizeCode;
  custom[0] = custom[1] = 0;
  const PaperPair nominal = isPaper ? GetPaperRecordSheet(*record) : PaperPair{};
  const bool sameSize = std::abs(nominal.width - paper.width) <= 1 && std::abs(nominal.height - paper.height) <= 1;
  if (!sameSize && code != kCustomMediaSizeCode) return -1;
  if (code == kCustomMediaSizeCode) {
    if (paper.width == kA4Width && paper.height == kA4Height) {
      code = kA4MediaSize;
    } else {
      custom[0] = float(paper.width) / 10;
      custom[1] = float(paper.height) / 10;
    }
  }
  *mediaSize = code;
  return 0;
}

}  // namespace Qvpf
