// The render side's own diagnostic trace.
#include "render/context/render_trace.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <win/debugapi.h>

#include "framework/base/ini_section.h"
#include "framework/model/customize_info.h"
#include "render/context/plugin_module.h"

namespace Qvpf {

namespace {

// Turns trace calls into lines for the debugger or a log file. One process-wide state holds the
// trace word, the id list, the file path and a flag that stops file output; the first IsTraceOn
// call fills the word and the list from the configuration. TraceOut, TracePrintfArgs and
// TraceDumpSettings test the word's bits and then hand their text to TraceWriteLine, which picks
// the destination. The word and the loaded flag are atomic, so they are read without the lock; the
// list, the path and the stop flag are touched only under it.
constexpr char16_t kConfigName[] = u"QVTRACE.CFG";
constexpr char16_t kTraceFileName[] = u"DDI_UM_TRACE_LOG.txt";
constexpr char16_t kIdPrefix[] = u"LOGOUT.DDMID=";
constexpr DWORD kValueBufferSize = 261;
// "0x" and eight digits at most.
constexpr DWORD kLongestWord = 10;
constexpr size_t kMaxIds = 256;
// A line in the ANSI code page is cut there.
constexpr size_t kMaxLineBytes = 513;
constexpr size_t kRuleLength = 69;

struct TraceState {
  std::mutex lock;
  std::atomic<DWORD> word{0};
  std::atomic<bool> loaded{false};
  std::vector<WORD> ids;
  std::u16string filePath;
  // Set by the first failed append. TraceInit leaves it alone, so reading the configuration again
  // does not revive file output.
  bool silenced = false;
};

TraceState& State() {
  static TraceState state;
  return state;
}

// The ids listed by "LOGOUT.DDMID=" entries, each once, in their order;
// false when the section cannot be read.
bool LoadIdList(TraceState& state, const std::u16string& config) {
  state.ids.clear();
  const GlobalText section = ReadIniSection(config.c_str(), u"LOG");
  if (!section) return false;
  // The answer is taken as the position of the match, so the next search starts one past it.
  // Duplicates do not count towards kMaxIds.
  for (int index = 1, found = 0; state.ids.size() < kMaxIds; index = found + 1) {
    GlobalText value;
    found = SplitDmeList(index, FALSE, section.get(), kIdPrefix, value);
    if (found == 0) break;
    int id = 0;
    if (!ParseWideNumber(value.get(), &id)) continue;
    // Only the low 16 bits are kept: 65537 is stored as 1 and is dropped when 1 is already listed.
    const WORD shortId = static_cast<WORD>(id);
    if (std::find(state.ids.begin(), state.ids.end(), shortId) == state.ids.end()) state.ids.push_back(shortId);
  }
  return true;
}

// IsTraceOn must come first, because it loads the configuration; before that the word is still 0.
bool CallsOn() { return IsTraceOn() && (State().word.load() & kTraceCalls) != 0; }

std::string AnsiLine(std::u16string_view text) {
  const int length = static_cast<int>(text.size());
  // This call only measures. A size of 0 leaves an empty string, and the line is then a bare line
  // break.
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  if (bytes.size() > kMaxLineBytes) bytes.resize(kMaxLineBytes);
  bytes += '\n';
  return bytes;
}

// The file is opened for each line and never through a link; its folder is
// the driver's own.
bool AppendToTraceFile(TraceState& state, const std::string& bytes) {
  if (state.filePath.empty()) {
    WCHAR folder[MAX_PATH] = {};
    if (!EnsureDebugLogFolder(folder)) return false;
    state.filePath = std::u16string(folder) + kTraceFileName;
  }
  // OPEN_ALWAYS keeps what an existing file holds, hence the move to the end before writing.
  HANDLE file = CreateFileW(state.filePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool atEnd = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
  DWORD written = 0;
  // A short write counts as a failure too, and so silences the trace in TraceWriteLine.
  const bool wrote = atEnd && WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  CloseHandle(file);
  return wrote;
}

struct Spec {
  bool left = false;
  bool zero = false;
  size_t width = 0;
  bool half = false;
};

std::u16string Digits(ULONGLONG value, unsigned base, bool upper) {
  const char16_t* digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  std::u16string text;
  // Digits come lowest first and go in at the front: 26 in base 16 gives "a", then "1a". The test
  // at the end lets 0 yield "0".
  do {
    text.insert(text.begin(), digits[value % base]);
    value /= base;
  } while (value != 0);
  return text;
}

// The width is a minimum, so longer text is not cut. Left alignment wins over zero fill, and zeros
// go behind a minus sign: -5 with "%05d" becomes "-0005".
void Pad(std::u16string& out, std::u16string text, const Spec& spec, bool numeric) {
  if (text.size() < spec.width) {
    const size_t fill = spec.width - text.size();
    if (spec.left) {
      text.append(fill, u' ');
    } else if (spec.zero && numeric) {
      text.insert(text[0] == u'-' ? 1 : 0, fill, u'0');
    } else {
      text.insert(0, fill, u' ');
    }
  }
  out += text;
}

// One conversion; false for a letter that is none (it is then copied).
bool Convert(std::u16string& out, char16_t conversion, const Spec& spec, const TraceArg& arg) {
  // Arguments are held in 64 bits and narrowed here to 32, or to 16 with "h": -1 prints as
  // ffffffff with "%x", and 65535 as -1 with "%hd".
  const ULONGLONG mask = spec.half ? 0xFFFF : 0xFFFFFFFF;
  const ULONGLONG raw = static_cast<ULONGLONG>(arg.number) & mask;
  switch (conversion) {
    case u'd':
    case u'i': {
      const LONGLONG value = spec.half ? static_cast<SHORT>(raw) : static_cast<LONG>(raw);
      Pad(out, (value < 0 ? u"-" : u"") + Digits(value < 0 ? 0 - static_cast<ULONGLONG>(value) : value, 10, false),
          spec, true);
      return true;
    }
    case u'u': Pad(out, Digits(raw, 10, false), spec, true); return true;
    case u'x':
    case u'X': Pad(out, Digits(raw, 16, conversion == u'X'), spec, true); return true;
    case u'c': Pad(out, std::u16string(1, static_cast<char16_t>(raw)), spec, false); return true;
    // A number given to "%s" prints as nothing and is not taken for an address.
    case u's': Pad(out, arg.isText ? arg.text : u"", spec, false); return true;
    default: return false;
  }
}

std::u16string Format(std::u16string_view format, const TraceArg* args, size_t count) {
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      out += format[i];
      continue;
    }
    const size_t start = i++;
    Spec spec;
    for (; i < format.size() && (format[i] == u'-' || format[i] == u'0'); ++i)
      (format[i] == u'-' ? spec.left : spec.zero) = true;
    for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i)
      spec.width = spec.width * 10 + (format[i] - u'0');
    // The last size letter wins, so "hl" ends up as the long form.
    for (; i < format.size() && (format[i] == u'l' || format[i] == u'h'); ++i) spec.half = format[i] == u'h';
    if (i >= format.size()) {
      out.append(format.substr(start));
      break;
    }
    if (format[i] == u'%') {
      out += u'%';
      continue;
    }
    // Stands in when the arguments run out: numbers print as 0 and texts as empty, with no read
    // past the array.
    const TraceArg none;
    // An unknown letter is copied as written and uses up no argument: "%q %d" with 7 gives "%q 7".
    if (!Convert(out, format[i], spec, next < count ? args[next] : none)) {
      out.append(format.substr(start, i - start + 1));
      continue;
    }
    ++next;
  }
  return out;
}

}  // namespace

