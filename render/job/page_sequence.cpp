#include "render/job/page_sequence.h"

#include <cstdio>
#include <memory>

#include "render/context/device_data_reader.h"
#include "render/context/device_value.h"
#include "render/context/oem_pdev.h"
#include "render/context/printable_offset.h"
#include "render/context/render_context.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_lifecycle.h"
#include "render/job/job_settings_block.h"
#include "render/job/job_stream.h"
#include "render/job/page_start.h"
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

PageSequence& Pages(RenderContext& context) { return context.job.pages; }

WORD Bump(WORD count) { return count == kCountLimit ? count : WORD(count + 1); }

// The logical paper source of the next face: the job's default source, or
// the source the device answers in its place; automatic selection when
// neither names one.
WORD ChoosePaperSource(RenderContext& context) {
  const bool preferOverride = (ReadDeviceSetting(context, kSourceChoiceSetting, kTypeByte) & 0xFF) == 2;
  const auto fromDevmode = WORD(ReadDeviceSetting(context, kDefaultSourceSetting, kTypeShort));
  const auto fromOverride = WORD(ReadDeviceSetting(context, kSourceOverrideSetting, kTypeWord));
  WORD code = fromDevmode == kFormSource ? fromOverride : fromDevmode;
  if (preferOverride) code = fromOverride == kDevmodeSourceMark ? fromDevmode : fromOverride;
  return code != 0 ? code : kAutoSource;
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
  return paper;
}

bool ReadLandscape(RenderContext& context, DWORD& landscape) {
  const auto orientation = ReadDeviceSetting(context, kOrientationSetting, kTypeShort);
  if (orientation != 1 && orientation != 2) return false;
  landscape = orientation == 2 ? 1 : 0;
  return true;
}

// One logical page per face: upright for portrait, a quarter turn for
// landscape.
DWORD RotationCode(DWORD landscape) { return landscape ? 3 : 1; }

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

int EndFace(RenderContext& context) {
  PageSequence& pages = Pages(context);
  pages.CellIndex = 0;
  pages.FaceCount = Bump(pages.FaceCount);
  ++pages.SideIndex;
  return 0;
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
  pages.FaceSource = ChoosePaperSource(*context);
  pages.PageRotationCode = RotationCode(pages.Landscape);
  if (context->colorProcessing) return 0;
  const auto* output = static_cast<const OutputState*>(context->outputState);
  return SetupColorProcessing(&context->colorProcessing, context, output ? output->resourceModule : nullptr) == 0 ? 0
                                                                                                                  : -1;
}

int BeginPhysicalPage(RenderContext* context) {
  if (!context || (context->job.JobState & (kSheetOpen | kPageOpen))) return -1;
  PageSequence& pages = Pages(*context);
  context->job.JobState |= kSheetOpen;
  const WORD sides = context->jobSettings.Sides;
  pages.PageColorMode = context->jobSettings.JobColorMode;
  if (ResetPageGraphics(context, FALSE) != 0) return -1;
  pages.PageRotationCode = RotationCode(pages.Landscape);
  pages.FaceSource = ChoosePaperSource(*context);
  const bool changed = pages.FaceSource != pages.MediaSourceCode;
  int result = 0;
  // A new paper cannot go on the back of the sheet in hand: that back is
  // passed over and the device starts a new sheet.
  if (changed && sides == 2) result |= SkipBackFace(context);
  const bool full = pages.SideIndex >= sides;
  if (pages.FaceCount != 0 && (changed || full)) {
    ++context->job.sheetCount;
    if (full) pages.SideIndex = 0;
  }
  return result | StartFace(context);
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
  // The engine draws from the printable area's corner, the printer counts
  // from the paper's: the page origin moves by the offset between them. A
  // landscape page lies turned on the portrait paper, its left edge along
  // the paper's top and its top along the paper's right edge.
  const PrintableArea area = PrintableAreaOnPaper(*context);
  const float x = float(area.offset.x), y = float(area.offset.y);
  if (!Pages(*context).Landscape) return EmitPageCtm(context, PageTransform{1, 0, 0, 1, x, y});
  return EmitPageCtm(context, PageTransform{0, 1, -1, 0, float(area.paper.cy) - y, x});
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
  if (context->job.logicalPageCount >= kCountLimit) {
    pages.LogicalCountValid = 0;
  } else {
    ++context->job.logicalPageCount;
  }
  ++pages.CellIndex;
  EndPhysicalPage(context);
  return 0;
}

int EndPhysicalPage(RenderContext* context) {
  if (!context || (context->job.JobState & kPageOpen)) return -1;
  int result = 0;
  if (!context->jobSettings.FormMode) result = OutByte(context, pclxl::kEndPage);
  // The drawing may have found colour on the face after its start.
  if (!context->jobSettings.FormMode) UpdatePageInfoMode(context);
  EmitDiagnosticComment(context, u"EndPage of Physical", kCommentElapsed);
  PageSequence& pages = Pages(*context);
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
  InvalidateGraphicsStateCache(context);
  return 0;
}

int SkipBackFace(RenderContext* context) {
  if (!context) return -1;
  if (Pages(*context).SideIndex != 1) return 0;
  EmitDiagnosticComment(context, u"skip backface of duplex", kCommentElapsed);
  return EndFace(*context);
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
  if (CreateDeviceDataRecord(0, static_cast<DeviceDataReader*>(context->primaryReader),
                             static_cast<DeviceDataReader*>(context->companionReader), kSourceRecordKind, &value, kind,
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
