// The job's life as the document and page hooks drive it, on the state
// words of the render context: the job's preparation and start at the
// document start, the job stream begun at the first device page, each
// page opened lazily at its first drawing (or at its end) and ended at
// DrvSendPage, and the job ended, or aborted, and released at the document
// end.
//
// The job operations answer 0, or -1 (any non-zero) on failure; a null
// context is -1. The hook sides answer BOOL.
#pragma once

#include <win/prcomoem.h>
#include <win/winddi.h>
#include <win/windows.h>

#include "render/job/page_store.h"
#include "render/pclxl/graphics_state.h"

namespace Qvpf {

struct OutputState;
struct RenderContext;

// The page pipeline of a job, made at its start.
struct PagePipeline {
  RenderContext* context;
  DWORD firstPageFlags[2];  // both 1 at job start
  DWORD counters[7];        // the first is 1 at job start
  OutputState* output;
  // The page transform last written or recorded; while the flag is set an
  // equal transform is not written again.
  DWORD transformValid;
  PageTransform lastTransform;
  // The faces held for a later replay.
  PageStore store;
};

inline constexpr size_t kDocumentNameChars = 260;

// The job side of a document start: DocumentStarted, the job id and, unless
// the job goes on from a reset, a new job. FALSE for an invalid context
// (ERROR_INVALID_PARAMETER) or a job that cannot start (JobFailed).
BOOL StartDocumentJob(RenderContext* context, DEVOBJ* devobj, LPCWSTR documentName, DWORD jobId);
// Aborts (flags exactly ED_ABORTDOC) or ends the job, then always releases
// its output and clears the document's state bits. FALSE for an invalid
// context and for a job whose end could not be written.
BOOL EndDocumentJob(RenderContext* context, FLONG flags);
// FALSE after a failed job start; sets InPage. No device output.
BOOL StartRenderPage(RenderContext* context);
// Ends the logical page; FALSE for an aborted job or a page that could not
// be ended (which aborts the job).
BOOL SendRenderPage(RenderContext* context);

int PrepareJobSettings(RenderContext* context, DEVOBJ* devobj);
int StartJob(RenderContext* context, LPCWSTR documentName);
// Once per job, at the first device page: the job's pages prepared and the
// job stream header written. A failure aborts the job.
int BeginJobOutput(RenderContext* context);
// Opens the logical page on the device (and the face and the job's output
// when not yet open). A failure aborts the job.
int OpenDevicePage(RenderContext* context);
// Every drawing path calls it before it writes anything.
int EnsurePageStarted(RenderContext* context);
// Finishes the open page and sheet and the job stream; -1 when any of it
// failed.
int EndJob(RenderContext* context);
// Marks the job aborted and drops its output: nothing more is written.
int AbortJob(RenderContext* context);
// Frees the job's output and resources and clears the job's state word.
int ReleaseJobOutput(RenderContext& context);
// Frees everything the job allocated; -1 when a release failed.
int ReleaseJobResources(RenderContext& context);

}  // namespace Qvpf
