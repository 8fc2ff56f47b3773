// The render context's life on a PDEV object.
#include "render/entry/pdev_lifecycle.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/description/pre_config_info.h"
#include "render/context/context_keywords.h"
#include "render/context/device_data_store.h"
#include "render/context/oem_pdev.h"
#include "render/context/printable_offset.h"
#include "render/context/render_locks.h"
#include "render/context/render_trace.h"
#include "render/context/resource_module.h"
#include "render/entry/device_font_table.h"
#include "render/job/app_escapes.h"
#include "render/job/job_lifecycle.h"
#include "render/paper/page_geometry.h"
#include "render/paper/paper_forms.h"
#include "render/paper/paper_records.h"
#include "render/paper/paper_utility.h"
#include "render/pclxl/font_substitution.h"
#include "render/pclxl/output_state.h"

namespace Qvpf {

namespace {

// An initial size, not a limit: HeapCreate gets a maximum of 0, which lets the heap grow.
constexpr SIZE_T kContextHeapSize = 8192;
constexpr ULONG kGdiInfoVersion = 0x400;
constexpr ULONG kTextCaps = 0x19F7;
constexpr BYTE kDirectFaxMode = 1;

constexpr DWORD kTraceEnablePdev = 0x10000;
constexpr DWORD kTraceResetPdev = 0x20000;

constexpr FLONG kGraphicsCaps =
    GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE | GCAPS_OPAQUERECT;
static_assert(kGraphicsCaps == 0x11F);

// The device's colour information: chromaticities of the primaries, the
// dyes and the white point, the gammas and the dye impurities.
constexpr COLORINFO kColorInfo = {
    {6380, 3350, 0},
    {2345, 6075, 0},
    {1410, 932, 0},
    {2000, 2450, 0},
    {5210, 2100, 0},
    {4750, 5100, 0},
    {3127, 3290, 0},
    12500,
    12500,
    12500,
    585,
    120,
    0,
    0,
    0,
    10000,
};

// Halftone pattern size by resolution, highest first.
struct HalftoneStep {
  // Inclusive lower bound. The search takes the first step that fits, so the table must stay in
  // descending order.
  LONG minimumDpi;
  ULONG patternSize;
};
// The sizes are the engine's "modified" pattern codes: 15 is 16 x 16.
constexpr HalftoneStep kHalftoneSteps[] = {
    {2400, 15}, {1800, 13}, {1200, 11}, {900, 9}, {400, 7}, {180, 5}, {0, 3},
};

// 600 dpi passes over 2400, 1800, 1200 and 900 and stops at 400, giving 7. A negative resolution
// matches no step and gets the smallest pattern.
ULONG HalftonePatternSize(LONG resolution) {
  for (const HalftoneStep& step : kHalftoneSteps) {
    if (resolution >= step.minimumDpi) return step.patternSize;
  }
  return 3;
}

// num / den truncated, plus one when the first decimal of the fraction is 5
// or more.
LONG RoundedQuotient(LONGLONG num, LONGLONG den) {
  // A zero or negative divisor gives 0 instead of a division fault, which covers a zoom of 0. A
  // negative numerator is truncated toward zero, since its first decimal cannot reach 5.
  if (den <= 0) return 0;
  const LONGLONG whole = num / den;
  const LONGLONG firstDecimal = (num % den) * 10 / den;
  return static_cast<LONG>(firstDecimal >= 5 ? whole + 1 : whole);
}

// Without bit 0x10 the scale setting does not count and 100 keeps the sizes and the resolution
// unscaled.
LONG ZoomPercent(RenderContext& context) {
  const ULONGLONG flags = ReadDeviceSetting(context, 6, kTypeDword);
  if ((flags & 0x10) == 0) return 100;
  return static_cast<LONG>(static_cast<SHORT>(ReadDeviceSetting(context, 11, kTypeShort)));
}

LONG Resolution(RenderContext& context) { return static_cast<SHORT>(ReadDeviceSetting(context, 20, kTypeShort)); }

bool IsColorDevice(RenderContext& context) { return ReadDeviceSetting(context, 15, kTypeShort) == 2; }

// The paper, its printable size and the offsets of the printable area, in
// tenths of a millimetre, as the engine is told them.
struct PaperTenths {
  LONG paperWidth = 0;
  LONG paperHeight = 0;
  LONG printableWidth = 0;
  LONG printableHeight = 0;
  LONG left = 0;
  LONG top = 0;
};

// Widths are subtracted in geometry units and converted once, so the rounding of two edges does
// not add up. Uneven margins are evened out by the centring: a paper of 2100 with 2000 printable
// gets a left offset of 50 wherever the area really began.
PaperTenths ReadLogicalPaper(const PageGeometry& page) {
  PaperTenths paper;
  paper.paperWidth = GeometryToTenthsMm(page.paperWidth);
  paper.paperHeight = GeometryToTenthsMm(page.paperHeight);
  paper.printableWidth = GeometryToTenthsMm(page.printableRight - page.printableLeft);
  paper.printableHeight = GeometryToTenthsMm(page.printableBottom - page.printableTop);
  // The printable area is centred on the paper.
  paper.left = (paper.paperWidth - paper.printableWidth) / 2;
  paper.top = (paper.paperHeight - paper.printableHeight) / 2;
  return paper;
}

// The spooler's form of the logical page's paper with the printable size of
// its paper record, kept on the form within the record's margins; false
// when the paper names no form or the page holds no record.
bool ReadFormPaper(RenderContext& context, PaperTenths& paper) {
  const PageGeometry& page = context.LogicalPageGeometry;
  CLmPaperUtility utility(context.pdev ? context.pdev->GetDeviceModel() : nullptr);
  WCHAR name[kFormNameLength];
  FormRecord form;
  PaperPair first, second;
  // The order matters: the form name must be filled before the form is looked up, and both margins
  // before they are used. The result is written after these tests, so a false return leaves it for
  // ReadLogicalPaper to supply.
  if (!page.paperRecord || !utility.GetFormName(page.paperKeyword, name) ||
      GetFormInfo(context.printer, name, form) != kFormFound ||
      !GetPaperRecordMargins(page.paperRecord, false, first, second))
    return false;
  const PaperPair printable = GetPaperRecordPrintableSize(*page.paperRecord);
  paper.paperWidth = form.width;
  paper.paperHeight = form.height;
  // The record's size is cut to what the margins leave: a form 2100 wide with margins of 50 and 50
  // limits a printable width of 2020 to 2000. Margins wider than the form give 0, not a negative
  // size.
  paper.printableWidth =
      std::max<LONG>(0, std::min<LONG>(printable.width, paper.paperWidth - first.width - second.width));
  paper.printableHeight =
      std::max<LONG>(0, std::min<LONG>(printable.height, paper.paperHeight - first.height - second.height));
  paper.left = first.width;
  paper.top = first.height;
  // The form and its record describe the upright sheet, so sizes and offsets are swapped together
  // to match the turned logical page.
  if (page.landscape) {
    std::swap(paper.paperWidth, paper.paperHeight);
    std::swap(paper.printableWidth, paper.printableHeight);
    std::swap(paper.left, paper.top);
  }
  return true;
}

// Either setting makes the whole paper printable, whichever source the paper came from.
void ApplyNoMargins(RenderContext& context, PaperTenths& paper) {
  const bool noMargins = ReadDeviceSetting(context, 383, kTypeWord) == 1;
  const bool borderless = (ReadDeviceSetting(context, 473, kTypeByte) & 0xFF) != 0;
  if (!noMargins && !borderless) return;
  paper.printableWidth = paper.paperWidth;
  paper.printableHeight = paper.paperHeight;
  paper.left = 0;
  paper.top = 0;
}

// Margins are given for the upright sheet. For another orientation they turn with it: on paper of
// 2970 x 2100 with left 10, right 20, top 30 and bottom 40, the offsets become 40 and 10 and the
// printable size 2900 x 2070.
void ApplyUserMargins(RenderContext& context, const MarginSpec* margins, PaperTenths& paper) {
  if (!margins || ReadDeviceSetting(context, 387, kTypeWord) != 1) return;
  if (ReadDeviceSetting(context, 7, kTypeWord) == 1) {
    paper.printableWidth = paper.paperWidth - margins->left - margins->right;
    paper.printableHeight = paper.paperHeight - margins->top - margins->bottom;
    paper.left = margins->left;
    paper.top = margins->top;
    return;
  }
  paper.left = margins->bottom;
  paper.top = margins->left;
  paper.printableWidth = paper.paperWidth - margins->top - margins->bottom;
  paper.printableHeight = paper.paperHeight - margins->left - margins->right;
}

POINTL OffsetPixels(const PaperTenths& paper, LONG resolution) {
  return {TenthsMmToPixels(paper.left, resolution), TenthsMmToPixels(paper.top, resolution)};
}

// Steps shared by the enable and the surface computation.
PaperTenths ComputePaperTenths(RenderContext& context, const MarginSpec* margins) {
  PaperTenths paper;
  // The order sets the precedence: the spooler's form wins over the page geometry, the borderless
  // settings widen the result, and the user's margins come last and override both.
  if (!ReadFormPaper(context, paper)) paper = ReadLogicalPaper(context.LogicalPageGeometry);
  ApplyNoMargins(context, paper);
  ApplyUserMargins(context, margins, paper);
  return paper;
}

// A heap of its own and the zeroed record in it; null when either fails.
RenderContext* CreateContext(HDEV engine, HANDLE printer, COemPDEVUni* pdev) {
  // The record lives in its own heap, as does the work buffer added later, so one HeapDestroy in
  // DisablePDEVCore frees them together.
  HANDLE heap = HeapCreate(0, kContextHeapSize, 0);
  if (!heap) return nullptr;
  // Zeroing matters beyond the defaults: DisablePDEVCore may run on a context whose set-up stopped
  // half-way and must find null pointers in the parts not reached.
  auto* context = static_cast<RenderContext*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(RenderContext)));
  if (!context) {
    HeapDestroy(heap);
    return nullptr;
  }
  context->engine = engine;
  context->heap = heap;
  context->printer = printer;
  context->pdev = pdev;
  context->pageOpener = &EnsurePageStarted;
  return context;
}

