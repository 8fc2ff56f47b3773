// The end of a job whose output goes through secure marking.
#include "render/job/job_end_handover.h"

#include <vector>

#include "render/context/ansi_text.h"
#include "render/context/document_info.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/context/resource_module.h"
#include "render/job/fax_cover_page.h"
#include "render/job/job_lifecycle.h"
#include "render/job/job_stream.h"
#include "render/job/monitor_registration.h"
#include "render/job/page_store_replay.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/temp_file_state.h"

namespace Qvpf {

namespace {

// Hands a job's output to the spooler, as marked copies or as one fax send per recipient. For
// marking, the job is first written to a temporary file; FinishSealwiseJob obtains a holder,
// PrepareSealwiseHandle loads it with the document's settings, and SendSealwiseOutputs has each
// copy marked into a second temporary file and streams that out. ReleaseSecureMarkingFile then
// disposes of the first file. Both routes share the context's outputState: OpenNextSendJob puts a
// new printer handle in it and CloseSendJob finishes it. The first fax send and a lone marked copy
// use the output that is already open.
constexpr DWORD kCopyPieceBytes = 32 * 1024;
constexpr DeviceSettingId kModelNameSetting = 259;
constexpr DeviceSettingId kMonitorSetting = 8201;
constexpr DeviceSettingId kMonitorCopiesSetting = 1321;

// The job-information texts by field, as GetJobInfoStrings lays them out.
LPCWSTR JobInfoText(const BYTE* block, int field) {
  // The result points into `block`, so the caller's buffer must outlive every use of the text.
  for (const JobInfoStringSlot& slot : kJobInfoStringSlots)
    if (slot.field == field) return reinterpret_cast<LPCWSTR>(block + slot.offset);
  return nullptr;
}

DocumentInfoBase* DocumentOf(RenderContext& context) {
  return context.pdev ? context.pdev->GetDocumentInfo() : nullptr;
}

// An empty vector goes to the module as a null pointer with size 0.
const BYTE* DataOrNull(const std::vector<BYTE>& bytes) { return bytes.empty() ? nullptr : bytes.data(); }

// The job's information texts; false without the document's information.
bool ReadJobInfoTexts(RenderContext& context, std::vector<BYTE>& block) {
  // The extra zeroed WCHAR terminates a text that runs up to the block's end, as long as
  // GetJobInfoStrings keeps to its size.
  block.assign(kJobInfoStringsSize + sizeof(WCHAR), 0);
  return context.pdev && GetJobInfoStrings(context.pdev, block.data()) != 0;
}

// A file that closes itself.
class ScopedFile {
 public:
  explicit ScopedFile(HANDLE file) : m_file(file) {}
  ~ScopedFile() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  HANDLE get() const { return m_file; }

 private:
  HANDLE m_file;
};

// The file's bytes to the output in pieces; -1 on a failed read or write.
int CopyFileToOutput(RenderContext& context, HANDLE file, std::vector<BYTE>& buffer) {
  // The buffer must not be empty, or the short-read test below could never end the loop.
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return -1;
    if (read > 0 && WriteJobBytes(&context, read, buffer.data()) != 0) return -1;
    // A short read marks the end of the file. 70,000 bytes with a 32,768-byte buffer come as
    // 32,768, 32,768 and 4,464; a file of exactly 65,536 bytes takes a third read of 0 bytes,
    // which writes nothing and ends the loop.
    if (read < buffer.size()) return 0;
  }
}

// One marked copy made by the module and sent as its spooler job.
int SendOneOutput(SealwiseHandleHolder& holder, LONG count, LONG output, const char* source, const char* destination,
                  const char* identifier, RenderContext& context, std::vector<BYTE>& buffer) {
  // Copies are numbered from 1 up to the count PrepareSealwiseHandle stored in the holder.
  if (output > holder.outputCount) return -1;
  if (InvokeSlwAddTM(holder.handle, source, destination, identifier ? identifier : "", output) == 0) return -1;
  LPWSTR wide = AnsiToWideDup(destination, nullptr);
  const ScopedFile file(wide ? OpenJobFile(wide, kJobFileReadOnly) : INVALID_HANDLE_VALUE);
  if (wide) GlobalFree(wide);
  if (file.get() == INVALID_HANDLE_VALUE) return -1;
  // A single copy goes into the output already open; with several, each one, the first included,
  // gets its own spooler job.
  if (count != 1 && OpenNextSendJob(&context) != 0) return -1;
  const int copied = CopyFileToOutput(context, file.get(), buffer);
  // The job is closed even when copying failed, and either failure makes the result nonzero.
  return CloseSendJob(&context) | copied;
}

}  // namespace