BOOL TraceInit() {
  WCHAR folder[MAX_PATH] = {};
  if (!GetDriverDirectory(folder, MAX_PATH)) return FALSE;
  const std::u16string config = std::u16string(folder) + kConfigName;
  if (config.size() >= MAX_PATH) return FALSE;

  TraceState& state = State();
  // The mutex is not recursive, so nothing called from here on may take it again, IsTraceOn
  // included.
  std::lock_guard guard(state.lock);
  WCHAR value[kValueBufferSize] = {};
  // The default "0" makes a missing file or key a valid word that means off.
  const DWORD read = GetPrivateProfileStringW(u"LOG", u"Log", u"0", value, kValueBufferSize, config.c_str());
  int word = 0;
  const bool valid = read != 0 && read <= kLongestWord && ParseWideNumber(std::u16string(value, read), &word);
  state.word = valid ? static_cast<DWORD>(word) : 0;
  // Set even for an invalid word, so that later calls do not read the file again. The early
  // returns above leave it unset, and the next IsTraceOn tries once more.
  state.loaded = true;
  if (!valid) return FALSE;
  return LoadIdList(state, config) ? TRUE : FALSE;
}

BOOL IsTraceOn() {
  TraceState& state = State();
  if (!state.loaded.load() && !TraceInit()) return FALSE;
  return (state.word.load() & kTraceOn) != 0 ? TRUE : FALSE;
}