bool LoadContextDeviceData(RenderContext& context) {
  // The lock is held over the load and the reading of the two readers. These are borrowed from the
  // device data, so they must not be used after it is unloaded.
  CriticalSectionGuard guard(DeviceDataLock());
  context.deviceData = LoadDeviceData(context.printer);
  if (!context.deviceData) return false;
  context.primaryReader = context.deviceData->ddd.get();
  context.companionReader = context.deviceData->cdd.get();
  return true;
}

bool IsOutputColorFixed(HANDLE printer) {
  const CPreConfigInfo preConfig(printer, nullptr);
  std::string option;
  return preConfig.GetEnforcedOption("OutputColor", option);
}

// The job's groups move to the new context; false when the page flags of
// either side refuse the hand-over, or the output held so far cannot be sent.
bool HandOverJob(RenderContext& old, RenderContext& next) {
  // The groups are moved even when the hand-over is going to be refused; the verdict comes at the
  // end. Both contexts then point to the same output, and kHandedOver keeps DisablePDEV from
  // releasing it through the old one.
  next.JobId = old.JobId;
  next.job = old.job;
  // Images still being compressed write through the old context: they go
  // out before the output moves.
  const bool flushed = !old.outputState || old.outputState->mode == kOutputClosed || FlushOutput(old.outputState) == 0;
  next.outputState = old.outputState;
  next.jobSettings = old.jobSettings;
  next.jobInfoComment = old.jobInfoComment;
  // Ownership moves with the pointer, so the old context must forget it.
  old.jobInfoComment = nullptr;
  // A device data block that cannot be copied fails the reset rather than
  // go missing from the job.
  const bool escapesHandedOver = HandOverEscapeState(old, next);
  const DWORD begun = kJobStarted | kOutputBegun;
  // While the job has begun but counts no page or sheet yet, the old physical paper stays in
  // force. The new context's own record is given back before it is overwritten, and the old
  // pointer is cleared so that one context holds the record.
  if ((next.job.JobState & begun) == begun && old.job.logicalPageCount == 0 && old.job.sheetCount == 0) {
    FreePageGeometryRecord(next.PhysicalPageGeometry);
    next.PhysicalPageGeometry = old.PhysicalPageGeometry;
    old.PhysicalPageGeometry.paperRecord = nullptr;
  }
  next.HostState |= kContinuedAfterReset | (old.HostState & kResetCarriedHostState);
  old.HostState |= kHandedOver;
  // An aborted job, or a page still open, refuses the hand-over. The old context is already marked
  // as handed over by then, so the output stays with the new one even on failure.
  if (!flushed || !escapesHandedOver || (old.job.JobState & kJobAborted) ||
      (next.job.JobState & (kJobAborted | kPageOpen)))
    return false;
  next.job.JobState |= kLayoutPending;
  return true;
}

