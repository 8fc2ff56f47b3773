// The job's output: every byte the renderer produces passes through one
// OutputState, which gathers small values in a 2048-byte buffer and hands
// them, by output mode, to the spooler, a file or the page store.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

#include "render/pclxl/temp_file_state.h"

namespace Qvpf {

struct RenderContext;
class DeferredOutput;

inline constexpr DWORD kOutputBufferSize = 2048;
inline constexpr DWORD kPrinterPieceSize = 1000000;

enum OutputMode : WORD {
  kOutputClosed = 0,
  kOutputPrinter = 1,
  kOutputPageStore = 2,
  kOutputFile = 3,
  kOutputPrinterAndFile = 4,
  kOutputFileOnly = 5,
};

struct OutputState {
  WORD mode;
  HANDLE printer;
  DWORD bufferedCount;
  BYTE buffer[kOutputBufferSize];
  TempFileState pageStoreFile;
  HMODULE resourceModule;
  HANDLE outputFile;
  DWORD failureTextId;
  DeferredOutput* deferred;  // pieces still being made, written before anything after them
};

// A zero-filled state in mode 0 with no printer, no file and a reset page
// store; null when memory or the reset fails. FreeOutputState takes null.
OutputState* AllocOutputState(HMODULE resourceModule);
void FreeOutputState(OutputState* state);

// The four value writers: 0, or -1 when the state is null or closed or the
// write fails.
[[nodiscard]] int OutByte(OutputState* state, BYTE value);
[[nodiscard]] int OutWord(OutputState* state, WORD value);
[[nodiscard]] int OutDword(OutputState* state, DWORD value);
[[nodiscard]] int OutReal32(OutputState* state, float value);
// The count written, or -1. A run that does not fit the buffer is written
// straight through after a flush, never split.
[[nodiscard]] int OutBytes(OutputState* state, DWORD count, const void* data);

[[nodiscard]] int FlushOutput(OutputState* state);
// Drops what the buffer holds and every deferred piece: output of an
// aborted job, never sent.
void DiscardOutput(OutputState* state);
// The state's deferred output, made at its first use; null when memory runs
// out.
DeferredOutput* DeferredOutputOf(OutputState* state);
[[nodiscard]] int SetOutputMode(OutputState* state, WORD mode);
[[nodiscard]] int OpenJobOutput(RenderContext* context);
[[nodiscard]] int OpenOutputFile(OutputState* state, LPCWSTR path);
[[nodiscard]] int CloseOutputFile(OutputState* state);
[[nodiscard]] int CloseOutput(OutputState* state);

// Writes in pieces of 1,000,000 bytes; any piece written short is a failure
// with 0 written. Answers the last WritePrinter result.
[[nodiscard]] BOOL WritePrinterAll(HANDLE printer, const void* data, DWORD count, DWORD* written);
HANDLE OpenRawPrinterJob(HANDLE printer, LPCWSTR documentName);

inline constexpr DWORD kJobFileReadOnly = 0x2;
inline constexpr DWORD kJobFileCreateAlways = 0x1;
HANDLE OpenJobFile(LPCWSTR name, DWORD flags);
BOOL ReadFromFile(HANDLE file, void* buffer, DWORD count, DWORD* read);
BOOL WriteToFile(HANDLE file, const void* data, DWORD count, DWORD* written);
LONG SeekFileEnd(HANDLE file);

// The spooler write the output layer calls; a test puts its own in place to
// make the spooler write short. Null restores WritePrinter.
using WritePrinterFunction = BOOL (*)(HANDLE printer, LPVOID data, DWORD count, LPDWORD written);
void SetWritePrinterForTest(WritePrinterFunction function);

}  // namespace Qvpf