int OpenSecureMarkingFile(RenderContext* context) {
  if (!context || !context->outputState) return -1;
  WCHAR* name = context->job.SecureMarkingFile;
  if (MakeTempFileName(name) != 1 || OpenOutputFile(context->outputState, name) != 0) {
    // An empty name is the sign that there is no marking file: FinishSealwiseJob then refuses and
    // ReleaseSecureMarkingFile does nothing.
    if (name[0]) DeleteFileW(name);
    name[0] = 0;
    return -1;
  }
  return 0;
}

int OpenNextSendJob(RenderContext* context) {
  if (!context || !context->outputState) return -1;
  OutputState& output = *context->outputState;
  const HANDLE job = OpenRawPrinterJob(context->printer, context->job.DocumentName);
  // The context's own handle is refused too, because CloseSendJob tells a separate send job from
  // the main one by comparing the two handles.
  if (!job || job == context->printer) {
    output.mode = kOutputClosed;
    return -1;
  }
  output.printer = job;
  output.bufferedCount = 0;
  output.mode = kOutputPrinter;
  return 0;
}

int CloseSendJob(RenderContext* context) {
  if (!context || !context->outputState) return -1;
  OutputState& output = *context->outputState;
  // The context's own printer goes through CloseOutput; the steps below would close a handle the
  // context still holds.
  if (output.printer == context->printer) return CloseOutput(&output);
  // Buffered bytes must reach the printer before its page and document end. Each later step runs
  // even after a failure, so the handle is still closed.
  int result = FlushOutput(&output);
  if (!EndPagePrinter(output.printer)) result = -1;
  if (!EndDocPrinter(output.printer)) result = -1;
  if (!ClosePrinter(output.printer)) result = -1;
  output.printer = nullptr;
  output.mode = kOutputClosed;
  return result == 0 ? 0 : -1;
}

int SendFaxPerRecipient(RenderContext* context) {
  if (!context || !context->job.pagePipeline || !context->outputState) return -1;
  PagePipeline& pipeline = *context->job.pagePipeline;
  const DWORD savedValid = pipeline.transformValid;
  // With the flag cleared, ApplyPageTransform writes the transform even if it equals the kept one;
  // the earlier value is put back after the loop.
  pipeline.transformValid = 0;
  const DirectFaxState& fax = context->fax;
  int result = 0;
  for (WORD i = 0; i < fax.FaxSendCount && result == 0; ++i) {
    FaxRecipientRecord recipient{};
    // The recipient is prepared before a new job opens, so a failure here leaves no spooler job to
    // clean up.
    if (fax.FaxCoverPage && PrepareRecipientRecord(context, i, recipient) != 0) result = -1;
    if (result == 0 && i > 0) result = OpenNextSendJob(context);
    if (result != 0) break;
    // Kept so the failure path can tell whether this send has its own job and can abort that one.
    const HANDLE sendJob = context->outputState->printer;
    int sent = BeginJobStream(context, i);
    if (sent == 0 && fax.FaxCoverPage) sent = EmitFaxCoverPage(context, recipient);
    if (sent == 0) sent = ReplayStoredJob(context) | EndJobStream(context);
    // A failed send on the context's own printer is closed normally rather than aborted; its error
    // still ends the loop.
    if (sent == 0 || sendJob == context->printer) {
      result = sent | CloseSendJob(context);
      continue;
    }
    // A failed send of its own spooler job is dropped whole, with what was
    // written into it.
    DiscardOutput(context->outputState);
    // AbortPrinter has to precede ClosePrinter, since it needs the open handle to delete the spool
    // file.
    AbortPrinter(sendJob);
    ClosePrinter(sendJob);
    context->outputState->printer = nullptr;
    context->outputState->mode = kOutputClosed;
    result = -1;
  }
  pipeline.transformValid = savedValid;
  return result;
}