// Undoes a failed EnablePDEVCore, including its LoadResourceDll. GetSurfaceSizeCore loads no
// resource module and therefore calls DisablePDEVCore by itself.
void FailEnable(RenderContext* context) {
  DisablePDEVCore(context);
  ReleaseResourceDll();
}

}  // namespace

LONG TenthsMmToPixels(LONG value, LONG resolution) {
  // An inch is 254 tenths of a millimetre. At 600 dpi a width of 2100 gives 1260000 / 254 =
  // 4960.6, so 4961; the product is formed in 64 bits to keep it from overflowing.
  return RoundedQuotient(static_cast<LONGLONG>(value) * resolution, 254);
}

RenderContext* EnablePDEVCore(DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                              GDIINFO* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HDEV engine, LPCWSTR printerName,
                              HANDLE printer, COemPDEVUni* pdev) {
  (void)printerName;
  // Tested before anything is acquired, so this exit has nothing to undo.
  if (!gdiInfo || !devInfo || !engine || !printer) return nullptr;
  RenderContext* context = CreateContext(engine, printer, pdev);
  if (!context) return nullptr;
  LoadResourceDll(pdev);
  const bool marginsRead = GetSpecifiedMargins(pdev, context->printableMargins);
  context->outputColorFixed = IsOutputColorFixed(printer) ? 1 : 0;
  // Each step needs the ones before it: InitRenderContext requires the device data, the geometry
  // uses the paper and effective resolution set there, and the palette step uses the device font
  // count. Margins that were not read are passed as null, which makes ApplyUserMargins leave the
  // paper alone.
  if (!LoadContextDeviceData(*context) || !InitRenderContext(*context) ||
      !ComputePageGeometry(*context, marginsRead ? &context->printableMargins : nullptr, gdiInfoSize, gdiInfo) ||
      !BuildPalette(*context, devInfoSize, devInfo)) {
    FailEnable(context);
    return nullptr;
  }
  if (patterns) std::fill_n(patterns, patternCount, nullptr);
  TraceDumpSettings(kTraceEnablePdev, u"<INPUT  DEVMODE>", devmode);
  TraceDumpSettings(kTraceEnablePdev, u"<OUTPUT DEVMODE>", devmode);
  return context;
}

