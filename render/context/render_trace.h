// The render side's own diagnostic trace: one line when a hook or a core
// entry point is entered, one with its result when it leaves, and titled
// dumps at a few events. Switched by "QVTRACE.CFG" in the plug-in's folder
// (section "LOG": "Log", the trace word, and "LOGOUT.DDMID=" entries, one id
// each); written to "DDI_UM_TRACE_LOG.txt" in the folder "WIN2000" of the
// driver's own log folder, or to the debugger's output. The state is
// process-wide and its reads and writes are serialised; callers ignore the
// answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include <win/windows.h>

namespace Qvpf {

// Bits of the trace word.
inline constexpr DWORD kTraceOn = 0x1;
inline constexpr DWORD kTraceCalls = 0x2;
inline constexpr DWORD kTraceDumps = 0x10 | 0x20;
inline constexpr DWORD kTraceDumpSelectors = 0x1F0000;
inline constexpr DWORD kTraceEnablePdevDump = 0x10000;
inline constexpr DWORD kTraceResetPdevDump = 0x20000;
inline constexpr DWORD kTraceStartDocDump = 0x80000;
inline constexpr DWORD kTracePageStartDump = 0x100000;
inline constexpr DWORD kTraceToDebugger = 0x80000000;

// The longest text a line carries.
inline constexpr size_t kTraceMaxText = 508;

// Reads the configuration again: non-zero when the trace word was valid and
// the id list was read.
BOOL TraceInit();
// Reads the configuration on first use; then the trace word's bit 0x1.
BOOL IsTraceOn();
// "IN <<" and the text, with tracing and entry lines on. 1 when there is
// nothing to do, 0 for a text over 508 characters, else the write's answer.
int TraceOut(std::u16string_view text);
// One value of a formatted line: a number or a wide text.
struct TraceArg {
  TraceArg() = default;
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T> TraceArg(T value) : number(static_cast<LONGLONG>(value)) {}
  TraceArg(const char16_t* value) : text(value ? value : u"(null)"), isText(true) {}
  TraceArg(const std::u16string& value) : text(value.c_str()), isText(true) {}

  LONGLONG number = 0;
  const char16_t* text = nullptr;
  bool isText = false;
};
// "OUT>>", the formatted text and a line break of its own (so an empty line
// follows every exit line), with tracing and entry lines on. The format
// takes %d %i %u %x %X %c %s and %%, with the flags "-" and "0", a width and
// the sizes "l" and "h", as wvsprintfW does. 0 when the result is over 508
// characters (nothing is written), 1 when there is nothing to do.
int TracePrintfArgs(std::u16string_view format, const TraceArg* args, size_t count);
template <typename... Args>
int TracePrintf(std::u16string_view format, const Args&... args) {
  const TraceArg list[] = {TraceArg(args)..., TraceArg()};
  return TracePrintfArgs(format, list, sizeof...(Args));
}
// The title and two ruled lines, when tracing is on, dumps are asked for (bit
// 0x10 or 0x20, or ids listed) and the event is selected (no selector bit
// set, or the event's). Nothing for null data.
void TraceDumpSettings(DWORD eventBit, const char16_t* title, const void* data);
// One line to the debugger or the trace file. A file that cannot be opened
// or moved to its end silences the trace for the rest of the process.
int TraceWriteLine(std::u16string_view text);

// The trace word and the listed ids as last read.
DWORD GetTraceWord();
size_t GetTraceIdCount();

// Back to the state of a new process, for tests that move the machine root.
void ForgetRenderTraceForTest();

}  // namespace Qvpf
