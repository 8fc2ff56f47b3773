/*
 * Moves a render context through its job: starting a document resets the job record, starting a
 * page marks an end as owed, sending a page counts it, and ending the document closes or aborts
 * the job and releases its output. Progress is kept in two flag words, HostState for the document
 * and page and job.JobState for the job itself.
 */
#include "render/entry/job_state.h"

#include "render/entry/render_context.h"

namespace Qvpf {

namespace {

constexpr DWORD kStartDocClearedHostState = 0x4000 | 0x8000 | 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x400000;

bool Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

int StartJob(RenderContext& context) {
  context.job.JobState = kJobStarted;
  return 0;
}

int EndJob(RenderContext& context) {
  // An aborted or never started job cannot be ended, and -1 makes EndDocumentJob report failure.
  if ((context.job.JobState & kJobAborted) || !(context.job.JobState & kJobStarted)) return -1;
  context.job.JobState &= ~(kJobStarted | kOutputBegun);
  return 0;
}

void AbortJob(RenderContext& context) {
  context.job.JobState = (context.job.JobState & ~(kJobStarted | kOutputBegun)) | kJobAborted;
}

}  // namespace

BOOL StartDocumentJob(RenderContext* context, DWORD jobId) {
  if (!IsValidRenderContext(context)) return Refuse();
  context->HostState |= kDocumentStarted;
  if (jobId != 0) context->JobId = jobId;
  // A document continued after a reset keeps its job record, page count included.
  if (context->HostState & kContinuedAfterReset) return TRUE;
  // Must come before StartJob, whose started flag it would otherwise wipe.
  context->job = {};
  const int started = StartJob(*context);
  context->job.JobIdAtStart = context->JobId;
  context->job.MonitorJob = 0;
  context->HostState &= ~kStartDocClearedHostState;
  if (started != 0) {
    context->HostState |= kJobFailed;
    return FALSE;
  }
  return TRUE;
}

BOOL EndDocumentJob(RenderContext* context, FLONG flags) {
  if (!IsValidRenderContext(context)) return Refuse();
  BOOL result = TRUE;
  if (flags == ED_ABORTDOC) {
    AbortJob(*context);
  } else if (context->HostState & kEndJobPending) {
    // A job whose end could not be written is not reported as printed.
    if (EndJob(*context) != 0) result = FALSE;
  }
  // Comes after EndJob because it zeroes JobState, without which EndJob would find no started job.
  ReleaseJobOutput(*context);
  context->HostState &= ~kEndDocClearedHostState;
  return result;
}

BOOL StartRenderPage(RenderContext* context) {
  if (!IsValidRenderContext(context)) return Refuse();
  if (context->HostState & kJobFailed) return FALSE;
  // A repeated start within an open page changes nothing.
  if (context->HostState & kInPage) return TRUE;
  const DWORD begun = kJobStarted | kOutputBegun;
  if ((context->job.JobState & begun) != begun) context->HostState |= kEndJobPending;
  context->HostState |= kInPage;
  // From the first page on, a new document start resets the job again.
  context->HostState &= ~kContinuedAfterReset;
  return TRUE;
}

BOOL SendRenderPage(RenderContext* context) {
  if (!IsValidRenderContext(context)) return Refuse();
  if (context->job.JobState & kJobAborted) return FALSE;
  ++context->job.logicalPageCount;
  context->HostState &= ~kInPage;
  return TRUE;
}

int ReleaseJobOutput(RenderContext& context) {
  context.job.JobState = 0;
  context.outputState = nullptr;
  return 0;
}

}  // namespace Qvpf