int EndMonitorJob(JobscopeHandle* monitor, bool execute) {
  // No monitor job counts as success, so callers need not check whether registration took place.
  if (!monitor || !*monitor) return 0;
  if (execute) JobscopeExec(*monitor);
  const LONG released = UninitializeJobscope(*monitor);
  *monitor = nullptr;
  // UninitializeJobscope reports success with a nonzero value, the reverse of the result here; the
  // caller's handle is cleared either way.
  return released != 0 ? 0 : -1;
}

char* RegisterOutputWithMonitor(RenderContext* context, LONG output, JobscopeHandle* monitor) {
  *monitor = nullptr;
  // `output` counts from 0 here, so the first copy is not registered: for three copies the caller
  // passes 0, 1 and 2, and only the second and third go on.
  if (!context || output == 0 || ReadDeviceSetting(*context, kMonitorSetting, kTypeFlag) == 0 ||
      ReadDeviceSetting(*context, kMonitorCopiesSetting, kTypeFlag) == 0)
    return nullptr;
  // The client is asked once whether it is there before a copy registers.
  const JobscopeHandle probe = InitializeJobscope(0);
  if (!probe || UninitializeJobscope(probe) == 0) return nullptr;
  std::vector<BYTE> texts;
  if (!ReadJobInfoTexts(*context, texts)) return nullptr;
  const MonitorJobInput input{
      context->printer, GetResourceModule(), JobInfoText(texts.data(), 2), JobInfoText(texts.data(), 3), nullptr,
      nullptr};
  auto* identifier = static_cast<char*>(GlobalAlloc(GPTR, kMonitorJobIdBytes));
  if (!identifier) return nullptr;
  *monitor = CollectMonitorJobAttributes(input, *context, identifier);
  // The caller owns the identifier and frees it with GlobalFree. Whenever null is returned, the
  // monitor handle is null as well.
  if (*monitor) return identifier;
  GlobalFree(identifier);
  return nullptr;
}

int SendSealwiseOutputs(SealwiseHandleHolder* holder, LONG count, LPCWSTR source, RenderContext* context) {
  if (!holder || !source || !context) return -1;
  std::vector<BYTE> buffer(kCopyPieceBytes);
  WCHAR destination[MAX_PATH] = {};
  if (MakeTempFileName(destination) != 1) return -1;
  LPSTR ansiSource = WideToAnsiDup(source);
  LPSTR ansiDestination = WideToAnsiDup(destination);
  int result = ansiSource && ansiDestination ? 0 : -1;
  // The first failure stops the loop; copies already sent stay sent.
  for (LONG output = 1; result == 0 && output <= count; ++output) {
    JobscopeHandle monitor = nullptr;
    char* identifier = RegisterOutputWithMonitor(context, output - 1, &monitor);
    // A null identifier does not stop the copy; the module then receives an empty string.
    result = SendOneOutput(*holder, count, output, ansiSource, ansiDestination, identifier, *context, buffer);
    // A copy is handed to the monitor only once it was sent.
    EndMonitorJob(&monitor, result == 0);
    if (identifier) GlobalFree(identifier);
  }
  if (ansiSource) GlobalFree(ansiSource);
  if (ansiDestination) GlobalFree(ansiDestination);
  // One destination file serves all copies. SendOneOutput has closed its handle by now, so the
  // file can be deleted on success and failure alike.
  DeleteFileW(destination);
  return result;
}

