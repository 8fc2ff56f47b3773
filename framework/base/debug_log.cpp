// The level log.
#include "framework/base/debug_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string_view>

namespace Qvpf {

namespace {

// Builds one bounded text line per message and appends it to a log file in the temporary folder.
// DebugLog compares the level with the shared threshold, assembles the pieces in a stack buffer
// and hands the result to AppendLogLine, which stamps it, opens the file, writes at its end and
// closes it again. Threshold and log name sit in one function-local state behind a mutex; a second
// mutex covers the file work. The state lock is released before the file lock is taken, so the two
// are not nested.
constexpr size_t kLineBufferSize = 256;
constexpr DWORD kTempPathSize = 259;

constexpr const char* kLevelNames[] = {"NONE", "INFO", "NOTICE", "WARN", "ERROR", "ASSERT"};

struct LevelLogState {
  std::mutex lock;
  DWORD threshold = 0;
  std::u16string logName;
};

LevelLogState& State() {
  static LevelLogState state;
  return state;
}

DWORD Threshold() {
  LevelLogState& state = State();
  std::lock_guard guard(state.lock);
  return state.threshold;
}

// Appends a formatted piece, cut to the room the buffer has left; false
// when the format fails.
bool AppendPiece(char* buffer, size_t& used, const char* format, ...) __attribute__((format(printf, 3, 4)));
// vsnprintf returns the length the whole piece would have had, not what fitted, so the sum is
// capped at 255. With 250 used and a piece of 20, five characters are stored and used becomes 255;
// later pieces then have room for the NUL alone.
bool AppendPiece(char* buffer, size_t& used, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer + used, kLineBufferSize - used, format, args);
  va_end(args);
  if (written < 0) return false;
  used = std::min(used + static_cast<size_t>(written), kLineBufferSize - 1);
  return true;
}

std::string_view AfterLastBackslash(std::string_view path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::u16string LogFilePath() {
  WCHAR folder[kTempPathSize];
  const DWORD length = GetTempPathW(kTempPathSize, folder);
  // On success the length excludes the NUL; a buffer that is too small yields the required size
  // instead, so a length of 259 or more means the folder was not filled in.
  if (length == 0 || length >= kTempPathSize) return {};
  LevelLogState& state = State();
  std::lock_guard guard(state.lock);
  return std::u16string(folder, length) + state.logName + u".log";
}

std::string TimeStamp() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  return stamp;
}

}  // namespace

int DebugLog(DWORD level, const char* sourceFile, int line, const char* function, const char* format, ...) {
  if (!format) return -1;
  const DWORD threshold = Threshold();
  if (threshold == 0 || level < threshold) return 0;
  // Keeps the level inside kLevelNames, which is indexed just below; 5 is the last level that has
  // a name.
  if (level >= std::size(kLevelNames)) return 1;
  char buffer[kLineBufferSize] = {};
  size_t used = 0;
  if (!AppendPiece(buffer, used, "QVPS[%s]: ", kLevelNames[level])) return 1;
  if (sourceFile && *sourceFile) {
    const std::string file(AfterLastBackslash(sourceFile));
    if (!AppendPiece(buffer, used, "%s(%d): ", file.c_str(), line)) return 1;
  }
  if (function && *function && !AppendPiece(buffer, used, "%s: ", function)) return 1;
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer + used, kLineBufferSize - used, format, args);
  va_end(args);
  if (written < 0) return 1;
  AppendLogLine(buffer);
  return 0;
}

void AppendLogLine(const std::string& text) {
  const std::string stamp = TimeStamp();
  const std::u16string path = LogFilePath();
  if (path.empty()) return;
  std::string_view body = text;
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  const std::string line = stamp + std::string(body) + "\r\n";
  // Held while the file is open: it is opened without sharing, so a second
  // writer of this process would otherwise lose its line.
  static std::mutex writeLock;
  std::lock_guard guard(writeLock);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER start{};
  DWORD written = 0;
  // OPEN_ALWAYS leaves the file pointer at the start of an existing file, so without this move
  // earlier lines would be overwritten.
  if (SetFilePointerEx(file, start, nullptr, FILE_END))
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

void SetDebugLogForTest(DWORD threshold, const std::u16string& logName) {
  LevelLogState& state = State();
  std::lock_guard guard(state.lock);
  state.threshold = threshold;
  state.logName = logName;
}

}  // namespace Qvpf
