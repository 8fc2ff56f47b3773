// The end of a job whose output goes through secure marking: the job stream
// written to a temporary file is handed to the secure-marking module, which
// writes one marked copy per output; each copy is sent as its own spooler
// job (the only one into the job's own spooler job), the copies after the
// first registered with the document monitor when the settings ask for it.
//
// The operations answer 0, or -1 on failure; the temporary files are
// deleted whatever happened.
#pragma once

#include <win/windows.h>

#include "framework/jobcontrol/jobscope_client.h"
#include "render/context/sealwise_bridge.h"

namespace Qvpf {

struct RenderContext;

// Switches the job's output to a new temporary file kept as the job's
// SecureMarkingFile.
int OpenSecureMarkingFile(RenderContext* context);
// The held pages of a direct fax once per recipient, each send a spooler
// job of its own (the first the job's own) with its stream and, when
// asked, its recipient's cover page. A failed send stops the rest.
int SendFaxPerRecipient(RenderContext* context);
// A new raw spooler job on the job's printer becomes the output.
int OpenNextSendJob(RenderContext* context);
// Ends the output's spooler job: the job's own through CloseOutput, a sent
// one ended and closed.
int CloseSendJob(RenderContext* context);
// Marks and sends the outputs once the job stream is in SecureMarkingFile
// and the file is closed.
int FinishSealwiseJob(RenderContext* context);
int PrepareSealwiseHandle(SealwiseHandleHolder* holder, RenderContext* context);
int SendSealwiseOutputs(SealwiseHandleHolder* holder, LONG count, LPCWSTR source, RenderContext* context);
// The copy's monitor identifier (kMonitorJobIdBytes, GlobalAlloc'ed) and
// client handle; null for the first copy, with the registration settings
// off, or when the client does not register it.
char* RegisterOutputWithMonitor(RenderContext* context, LONG output, JobscopeHandle* monitor);
// Ends one registration, handing the copy over when `execute`; the holder
// is cleared.
int EndMonitorJob(JobscopeHandle* monitor, bool execute);
// Deletes the job's SecureMarkingFile, or records it for a later purge.
int ReleaseSecureMarkingFile(RenderContext& context);

}  // namespace Qvpf
