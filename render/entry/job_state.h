// The job's life as the document and page hooks drive it, on the state
// words of the render context. The job stream itself (its header, pages and
// trailer) is written by the job pipeline; until it is, a job here is its
// state alone and sends nothing to the printer.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// The job side of a document start: DocumentStarted, the job id and, unless
// the job goes on from a reset, a new job. FALSE for an invalid context
// (ERROR_INVALID_PARAMETER) or a job that cannot start (JobFailed).
BOOL StartDocumentJob(RenderContext* context, DWORD jobId);
// Aborts (flags exactly ED_ABORTDOC) or ends the job, releases its output
// and clears the document's state bits. FALSE for an invalid context.
BOOL EndDocumentJob(RenderContext* context, FLONG flags);
// FALSE after a failed job start; sets InPage.
BOOL StartRenderPage(RenderContext* context);
// Ends the page; FALSE for an aborted job.
BOOL SendRenderPage(RenderContext* context);
// Ends the job's output and clears the job's state word.
int ReleaseJobOutput(RenderContext& context);

}  // namespace Qvpf
