// The job's life as the document and page hooks drive it, on the state words of
// the render context.
#include "render/job/job_lifecycle.h"

#include <cstring>

#include "framework/base/last_error.h"
#include "framework/base/printer_info_query.h"
#include "render/context/context_keywords.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/resource_module.h"
#include "render/job/app_escapes.h"
#include "render/job/booklet_poster.h"
#include "render/job/direct_fax_data.h"
#include "render/job/document_escapes.h"
#include "render/job/fax_cover_page.h"
#include "render/job/job_end_handover.h"
#include "render/job/job_info_comment.h"
#include "render/job/job_settings_block.h"
#include "render/job/job_stream.h"
#include "render/job/page_sequence.h"
#include "render/job/page_start.h"
#include "render/job/page_store_replay.h"
#include "render/pclxl/color_processing.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/raster_image.h"
#include "render/pclxl/temp_file_state.h"

namespace Qvpf {

namespace {

constexpr DWORD kRegistryKeyChars = 512;
constexpr DeviceSettingId kRasterImageMethodSetting = 330;

bool Has(RenderContext& context, DWORD bits) { return (context.job.JobState & bits) == bits; }
bool IsAborted(RenderContext& context) { return (context.job.JobState & kJobAborted) != 0; }

void CopyDocumentName(RenderContext& context, LPCWSTR name) {
  WCHAR* target = context.job.DocumentName;
  size_t i = 0;
  for (; name && name[i] != 0 && i + 1 < kDocumentNameChars; ++i) target[i] = name[i];
  target[i] = 0;
}

PagePipeline* MakePagePipeline(RenderContext& context) {
  auto* pipeline = static_cast<PagePipeline*>(GlobalAlloc(GPTR, sizeof(PagePipeline)));
  if (!pipeline) return nullptr;
  pipeline->context = &context;
  pipeline->firstPageFlags[0] = pipeline->firstPageFlags[1] = 1;
  pipeline->counters[0] = 1;
  pipeline->output = context.outputState;
  pipeline->transformValid = 1;
  return pipeline;
}

// The image colour class and the raster state of the job.
int MakeRasterState(RenderContext& context) {
  context.imageColorClass = static_cast<DWORD*>(GlobalAlloc(GPTR, sizeof(DWORD)));
  const WORD method = WORD(ReadDeviceSetting(context, kRasterImageMethodSetting, kTypeWord));
  const int made =
      CreateRasterState(&context.rasterState, &context, &context.imageBandList, method, GetResourceModule());
  return context.imageColorClass && made == 0 ? 0 : -1;
}

// The driver's own registry key names the key of the job's temp-file
// records.
void UseDriverRegistryKey(RenderContext& context) {
  WCHAR key[kRegistryKeyChars + 2] = {};
  if (GetDriverRegistryKey(&context, key, kRegistryKeyChars + 1) == 0) SetTempFileBaseKey(key);
}

bool IsPageOpen(RenderContext& context) { return (context.job.JobState & kPageOpen) != 0; }
bool IsSheetOpen(RenderContext& context) { return (context.job.JobState & kSheetOpen) != 0; }

// The open page and face of the job end, each ended with its comment.
int FinishOpenPages(RenderContext& context) {
  if (IsPageOpen(context)) {
    EmitDiagnosticComment(&context, u"EndJob without EndPage", kCommentElapsed);
    EndLogicalPage(&context);
    if (IsPageOpen(context)) return -1;
  }
  if (IsSheetOpen(context)) {
    EmitDiagnosticComment(&context, u"EndJob with left Nup", kCommentElapsed);
    EndPhysicalPage(&context);
    if (IsSheetOpen(context)) return -1;
  }
  return 0;
}

// A job whose end could not be written is not a printed one: the spooler's
// status of the job says so, as the answer of the document's end does not.
void MarkJobInError(RenderContext& context) {
  JobInfoQuery query{nullptr, context.printer, context.JobId, 1};
  if (!context.printer || context.JobId == 0 || !QueryJobInfo(query) || query.size < sizeof(JOB_INFO_1W)) return;
  auto* job = reinterpret_cast<JOB_INFO_1W*>(query.buffer.get());
  job->Status |= JOB_STATUS_ERROR;
  job->Position = JOB_POSITION_UNSPECIFIED;
  SetJobW(context.printer, context.JobId, 1, query.buffer.get(), 0);
}

// The held faces' tables and their temp file go with the job, whether it
// ended, failed or was aborted.
void ReleasePageStore(RenderContext& context) {
  if (context.job.pagePipeline) FreePageStore(context.outputState, &context.job.pagePipeline->store);
  context.job.pages.PageStoreState = 0;
}

bool SendsPerRecipient(RenderContext& context) {
  return context.DirectFax && context.fax.FaxSendPerRecipient && context.fax.FaxSendCount > 0;
}

// A direct fax takes its fax data at its first output; sent once per
// recipient, its pages are held for the sends, each with its own stream.
void PrepareDirectFax(RenderContext& context) {
  if (!context.DirectFax) return;
  LoadDirectFaxData(context);
  if (!SendsPerRecipient(context)) return;
  context.jobSettings.StoreWholeJob = 1;
  context.jobSettings.DeferJobHeader = 1;
}

// A direct fax sent once starts its stream with the first recipient's
// cover page.
int EmitFirstCoverPage(RenderContext& context) {
  if (!context.DirectFax || !context.fax.FaxCoverPage || SendsPerRecipient(context)) return 0;
  FaxRecipientRecord recipient{};
  if (PrepareRecipientRecord(&context, 0, recipient) != 0) return -1;
  return EmitFaxCoverPage(&context, recipient);
}

// The end of a job that printed pages: the form of a form-creation job,
// or the end of the job stream after the held pages, replayed or imposed
// as a booklet; a job through secure marking writes its stream into a file
// of its own, which the marking module's copies are made of.
int WriteJobEnd(RenderContext& context, bool& handedOver) {
  const JobSettings& settings = context.jobSettings;
  if (settings.FormMode) return FinishFormJob(&context) | ClosePageStore(&context);
  if (SendsPerRecipient(context) && (context.job.pages.PageStoreState & kStoreOpen)) {
    handedOver = true;
    return SendFaxPerRecipient(&context) | ClosePageStore(&context);
  }
  handedOver = settings.SecureMarkingOutput != 0;
  if (handedOver && OpenSecureMarkingFile(&context) != 0) return -1;
  int result = settings.DeferJobHeader ? BeginJobStream(&context, 0) : 0;
  if (context.job.pages.PageStoreState & kStoreOpen) {
    if (settings.StoreWholeJob) {
      result |= ReplayStoredJob(&context);
    } else {
      result |= settings.Booklet ? ImposeStoredBooklet(&context) : -1;
    }
    result |= ClosePageStore(&context);
  }
  result |= EndJobStream(&context);
  if (!handedOver) return result;
  result |= CloseOutputFile(context.outputState);
  return result != 0 ? result : FinishSealwiseJob(&context);
}

}  // namespace

BOOL StartDocumentJob(RenderContext* context, DEVOBJ* devobj, LPCWSTR documentName, DWORD jobId) {
  if (!IsValidRenderContext(context)) return RefuseInvalidParameter();
  context->HostState |= kDocumentStarted;
  if (jobId != 0) context->JobId = jobId;
  if (context->HostState & kContinuedAfterReset) return TRUE;
  const int prepared = PrepareJobSettings(context, devobj);
  const int started = StartJob(context, documentName);
  context->job.JobIdAtStart = context->JobId;
  context->job.MonitorJob = 0;
  context->HostState &= ~kStartDocClearedHostState;
  if (prepared != 0 || started != 0) {
    context->HostState |= kJobFailed;
    return FALSE;
  }
  return TRUE;
}

BOOL EndDocumentJob(RenderContext* context, FLONG flags) {
  if (!IsValidRenderContext(context)) return RefuseInvalidParameter();
  if (flags == ED_ABORTDOC) {
    AbortJob(context);
  } else if ((context->HostState & kEndJobPending) && EndJob(context) != 0) {
    MarkJobInError(*context);
  }
  ReleaseJobOutput(*context);
  context->HostState &= ~kEndDocClearedHostState;
  return TRUE;
}

BOOL StartRenderPage(RenderContext* context) {
  if (!IsValidRenderContext(context)) return RefuseInvalidParameter();
  if (context->HostState & kJobFailed) return FALSE;
  if (context->HostState & kInPage) return TRUE;
  if (!Has(*context, kJobStarted | kOutputBegun)) {
    context->HostState |= kEndJobPending;
    context->pclxl.downloadedFontCount = 0;
    context->pclxl.downloadedFontBytes = 0;
  }
  ResetDrawingClip(context);
  context->HostState |= kInPage;
  context->HostState &= ~kContinuedAfterReset;
  return TRUE;
}

BOOL SendRenderPage(RenderContext* context) {
  if (!IsValidRenderContext(context)) return RefuseInvalidParameter();
  BOOL result = TRUE;
  // Image bands still held belong to this page: they go out before its end.
  if (!IsAborted(*context) && Has(*context, kOutputBegun) && FlushPendingRaster(context, 1) != 0) result = FALSE;
  if (IsAborted(*context) || !context->job.pagePipeline) return FALSE;
  if (EndLogicalPage(context) != 0) {
    AbortJob(context);
    return FALSE;
  }
  context->HostState &= ~kInPage;
  return result;
}

int PrepareJobSettings(RenderContext* context, DEVOBJ* devobj) {
  if (!context) return -1;
  context->jobSettings = {};
  const DEVMODEW* devmode = context->pdev ? context->pdev->GetPublicDevmode() : nullptr;
  const int applied =
      ApplyFinishingCapabilities(&context->jobSettings, context, GetProtocolVersion(context), devobj, devmode);
  const DWORD jobIdAtStart = context->job.JobIdAtStart;
  context->job = {};
  context->job.JobIdAtStart = jobIdAtStart;
  context->job.OutputTarget = devobj;
  FreeOutputState(context->outputState);
  context->outputState = AllocOutputState(GetResourceModule());
  return applied == 0 && context->outputState ? 0 : -1;
}

int StartJob(RenderContext* context, LPCWSTR documentName) {
  if (!context) return -1;
  context->job.JobState &= ~kJobAborted;
  context->job.pagePipeline = MakePagePipeline(*context);
  const int raster = MakeRasterState(*context);
  UseDriverRegistryKey(*context);
  EmitDiagnosticComment(context, nullptr, kCommentStartMark);
  context->job.JobState = kJobStarted;
  CopyDocumentName(*context, documentName);
  const int collector = CreateJobInfoComment(context);
  const int opened = OpenJobOutput(context);
  return context->job.pagePipeline && raster == 0 && collector == 0 && opened == 0 ? 0 : -1;
}

int BeginJobOutput(RenderContext* context) {
  if (!context || IsAborted(*context) || !Has(*context, kJobStarted)) return -1;
  context->job.JobState |= kOutputBegun;
  // What the application's escapes asked for goes into the job's settings
  // and information before the pages read them.
  ApplyAppEscapeSettings(context);
  FillJobInfoUserFields(context);
  ResetPageMarkCounts(context);
  int result = PrepareJobPages(context);
  if (result == 0) {
    InvalidateGraphicsStateCache(context);
    PagePipeline& pipeline = *context->job.pagePipeline;
    pipeline.firstPageFlags[0] = 1;
    pipeline.firstPageFlags[1] = 0;
    // A form-creation job holds its pages to the end, where the first one
    // becomes the form; a deferred header waits for the held pages.
    JobSettings& settings = context->jobSettings;
    if (!settings.FormMode) PrepareDirectFax(*context);
    if (settings.FormMode) {
      settings.StoreWholeJob = 1;
    } else if (!settings.DeferJobHeader) {
      result = BeginJobStream(context, 0);
      if (result == 0) result = EmitFirstCoverPage(*context);
    }
  }
  if (result != 0) AbortJob(context);
  return result;
}

int OpenDevicePage(RenderContext* context) {
  if (!context || IsAborted(*context) || !context->job.pagePipeline || !Has(*context, kJobStarted) ||
      IsPageOpen(*context))
    return -1;
  if (!(context->HostState & kDefaultsLoaded)) ResetPropertyDefaults(SettingScopeOf(*context), true);
  if (!Has(*context, kOutputBegun) && BeginJobOutput(context) != 0) return -1;
  int result = IsSheetOpen(*context) ? 0 : BeginPhysicalPage(context);
  if (result == 0) result = BeginLogicalPage(context);
  if (result == 0 && context->jobSettings.ImageRotationTest) result = QueryImageRotation(context);
  if (result == 0) {
    context->job.JobState |= kPageOpen;
    EmitDiagnosticComment(context, u"StartPage", kCommentElapsed);
    result = EmitSideMarker(context);
  }
  if (result != 0) AbortJob(context);
  return result;
}

int EnsurePageStarted(RenderContext* context) {
  if (!context || IsAborted(*context)) return -1;
  if (!Has(*context, kJobStarted)) {
    context->HostState |= kJobFailed;
    return -1;
  }
  context->job.JobState |= kPageDrawn;
  // The repeat pass draws into the page that is open.
  if (NeedsRepeatDrawing(context)) return 0;
  if (!IsPageOpen(*context)) {
    if (const int opened = OpenDevicePage(context); opened != 0) {
      context->HostState |= kJobFailed;
      return opened;
    }
  }
  if (!Has(*context, kJobStarted | kOutputBegun | kSheetOpen | kPageOpen)) {
    context->HostState |= kJobFailed;
    return -1;
  }
  // A face recorded to learn its colour goes out as soon as a drawing found
  // colour: the rest of it is written directly.
  const PageSequence& pages = context->job.pages;
  if (IsRecordingWith(context, 0) && !(pages.PageStoreState & kStoreHeld) && pages.PageColorMode != 0 &&
      context->drawingChecks.summary.collecting != 1)
    return FlushDetectedFace(context);
  return 0;
}

int EndJob(RenderContext* context) {
  if (!context || IsAborted(*context) || !Has(*context, kJobStarted)) return -1;
  int result = FinishOpenPages(*context);
  if (result != 0) return result;
  // A sheet whose back stays empty is closed by a blank back where the
  // pages are replayed or reversed.
  if (NeedsBlankBack(context, 1)) result |= SkipBackFace(context, TRUE);
  ++context->job.sheetCount;
  bool handedOver = false;
  if (context->job.logicalPageCount != 0) result |= WriteJobEnd(*context, handedOver);
  // The copies of a hand-over went out as spooler jobs of their own and
  // closed the output with the last.
  if (!handedOver || context->outputState->mode != kOutputClosed) result |= CloseOutput(context->outputState);
  if (context->DirectFax) result |= DeleteDirectFaxFile(*context);
  result |= ReleaseJobResources(*context);
  context->job.JobState &= ~(kJobStarted | kOutputBegun);
  return result;
}

int AbortJob(RenderContext* context) {
  if (!context || IsAborted(*context) || !Has(*context, kJobStarted)) return -1;
  context->job.JobState |= kJobAborted;
  // What the buffer and the images still being compressed hold belongs to
  // the aborted job: it is dropped, never sent.
  DiscardOutput(context->outputState);
  // Nothing is left to send, so a close that fails loses nothing.
  (void)CloseOutput(context->outputState);
  const int released = ReleaseJobResources(*context);
  context->job.JobState &= ~(kJobStarted | kOutputBegun);
  return released;
}

int ReleaseJobOutput(RenderContext& context) {
  context.job.JobState = 0;
  context.escapes.app.OverridesApplied = 0;
  context.escapes.RepeatDrawingOn = 0;
  context.escapes.SecondPass = 0;
  context.job.OutputTarget = nullptr;
  ReleasePageStore(context);
  if (OutputState* output = context.outputState) {
    // EndJob closed the output of a job that ended and reported its
    // failure; one still open belongs to a job that was aborted or failed.
    if (output->mode != kOutputClosed) (void)CloseOutput(output);
    ResetTempFileState(&output->pageStoreFile, false, output->resourceModule);
    FreeOutputState(output);
    context.outputState = nullptr;
  }
  ReleaseJobResources(context);
  return 0;
}

int ReleaseJobResources(RenderContext& context) {
  ReleasePageStore(context);
  int result = ReleaseColorProcessing(&context.colorProcessing);
  ReleaseRasterState(context);
  GlobalFree(context.job.pagePipeline);
  context.job.pagePipeline = nullptr;
  FreeJobInfoComment(&context);
  FreeDirectFaxData(context.fax);
  result |= ReleaseSecureMarkingFile(context);
  return result != 0 ? -1 : 0;
}

}  // namespace Qvpf