int PrepareSealwiseHandle(SealwiseHandleHolder* holder, RenderContext* context) {
  DocumentInfoBase* document = context ? DocumentOf(*context) : nullptr;
  if (!holder || !document) return -1;
  const std::vector<BYTE>& info = document->SecureMarkInfo;
  const std::vector<BYTE>& extra = document->SecureMarkExtra;
  if (SlwSetSettings(holder->handle, DataOrNull(info), static_cast<DWORD>(info.size()), DataOrNull(extra),
                     static_cast<DWORD>(extra.size())) == 0)
    return -1;
  holder->outputCount = SlwGetNumOfOutputs(holder->handle);
  // The module's count must equal the document's, because the send loop runs on the document's
  // count and SendOneOutput checks against the holder's.
  if (holder->outputCount == -1 || holder->outputCount != static_cast<LONG>(document->SecureMarkParams[1])) return -1;
  std::vector<BYTE> texts;
  if (!ReadJobInfoTexts(*context, texts)) return -1;
  SealwiseItemTable* table = nullptr;
  if (GetSealwiseItemTable(holder, context, document, texts.data(), &table) != kSealwiseOk) return -1;
  const bool accepted =
      SlwCheckConflict(holder->handle, table->items, DataOrNull(info), static_cast<DWORD>(info.size()), nullptr) == 1 &&
      SlwSetDriverSettings(holder->handle, table->items) != 0 &&
      SendSealwiseRequest(holder->handle, JobInfoText(texts.data(), 6), JobInfoText(texts.data(), 3),
                          JobInfoText(texts.data(), 5), JobInfoText(texts.data(), 2)) == kSealwiseOk;
  // The checks above stop at the first refusal, and the table is freed whichever way they end.
  FreeSealwiseItemTable(table);
  return accepted ? 0 : -1;
}

int FinishSealwiseJob(RenderContext* context) {
  DocumentInfoBase* document = context ? DocumentOf(*context) : nullptr;
  if (!document || !context->job.SecureMarkingFile[0] || document->SecureMarkParams[1] == 0) return -1;
  std::vector<BYTE> texts;
  if (!ReadJobInfoTexts(*context, texts)) return -1;
  const auto* model =
      reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ReadDeviceSetting(*context, kModelNameSetting, kTypeString)));
  SealwiseHandleHolder* holder = nullptr;
  // The holder is requested when there is no model name or interaction is enabled for the model;
  // otherwise it stays null and the job fails below.
  if (!model || !model[0] || IsSealwiseInteractionEnabled(context, model))
    PassPdlKindToSealwise(JobInfoText(texts.data(), 4), model, nullptr, &holder);
  if (!holder) return -1;
  int result = PrepareSealwiseHandle(holder, context);
  if (result == 0)
    result = SendSealwiseOutputs(holder, static_cast<LONG>(document->SecureMarkParams[1]),
                                 context->job.SecureMarkingFile, context);
  // From here the holder is released whatever the result; its handle must go before the memory
  // that stores it.
  if (SlwReleaseHandle(holder->handle) == 0) result = -1;
  GlobalFree(holder);
  return result;
}

int ReleaseSecureMarkingFile(RenderContext& context) {
  WCHAR* name = context.job.SecureMarkingFile;
  if (!name[0]) return 0;
  int result = 0;
  // A file that cannot be deleted is passed to RegisterJobTempFile, and its acceptance counts as
  // success.
  if (!DeleteFileW(name)) result = RegisterJobTempFile(name) == 0 ? 0 : -1;
  // Clearing the name makes a second call harmless.
  name[0] = 0;
  return result;
}

}  // namespace Qvpf