// Expects a zeroed context whose device data is loaded; without that data it fails. On failure the
// caller has to free the context, as nothing is undone here.
bool InitRenderContext(RenderContext& context) {
  context.HostState = 0;
  context.magic = kRenderContextMark;
  context.endMagic = kRenderContextMark;
  // Every job prints both kinds of transparency itself.
  context.blendSwitches = kBlendAlpha | kBlendTransparent;
  BYTE kind = 0;
  if (GetColorDeviceKind(&context, &kind) == 0) context.colorDeviceKind = kind;
  ResetPropertyDefaults(SettingScopeOf(context), true);
  context.workBuffer = static_cast<BYTE*>(HeapAlloc(context.heap, HEAP_ZERO_MEMORY, kWorkBufferSize));
  if (!context.workBuffer || !context.deviceData) return false;
  if (!SetupPaper(context)) return false;
  // The setting is a signed 16-bit number and is widened with its sign, so a negative count ends
  // up as a very large DWORD.
  context.copyCount =
      static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(ReadDeviceSetting(context, 12, kTypeShort))));
  // Without its device fonts the printer still prints: text is downloaded.
  BuildDeviceFontTable(context);
  // 600 dpi at a zoom of 50 gives 300. The application sees this value as its logical resolution,
  // while pixel counts keep the full 600.
  context.effectiveResolution = Resolution(context) * ZoomPercent(context) / 100;
  BYTE mode = 0;
  // A device that does not report its mode counts as no direct fax.
  context.DirectFax = GetDeviceMode(&context, &mode) == 0 && mode == kDirectFaxMode ? 1 : 0;
  // A device without a colour kind offers no colour escape; it prints.
  InitColorState(&context);
  return true;
}

