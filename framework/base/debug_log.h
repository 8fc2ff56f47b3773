// The level log: lines with a time stamp, a level name and a source
// position, appended to "<log name>.log" in the temporary folder when the
// level reaches the process-wide threshold. Nothing in the driver sets a
// threshold, so the log stays off; a test turns it on.
#pragma once

#include <win/windows.h>

#include <string>

namespace Qvpf {

// Level numbers; no other level exists.
inline constexpr DWORD kLogLevelNone = 0;
inline constexpr DWORD kLogLevelInfo = 1;
inline constexpr DWORD kLogLevelNotice = 2;
inline constexpr DWORD kLogLevelWarn = 3;
inline constexpr DWORD kLogLevelError = 4;
inline constexpr DWORD kLogLevelAssert = 5;

// "QVPS[<level>]: <file after its last \>(<line>): <function>: <message>",
// at most 255 characters, the file and function parts left out when null or
// empty. -1 for a null format; 1 when the line cannot be made (an unknown
// level, a format that fails); else 0, with the line written when the log is
// on and the level reaches the threshold.
int DebugLog(DWORD level, const char* sourceFile, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Appends the local time, the text (without one line feed that ends it) and
// CR LF to the level log's file. The file is never reached through a link;
// lines of several threads are written one after the other.
void AppendLogLine(const std::string& text);

// The threshold (0, off) and the log name the driver never sets.
void SetDebugLogForTest(DWORD threshold, const std::u16string& logName);

}  // namespace Qvpf
