// The framework's debug log.
#include "framework/base/framework_log.h"

#include <atomic>
#include <mutex>
#include <string_view>

#include "framework/base/file_query.h"
#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"

namespace Qvpf {

namespace {

constexpr DWORD kSwitchBufferSize = 261;

// The process-wide state of the debug log. The lock guards everything but
// the flag word, which writers read without it.
struct DebugLogState {
  std::mutex lock;
  std::atomic<DWORD> flags{0};
  bool opened = false;
  std::u16string configPath;
  std::u16string logFolder;
  // Closed with the process; the platform's handle table owns the file.
  HANDLE file = INVALID_HANDLE_VALUE;
};

DebugLogState& FrameworkLogState() {
  static DebugLogState state;
  return state;
}

// Creating never goes through a link at the name: a link there is a name
// that exists, so the creation fails.
bool EnsureOwnFolder(const std::u16string& path) {
  return IsRealFolder(path) || CreateDirectoryW(path.c_str(), nullptr);
}

// %USERPROFILE%\AppData\Local, its two folders made when missing; empty
// when the profile folder is not there. The profile itself is never made:
// its parent lies at the drive root.
std::u16string LocalAppDataFolder() {
  WCHAR profile[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(u"USERPROFILE", profile, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::u16string folder(profile, length);
  if (!IsRealFolder(folder)) return {};
  for (const char16_t* part : {u"\\AppData", u"\\Local"}) {
    folder += part;
    if (!EnsureOwnFolder(folder)) return {};
  }
  return folder;
}

std::u16string LogFolderLocked(DebugLogState& state) {
  if (!state.logFolder.empty()) return state.logFolder;
  const std::u16string base = LocalAppDataFolder();
  if (base.empty()) return {};
  const std::u16string candidate = base + u"\\DEBUG_LOG";
  if (!EnsureOwnFolder(candidate)) return candidate;
  state.logFolder = candidate + u"\\";
  return state.logFolder;
}

DWORD ReadSwitch(const DebugLogState& state) {
  const DWORD current = state.flags.load();
  if (state.configPath.empty()) return current;
  const std::u16string fallback = Utf8ToWide(std::to_string(current));
  WCHAR text[kSwitchBufferSize] = {};
  const DWORD read =
      GetPrivateProfileStringW(u"Log", u"Log", fallback.c_str(), text, kSwitchBufferSize, state.configPath.c_str());
  if (read == 0) return current;
  return ParseNumber(WideToUtf8(std::u16string(text, read)));
}

void OpenLogFile(DebugLogState& state) {
  if (state.file != INVALID_HANDLE_VALUE) return;
  const std::u16string folder = LogFolderLocked(state);
  if (folder.empty()) return;
  const std::u16string path = folder + u"DEBUG_LOG.txt";
  state.file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsLogFileOpen() {
  DebugLogState& state = FrameworkLogState();
  std::lock_guard guard(state.lock);
  return state.file != INVALID_HANDLE_VALUE;
}

// Appends at the end of the file, as a file opened for appending in text
// mode does: each line break becomes CR LF.
void AppendToLogFile(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  DebugLogState& state = FrameworkLogState();
  std::lock_guard guard(state.lock);
  if (state.file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(state.file, start, nullptr, FILE_END)) return;
  DWORD written = 0;
  WriteFile(state.file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Gathers one writer's text and hands it to the file a whole line at a time:
// a flush passes on every ended line and keeps an unfinished one.
class LogLineBuffer : public std::streambuf {
 public:
  ~LogLineBuffer() override {
    if (!m_text.empty()) AppendToLogFile(m_text);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) m_text += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    m_text.append(text, static_cast<size_t>(count));
    return count;
  }
  int sync() override {
    const size_t lineEnd = m_text.rfind('\n');
    if (lineEnd == std::string::npos) return 0;
    AppendToLogFile(std::string_view(m_text).substr(0, lineEnd + 1));
    m_text.erase(0, lineEnd + 1);
    return 0;
  }

 private:
  std::string m_text;
};

}  // namespace

CLog::CLog() : std::ostream(nullptr) {
  Open();
  if (IsLogFileOpen()) {
    m_lines = std::make_unique<LogLineBuffer>();
    rdbuf(m_lines.get());
  }
  setf(std::ios::left, std::ios::adjustfield);
}

CLog::~CLog() {
  // Hand on what is still gathered before the buffer goes.
  flush();
  rdbuf(nullptr);
}

void CLog::Open() {
  DebugLogState& state = FrameworkLogState();
  std::lock_guard guard(state.lock);
  if (state.opened) return;
  state.flags = ReadSwitch(state);
  if (state.flags != 0) OpenLogFile(state);
  state.opened = true;
}

DWORD CLog::GetFlags() { return FrameworkLogState().flags.load(); }

void CLog::SetConfigPath(const std::u16string& path) {
  DebugLogState& state = FrameworkLogState();
  std::lock_guard guard(state.lock);
  if (state.configPath.empty()) state.configPath = path;
}

std::u16string CLog::GetLogFolder() {
  DebugLogState& state = FrameworkLogState();
  std::lock_guard guard(state.lock);
  return LogFolderLocked(state);
}

void ForgetFrameworkLogForTest() {
  DebugLogState& state = FrameworkLogState();
  std::lock_guard guard(state.lock);
  if (state.file != INVALID_HANDLE_VALUE) CloseHandle(state.file);
  state.file = INVALID_HANDLE_VALUE;
  state.flags = 0;
  state.opened = false;
  state.configPath.clear();
  state.logFolder.clear();
}

}  // namespace Qvpf