// Accepts null and half-built contexts. It does not delete the palette: DisablePDEV does so
// beforehand, and a failed enable holds none, because creating it is the last step that can fail.
void DisablePDEVCore(RenderContext* context) {
  if (!context) return;
  delete context->fontSubstitution;
  context->fontSubstitution = nullptr;
  UnloadDeviceData(context->deviceData);
  context->deviceData = nullptr;
  context->primaryReader = nullptr;
  context->companionReader = nullptr;
  FreePageGeometryRecord(context->LogicalPageGeometry);
  FreePageGeometryRecord(context->PhysicalPageGeometry);
  // Must come last, as the context itself is in this heap; the caller's pointer is dead
  // afterwards.
  HeapDestroy(context->heap);
}

bool BuildPalette(RenderContext& context, ULONG devInfoSize, DEVINFO* devInfo) {
  DEVINFO info = {};
  info.flGraphicsCaps = kGraphicsCaps;
  if (ReadDeviceSetting(context, 1333, kTypeFlag) == 0) info.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  const bool deviceFontsOff =
      ReadDeviceSetting(context, 292, kTypeByte) == 1 || ReadDeviceSetting(context, 1343, kTypeFlag) == 1;
  // Reporting no fonts is how device fonts are switched off; the default device font is then left
  // unset too.
  info.cFonts = deviceFontsOff ? 0 : context.deviceFontCount;
  if (info.cFonts) BuildDefaultDeviceFont(context, &info);
  info.iDitherFormat = BMF_24BPP;
  info.cxDither = 0;
  info.cyDither = 0;
  // Deleting the earlier palette first lets this run again on the same context without leaking a
  // palette.
  if (context.palette) EngDeletePalette(context.palette);
  context.palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  if (!context.palette) return false;
  info.hpalDefault = context.palette;
  // Copies no more than the caller's structure holds, so one built with a smaller DEVINFO gets the
  // leading fields.
  std::memcpy(devInfo, &info, std::min<size_t>(devInfoSize, sizeof(info)));
  return true;
}

// Reads the margins anew into a local copy, leaving those stored at enable time unchanged, and
// returns the offset and paper size in pixels.
PrintableArea PrintableAreaOnPaper(RenderContext& context) {
  MarginSpec margins{};
  const bool marginsRead = GetSpecifiedMargins(context.pdev, margins);
  const PaperTenths paper = ComputePaperTenths(context, marginsRead ? &margins : nullptr);
  const LONG resolution = Resolution(context);
  return {OffsetPixels(paper, resolution),
          {TenthsMmToPixels(paper.paperWidth, resolution), TenthsMmToPixels(paper.paperHeight, resolution)}};
}

