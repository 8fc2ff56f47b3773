// The job's output.
#include "render/pclxl/output_state.h"

#include <cstring>
#include <new>

#include <win/winspool.h>
#include <win/winuser.h>

#include "render/context/render_context.h"
#include "render/pclxl/deferred_output.h"

namespace Qvpf {
namespace {

// Buffers the job's output stream and hands it to the printer, a file, both, or the page store's
// temp file, as the state's mode selects. The typed writers funnel into one append step, which
// lets queued deferred pieces out first, then stores the run in the buffer or, when it does not
// fit, flushes and delivers it directly. A mode change flushes under the old mode, so buffered
// bytes reach the destination they were written for. A closed state refuses writes. The printer
// and file helpers at the end work on plain handles and know nothing of the buffer.
constexpr UINT kFailureCaptionId = 4121;
constexpr int kFailureTextChars = 256;

WritePrinterFunction g_writePrinter = nullptr;

BOOL CallWritePrinter(HANDLE printer, const BYTE* data, DWORD count, DWORD* written) {
  auto* data_ptr = const_cast<BYTE*>(data);
  return g_writePrinter ? g_writePrinter(printer, data_ptr, count, written)
                        : WritePrinter(printer, data_ptr, count, written);
}

bool WritesPrinter(WORD mode) { return mode == kOutputPrinter || mode == kOutputPrinterAndFile; }
bool WritesFile(WORD mode) { return mode == kOutputFile || mode == kOutputPrinterAndFile || mode == kOutputFileOnly; }
bool IsKnownMode(WORD mode) { return mode <= kOutputFileOnly; }

// The box a failed file write shows; the caption is cut shorter in a direct
// write than in a flush.
void ShowOutputFailure(const OutputState& state, int captionChars) {
  // GPTR zeroes both blocks, so a text id of 0 or a failed load shows an empty string, not
  // garbage.
  auto* text = static_cast<WCHAR*>(GlobalAlloc(GPTR, kFailureTextChars * sizeof(WCHAR)));
  auto* caption = static_cast<WCHAR*>(GlobalAlloc(GPTR, kFailureTextChars * sizeof(WCHAR)));
  if (text && caption) {
    if (state.failureTextId != 0) LoadStringW(state.resourceModule, state.failureTextId, text, kFailureTextChars);
    // LoadStringW's size counts the terminating zero, hence the + 1: a flush passes 255 and fills
    // the 256-character block exactly, so no caller may pass more.
    LoadStringW(state.resourceModule, kFailureCaptionId, caption, captionChars + 1);
    MessageBoxW(GetActiveWindow(), text, caption, MB_SETFOREGROUND | MB_ICONINFORMATION);
  }
  GlobalFree(text);
  GlobalFree(caption);
}

// A printer write succeeds only when every byte reached the spooler.
bool WriteAllToPrinter(const OutputState& state, const BYTE* data, DWORD count) {
  DWORD written = 0;
  return state.printer && WritePrinterAll(state.printer, data, count, &written) && written == count;
}

// The message box is modal: a failed write holds the calling thread until the user closes it.
bool WriteAllToFile(const OutputState& state, const BYTE* data, DWORD count, int captionChars) {
  DWORD written = 0;
  if (state.outputFile != INVALID_HANDLE_VALUE && WriteToFile(state.outputFile, data, count, &written) &&
      written == count)
    return true;
  ShowOutputFailure(state, captionChars);
  return false;
}

// Hands a run to the destination of the mode, bypassing the buffer.
bool Deliver(OutputState& state, const BYTE* data, DWORD count, int captionChars) {
  if (state.mode == kOutputPageStore) return WriteTempFile(&state.pageStoreFile, data, count) == int(count);
  bool ok = true;
  // The printer comes first, and its failure skips the file. When only the file fails, the run
  // counts as failed although the printer already has it.
  if (WritesPrinter(state.mode)) ok = WriteAllToPrinter(state, data, count);
  if (ok && WritesFile(state.mode)) ok = WriteAllToFile(state, data, count, captionChars);
  return ok;
}

// Copies at most `size` - 1 characters and the terminating zero.
void CopyTextCut(WCHAR* target, size_t size, LPCWSTR source) {
  size_t i = 0;
  for (; source && source[i] != 0 && i + 1 < size; ++i) target[i] = source[i];
  target[i] = 0;
}

bool CanWrite(const OutputState* state) { return state && state->mode != kOutputClosed; }

// Pieces queued before a write go out first.
bool WriteDeferred(OutputState& state) { return !state.deferred || state.deferred->Write(); }

// Answers the count taken, 0 for an empty run (whose pointer may then be null), or -1.
int Append(OutputState* state, const void* data, DWORD count) {
  if (!CanWrite(state)) return -1;
  if (count == 0) return 0;
  if (!data) return -1;
  if (DeferredOutput* deferred = state->deferred) {
    // During a capture the bytes go to the capture's target instead of the job, so queued pieces
    // need not go out first. QueueJpegImage collects an image's start this way.
    if (deferred->Capturing()) return deferred->Capture(data, count);
    if (!deferred->Write()) return -1;
  }
  // A run is never split: one that exactly fills the buffer is still stored, and the next
  // non-empty one triggers the flush.
  if (state->bufferedCount + count <= kOutputBufferSize) {
    std::memcpy(state->buffer + state->bufferedCount, data, count);
    state->bufferedCount += count;
    return int(count);
  }
  // The buffer goes out before the run to keep the stream's order. The run is delivered even when
  // the flush failed, but the answer is then -1.
  const bool flushed = FlushOutput(state) == 0;
  const bool delivered = Deliver(*state, static_cast<const BYTE*>(data), count, 31);
  return flushed && delivered ? int(count) : -1;
}

// Turns Append's byte count into 0 or -1. A WORD of 0x1234 goes out as 34 12, and only an answer
// of 2 counts as success.
template <typename T>
int AppendValue(OutputState* state, T value) {
  BYTE bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the stream and this machine are little-endian
  return Append(state, bytes, sizeof(T)) == int(sizeof(T)) ? 0 : -1;
}

}  // namespace

void SetWritePrinterForTest(WritePrinterFunction function) { g_writePrinter = function; }

// The state is zeroed memory and no constructor runs, so its fields must be valid as zero bytes.
// The file handle is set by hand because its "none" value is not zero.
OutputState* AllocOutputState(HMODULE resourceModule) {
  auto* state = static_cast<OutputState*>(GlobalAlloc(GPTR, sizeof(OutputState)));
  if (!state) return nullptr;
  state->resourceModule = resourceModule;
  state->outputFile = INVALID_HANDLE_VALUE;
  if (ResetTempFileState(&state->pageStoreFile, false, resourceModule) != 0) {
    GlobalFree(state);
    return nullptr;
  }
  return state;
}

// Nothing is flushed here: bytes still buffered are lost unless the output was flushed or closed
// before. The printer handle is left open.
void FreeOutputState(OutputState* state) {
  if (!state) return;
  if (state->outputFile != INVALID_HANDLE_VALUE) CloseHandle(state->outputFile);
  delete state->deferred;
  DeleteTempFile(&state->pageStoreFile);
  GlobalFree(state);
}

int OutByte(OutputState* state, BYTE value) { return AppendValue(state, value); }
int OutWord(OutputState* state, WORD value) { return AppendValue(state, value); }
int OutDword(OutputState* state, DWORD value) { return AppendValue(state, value); }
int OutReal32(OutputState* state, float value) { return AppendValue(state, value); }

int OutBytes(OutputState* state, DWORD count, const void* data) { return Append(state, data, count); }

int FlushOutput(OutputState* state) {
  if (!CanWrite(state)) return -1;
  if (!WriteDeferred(*state)) return -1;
  if (state->bufferedCount == 0) return 0;
  // Read only after the deferred pieces are written, as their bytes pass through Append and may
  // add to the buffer.
  const DWORD count = state->bufferedCount;
  state->bufferedCount = 0;  // bytes that cannot be written are dropped, never sent twice
  return Deliver(*state, state->buffer, count, 255) ? 0 : -1;
}

void DiscardOutput(OutputState* state) {
  if (!state) return;
  state->bufferedCount = 0;
  if (state->deferred) state->deferred->Discard();
}

// Created on first request and owned by the state until FreeOutputState. Null means no state or no
// memory.
DeferredOutput* DeferredOutputOf(OutputState* state) {
  if (state && !state->deferred) state->deferred = new (std::nothrow) DeferredOutput;
  return state ? state->deferred : nullptr;
}

int SetOutputMode(OutputState* state, WORD mode) {
  if (!state || !IsKnownMode(state->mode) || !IsKnownMode(mode)) return -1;
  // A closed state skips the flush, which would answer -1 for it. The new mode is set even when
  // the flush fails.
  const int flushed = state->mode == kOutputClosed ? 0 : FlushOutput(state);
  state->mode = mode;
  return flushed;
}

int OpenJobOutput(RenderContext* context) {
  if (!context || !context->outputState) return -1;
  auto* state = context->outputState;
  ResetTempFileState(&state->pageStoreFile, true, state->resourceModule);
  state->printer = context->printer;
  // Leftovers of an earlier job are dropped, not flushed, so they cannot reach this job's printer.
  DiscardOutput(state);
  state->mode = state->printer ? kOutputPrinter : kOutputClosed;
  return state->printer ? 0 : -1;
}

int OpenOutputFile(OutputState* state, LPCWSTR path) {
  if (!state) return -1;
  HANDLE file = OpenJobFile(path, kJobFileCreateAlways);
  if (file == INVALID_HANDLE_VALUE) return -1;
  // The file is stored in the state only after this call, because the flush inside it still
  // belongs to the previous destination.
  if (SetOutputMode(state, kOutputFile) != 0) {
    CloseHandle(file);
    return -1;
  }
  state->outputFile = file;
  SeekFileEnd(file);
  return 0;
}

int CloseOutputFile(OutputState* state) {
  if (!state || state->outputFile == INVALID_HANDLE_VALUE) return -1;
  // Must run while the mode and handle still name the file, or the last bytes would miss it.
  int result = FlushOutput(state) == 0 ? 0 : -1;
  SeekFileEnd(state->outputFile);
  state->mode = kOutputPrinter;
  if (!CloseHandle(state->outputFile)) result = -1;
  state->outputFile = INVALID_HANDLE_VALUE;
  return result;
}

// Succeeds only when a printer was set and each step worked. The printer handle is forgotten, not
// closed.
int CloseOutput(OutputState* state) {
  if (!state) return -1;
  int result = 0;
  if (state->mode == kOutputFile || state->mode == kOutputPrinterAndFile) result |= CloseOutputFile(state);
  const bool hadPrinter = state->printer != nullptr;
  if (state->mode != kOutputClosed) result |= FlushOutput(state);
  state->printer = nullptr;
  state->mode = kOutputClosed;
  return hadPrinter && result == 0 ? 0 : -1;
}

BOOL WritePrinterAll(HANDLE printer, const void* data, DWORD count, DWORD* written) {
  *written = 0;
  if (count == 0) return TRUE;
  if (!data) return FALSE;
  const auto* bytes = static_cast<const BYTE*>(data);
  DWORD done = 0;
  // A count of two pieces plus 5 bytes makes two full writes and a last one of 5; exactly one
  // piece skips the loop.
  while (count - done > kPrinterPieceSize) {
    DWORD piece = 0;
    if (!CallWritePrinter(printer, bytes + done, kPrinterPieceSize, &piece) || piece != kPrinterPieceSize) return FALSE;
    done += piece;
  }
  DWORD last = 0;
  // A short last write still answers TRUE with the smaller total, so callers must compare *written
  // with the count.
  const BOOL result = CallWritePrinter(printer, bytes + done, count - done, &last);
  *written = result ? done + last : 0;
  return result;
}

HANDLE OpenRawPrinterJob(HANDLE printer, LPCWSTR documentName) {
  DWORD needed = 0;
  // This first call only asks for the size the printer's information needs.
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  auto* info = static_cast<PRINTER_INFO_1W*>(GlobalAlloc(GPTR, needed ? needed : sizeof(PRINTER_INFO_1W)));
  if (!info) return printer;
  WCHAR name[256] = {};
  WCHAR document[264] = {};
  if (GetPrinterW(printer, 1, reinterpret_cast<LPBYTE>(info), needed, &needed) && info->pName)
    CopyTextCut(name, 256, info->pName);
  // pName points into this block, so the name has to be copied before it is freed.
  GlobalFree(info);
  CopyTextCut(document, 264, documentName);
  HANDLE job = nullptr;
  if (!OpenPrinterW(name, &job, nullptr)) return nullptr;
  DOC_INFO_1W doc{document, nullptr, const_cast<LPWSTR>(u"RAW")};
  if (!StartDocPrinterW(job, 1, reinterpret_cast<LPBYTE>(&doc))) {
    ClosePrinter(job);
    return nullptr;
  }
  StartPagePrinter(job);
  return job;
}

// The share mode of 0 keeps others from opening the file meanwhile. Without kJobFileCreateAlways
// existing contents stay, and a missing file is created even for reading.
HANDLE OpenJobFile(LPCWSTR name, DWORD flags) {
  if (!name) return INVALID_HANDLE_VALUE;
  const DWORD access = (flags & kJobFileReadOnly) ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition = (flags & kJobFileCreateAlways) ? CREATE_ALWAYS : OPEN_ALWAYS;
  return CreateFileW(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// At the end of the file this answers TRUE with *read 0, so callers must check the count too.
BOOL ReadFromFile(HANDLE file, void* buffer, DWORD count, DWORD* read) {
  *read = 0;
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  if (count == 0) return TRUE;
  if (!buffer) return FALSE;
  return ReadFile(file, buffer, count, read, nullptr);
}

BOOL WriteToFile(HANDLE file, const void* data, DWORD count, DWORD* written) {
  *written = 0;
  if (count == 0) return TRUE;
  if (!data) return FALSE;
  return WriteFile(file, data, count, written, nullptr);
}

// A failed seek also comes out as -1, since SetFilePointer reports failure as 0xFFFFFFFF.
LONG SeekFileEnd(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return -1;
  return LONG(SetFilePointer(file, 0, nullptr, FILE_END));
}

}  // namespace Qvpf
