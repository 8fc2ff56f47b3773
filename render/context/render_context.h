// The render context: one record per device context the core driver
// enables, taken first by every render-core function. It holds the whole
// state of drawing and of the job on that device context; everything of its
// lifetime comes from a private heap of its own, so freeing the context is
// one heap destruction.
//
// A context is valid while both identity marks hold; every hook and core
// entry point tests that before it touches anything else.
#pragma once

#include <cstddef>
#include <vector>

#include <win/prcomoem.h>
#include <win/winddi.h>
#include <win/windows.h>

#include "render/context/device_setting.h"
#include "render/context/escape_state.h"
#include "render/context/job_records.h"
#include "render/context/page_geometry_record.h"
#include "render/context/pclxl_context.h"

namespace Qvpf {

class COemPDEVUni;
class DeviceDataReader;
struct DeviceFontBlock;
struct DeviceFontEntry;
struct JobInfoCommentState;
struct PagePipeline;
struct DeviceDataStore;
struct RasterState;
struct ImageBandList;
struct OutputState;

inline constexpr DWORD kRenderContextMark = 0x51564C44;  // "QVLD"
inline constexpr SIZE_T kWorkBufferSize = 6148;

// HostState: the hooks' view of the document on this context.
inline constexpr DWORD kDocumentStarted = 0x4;
inline constexpr DWORD kJobFailed = 0x8;
inline constexpr DWORD kEndJobPending = 0x4000;
inline constexpr DWORD kInPage = 0x8000;
inline constexpr DWORD kContinuedAfterReset = 0x100000;
inline constexpr DWORD kHandedOver = 0x80000000;
// Bits of the job pipeline that no hook here reads: a reset carries some of
// them over to the new context, and the start and end of a document clear
// others, so that the word stays what the pipeline expects.
inline constexpr DWORD kPipelineCarriedAtReset = 0x100 | 0x10000 | 0x80000 | 0x1000000;
inline constexpr DWORD kPipelineClearedAtStartDoc = 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x400000;
inline constexpr DWORD kPipelineClearedAtEndDoc = 0x10000;
// The bits a new context takes over from the old one at a reset.
inline constexpr DWORD kResetCarriedHostState = kDocumentStarted | kEndJobPending | kPipelineCarriedAtReset;
// The bits the start of a document clears.
inline constexpr DWORD kStartDocClearedHostState = kEndJobPending | kInPage | kPipelineClearedAtStartDoc;
// The bits the end of a document clears (kDefaultsLoaded: the settings
// snapshot, device_setting.h).
inline constexpr DWORD kEndDocClearedHostState =
    kDocumentStarted | kDefaultsLoaded | kEndJobPending | kPipelineClearedAtEndDoc | kContinuedAfterReset;

// JobState: the job's own state word.
inline constexpr DWORD kJobStarted = 0x1;
inline constexpr DWORD kOutputBegun = 0x2;
inline constexpr DWORD kSheetOpen = 0x4;
inline constexpr DWORD kPageOpen = 0x8;
inline constexpr DWORD kLayoutPending = 0x40;
inline constexpr DWORD kPageDrawn = 0x80;
inline constexpr DWORD kJobAborted = 0x8000;

// blendSwitches: which transparency bodies draw through the printer.
inline constexpr DWORD kBlendAlpha = 0x1;
inline constexpr DWORD kBlendTransparent = 0x2;

// Margins the settings bridge reads from the user's margin settings.
struct MarginSpec {
  SHORT paperCode;
  SHORT paperSizeCode;
  SHORT left;
  SHORT right;
  SHORT top;
  SHORT bottom;
};
static_assert(sizeof(MarginSpec) == 12);

// The cover page and per-recipient switches of a direct fax and its
// recipients block, taken from the job's fax data at its first output.
struct DirectFaxState {
  DWORD FaxCoverPage;
  DWORD FaxCoverKind;  // 1 the driver's cover file, 2 a cover named in the device
  DWORD FaxSendPerRecipient;
  WORD FaxSendCount;
  BYTE* FaxRecipients;
  DWORD FaxRecipientsSize;
};

// The job group: what a reset hands from the old context to the new one
// while a document runs.
struct RenderJobState {
  DWORD JobState = 0;
  DWORD JobIdAtStart = 0;
  DWORD MonitorJob = 0;
  DWORD pagePipelineMarker = 0;
  DWORD logicalPageCount = 0;
  DWORD sheetCount = 0;
  DEVOBJ* OutputTarget = nullptr;  // the device object the job writes through
  PagePipeline* pagePipeline = nullptr;
  DWORD JobStartTick = 0;
  WCHAR DocumentName[260] = {};
  PageSequence pages = {};
  // The temporary file the job stream goes to when the job's output goes
  // through secure marking; empty otherwise.
  WCHAR SecureMarkingFile[MAX_PATH] = {};
};

struct ColorProcessingState;

struct RenderContext {
  DWORD magic;
  DWORD JobId;
  BYTE* workBuffer;
  HANDLE heap;
  HANDLE printer;
  DWORD copyCount;
  LONG effectiveResolution;
  HDEV engine;
  HPALETTE palette;
  DWORD HostState;
  PageGeometry LogicalPageGeometry;
  PageGeometry PhysicalPageGeometry;
  DeviceDataStore* deviceData;
  // The ".ddd" and ".cdd" readers of deviceData, borrowed.
  DeviceDataReader* primaryReader;
  DeviceDataReader* companionReader;
  // The printer's fonts the engine is offered, and the installed fonts with
  // the device-data record of each (fontIndex, one per installed font).
  DeviceFontBlock** deviceFonts;
  DWORD deviceFontCount;
  DeviceFontEntry** installedFonts;
  DWORD installedFontCount;
  DWORD* fontIndex;
  // The face substitution table (FontSubstitutionTable), read at first use.
  std::vector<char16_t>* fontSubstitution;
  OutputState* outputState;
  // The job's opener of the page a drawing goes on, set when the context is
  // made: the drawing bodies reach the job's pages through it.
  int (*pageOpener)(RenderContext* context);
  RenderJobState job;
  MarginSpec printableMargins;
  DWORD outputColorFixed;
  DWORD DirectFax;
  COemPDEVUni* pdev;
  LPCWSTR defaultFaceName;
  SetValueTable setValues;
  BYTE colorDeviceKind;
  PclxlContextState pclxl;
  // What the drawings last clipped the printer to, with the copy of the
  // last clip path; unknown from each page start.
  DrawingClipState drawingClip;
  // The job's raster state and held image bands, and the colour class the
  // last image check found; made at job start, freed with the job.
  RasterState* rasterState;
  ImageBandList* imageBandList;
  DWORD* imageColorClass;
  // The colour checks of the drawings and the image rotation of the page.
  DrawingCheckState drawingChecks;
  // The job's colour processing, set at its first output.
  ColorProcessingState* colorProcessing;
  // Non-zero while the engine renders a drawing whose body is not built
  // yet: the bitmap it hands back is white where nothing was drawn.
  DWORD engineBand;
  // Alpha blends and transparent blits print as masked copies while their
  // switch is on; off, the body answers FALSE and draws nothing.
  DWORD blendSwitches;
  JobSettings jobSettings;
  JobInfoCommentState* jobInfoComment;
  // The fax job's send mode, cover-sheet and delayed-send switches.
  DWORD faxSendMode;
  DWORD faxCoverSheet;
  DWORD faxDelayedSend;
  // A direct fax's cover page and per-recipient sends, with the recipients
  // block of its fax data (GlobalAlloc'ed, freed with the job).
  DirectFaxState fax;
  // What the escapes of the device context left: the application escape
  // interface's state, job strings, header/footer information and the rest.
  EscapeState escapes;
  DWORD endMagic;
};
static_assert(offsetof(RenderContext, magic) == 0);

// Non-null and both marks hold.
bool IsValidRenderContext(const RenderContext* context);

// The context's view for the device-setting accessors.
DeviceSettingScope SettingScopeOf(RenderContext& context);
// A device setting read through the context, zero-extended; 0 when it is
// not available.
ULONGLONG ReadDeviceSetting(RenderContext& context, DeviceSettingId id, WORD type);

// The job's output state the PCL XL writers take; null for a null context.
inline OutputState* OutputOf(const RenderContext* context) { return context ? context->outputState : nullptr; }

// Opens the job's page before a drawing writes anything: 0, or -1 (the job
// failed) when there is no page to draw on, no context or no opener.
inline int OpenDrawingPage(RenderContext* context) {
  return context && context->pageOpener ? context->pageOpener(context) : -1;
}

// The render context of a surface's device object, or null.
RenderContext* ContextOfSurface(SURFOBJ* surface);
// The render context of a device object handed as a PDEV handle, or null.
RenderContext* ContextOfDevice(DHPDEV pdev);

}  // namespace Qvpf