bool ComputePageGeometry(RenderContext& context, const MarginSpec* margins, ULONG gdiInfoSize, GDIINFO* gdiInfo) {
  const PaperTenths paper = ComputePaperTenths(context, margins);
  const LONG resolution = Resolution(context);
  const LONG zoom = ZoomPercent(context);
  const bool color = IsColorDevice(context);
  GDIINFO info = {};
  info.ulVersion = kGdiInfoVersion;
  info.ulTechnology = DT_RASPRINTER;
  // Tenths of a millimetre times 10 over a percentage gives millimetres: 2000 at zoom 100 is 200,
  // and at zoom 50 it is 400. The reduced page thus offers the application more room on the same
  // pixels.
  info.ulHorzSize = RoundedQuotient(static_cast<LONGLONG>(paper.printableWidth) * 10, zoom);
  info.ulVertSize = RoundedQuotient(static_cast<LONGLONG>(paper.printableHeight) * 10, zoom);
  info.ulHorzRes = TenthsMmToPixels(paper.printableWidth, resolution);
  info.ulVertRes = TenthsMmToPixels(paper.printableHeight, resolution);
  info.cBitsPixel = color ? 24 : 1;
  info.cPlanes = 1;
  if (!color) {
    info.ulNumColors = 2;
  } else {
    info.ulNumColors = (ReadDeviceSetting(context, 464, kTypeByte) & 0xFF) == 1 ? 0xFFFFFF : 16;
  }
  info.flRaster = 0;
  info.ulLogPixelsX = context.effectiveResolution;
  info.ulLogPixelsY = context.effectiveResolution;
  info.flTextCaps = kTextCaps;
  info.ulAspectX = resolution;
  info.ulAspectY = resolution;
  // The diagonal of a square pixel, with 1.414 for the square root of two: 600 gives 848.
  info.ulAspectXY = static_cast<ULONG>(static_cast<LONGLONG>(resolution) * 1414 / 1000);
  info.xStyleStep = 1;
  info.yStyleStep = 1;
  info.denStyleStep = resolution / 25;
  info.ptlPhysOffset = OffsetPixels(paper, resolution);
  info.szlPhysSize = {TenthsMmToPixels(paper.paperWidth, resolution), TenthsMmToPixels(paper.paperHeight, resolution)};
  info.ciDevice = kColorInfo;
  info.ulHTPatternSize = HalftonePatternSize(resolution);
  // Four bits per pixel are for colour devices alone, and even there the setting can bring the
  // halftone output down to one bit.
  const bool fourBits = color && ReadDeviceSetting(context, 270, kTypeWord) != 1;
  info.ulHTOutputFormat = fourBits ? HT_FORMAT_4BPP : HT_FORMAT_1BPP;
  info.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  std::memcpy(gdiInfo, &info, std::min<size_t>(gdiInfoSize, sizeof(info)));
  return true;
}

// Returns 0 when a context is invalid or a running job cannot be moved. Without a started document
// or a pipeline marker there is nothing to hand over, and the reset succeeds.
int ResetPDEVCore(RenderContext* old, RenderContext* next) {
  if (!IsValidRenderContext(old) || !IsValidRenderContext(next)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool refused =
      (old->HostState & kDocumentStarted || old->job.pagePipelineMarker != 0) && !HandOverJob(*old, *next);
  // These two are carried over even when the job was refused; the colour kind replaces the one
  // InitRenderContext had read for the new context.
  next->job.pagePipelineMarker = old->job.pagePipelineMarker;
  next->colorDeviceKind = old->colorDeviceKind;
  if (refused) return 0;
  TraceDumpSettings(kTraceResetPdev, u"<OLD DEVMODE>", old->pdev ? old->pdev->GetPublicDevmode() : nullptr);
  TraceDumpSettings(kTraceResetPdev, u"<NEW DEVMODE>", next->pdev ? next->pdev->GetPublicDevmode() : nullptr);
  return 1;
}

// Answers from a temporary context built with the same steps as EnablePDEVCore, so its sizes agree
// with the pixel sizes reported there for the same settings. No palette or GDIINFO is made, and
// the context is gone again on return.
int GetSurfaceSizeCore(HDEV engine, HANDLE printer, COemPDEVUni* pdev, LONG* printableWidth, LONG* printableHeight,
                       SIZEL* paperSize) {
  if (!engine || !printer) return 0;
  RenderContext* context = CreateContext(engine, printer, pdev);
  if (!context) return 0;
  const bool marginsRead = GetSpecifiedMargins(pdev, context->printableMargins);
  if (!LoadContextDeviceData(*context) || !InitRenderContext(*context)) {
    DisablePDEVCore(context);
    return 0;
  }
  const PaperTenths paper = ComputePaperTenths(*context, marginsRead ? &context->printableMargins : nullptr);
  const LONG resolution = Resolution(*context);
  // Each output may be null and is then skipped.
  if (printableWidth) *printableWidth = TenthsMmToPixels(paper.printableWidth, resolution);
  if (printableHeight) *printableHeight = TenthsMmToPixels(paper.printableHeight, resolution);
  if (paperSize) {
    *paperSize = {TenthsMmToPixels(paper.paperWidth, resolution), TenthsMmToPixels(paper.paperHeight, resolution)};
  }
  DisablePDEVCore(context);
  return 1;
}

}  // namespace Qvpf