int TraceOut(std::u16string_view text) {
  if (!CallsOn()) return 1;
  if (text.size() > kTraceMaxText) return 0;
  return TraceWriteLine(u"IN <<" + std::u16string(text));
}

int TracePrintfArgs(std::u16string_view format, const TraceArg* args, size_t count) {
  const std::u16string text = Format(format, args, count);
  // The length is tested before the switch, so an overlong result answers 0 even with tracing off.
  if (text.size() > kTraceMaxText) return 0;
  if (!CallsOn()) return 1;
  return TraceWriteLine(u"OUT>>" + text + u"\n");
}

void TraceDumpSettings(DWORD eventBit, const char16_t* title, const void* data) {
  if (!data || !IsTraceOn()) return;
  TraceState& state = State();
  const DWORD word = state.word.load();
  bool listed = false;
  {
    // Held only for this look at the list, because TraceWriteLine may take the same lock below.
    std::lock_guard guard(state.lock);
    listed = !state.ids.empty();
  }
  if ((word & kTraceDumps) == 0 && !listed) return;
  // With the word 0x10011 the selector is 0x10000, so only kTraceEnablePdevDump events pass; with
  // 0x11 every event does.
  const DWORD selectors = word & kTraceDumpSelectors;
  if (selectors != 0 && (selectors & eventBit) == 0) return;
  if (title) TraceWriteLine(title);
  const std::u16string rule(kRuleLength, u'-');
  TraceWriteLine(rule);
  TraceWriteLine(rule);
}

int TraceWriteLine(std::u16string_view text) {
  TraceState& state = State();
  // The debugger path needs neither the lock nor the ANSI cut and still works after the file has
  // been silenced.
  if (state.word.load() & kTraceToDebugger) {
    OutputDebugStringW((std::u16string(text) + u"\n").c_str());
    return 1;
  }
  const std::string bytes = AnsiLine(text);
  std::lock_guard guard(state.lock);
  if (state.silenced) return 0;
  if (AppendToTraceFile(state, bytes)) return 1;
  state.silenced = true;
  return 0;
}

DWORD GetTraceWord() { return State().word.load(); }

size_t GetTraceIdCount() {
  TraceState& state = State();
  std::lock_guard guard(state.lock);
  return state.ids.size();
}

void ForgetRenderTraceForTest() {
  TraceState& state = State();
  std::lock_guard guard(state.lock);
  state.word = 0;
  state.loaded = false;
  state.ids.clear();
  state.filePath.clear();
  state.silenced = false;
}

}  // namespace Qvpf
