// The process's command line as Windows hands it over.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <win/winbase.h>

#include "base/machine_settings.h"
#include "files/path_map.h"
#include "text/utf.h"

namespace {

// Quotes an argument so that CommandLineToArgvW reads it back unchanged:
// backslashes count only before a quote, so those are doubled there and at
// the closing quote. An empty argument is quoted too, or it would vanish.
std::u16string QuoteArgument(std::u16string_view arg) {
  if (!arg.empty() && arg.find_first_of(u" \t\"") == std::u16string_view::npos) return std::u16string(arg);
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
    out.push_back(c);
    backslashes = 0;
  }
  out.append(2 * backslashes, u'\\');
  out.push_back(u'"');
  return out;
}

// The first argument is read up to the closing quote without escapes, so the
// program path needs quotes only around a blank.
std::u16string QuoteProgram(const std::u16string& path) {
  return path.find_first_of(u" \t") == std::u16string::npos ? path : u"\"" + path + u"\"";
}

std::u16string MachineCommandLine() {
  std::error_code ignored;
  std::u16string line =
      QuoteProgram(qvplat::ToWindowsPath(std::filesystem::read_symlink("/proc/self/exe", ignored).string()));
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The arguments follow the program's own name, each ended by a NUL.
  size_t start = raw.find('\0');
  while (start != std::string::npos && start + 1 < raw.size()) {
    const size_t end = raw.find('\0', start + 1);
    const std::string_view arg(raw.data() + start + 1, (end == std::string::npos ? raw.size() : end) - start - 1);
    line += u" " + QuoteArgument(qvplat::Utf8ToUtf16(arg));
    start = end;
  }
  return line;
}

// Every text handed out stays in place, as the process's own command line does
// on Windows, even after a test sets another one.
LPWSTR KeepText(std::u16string text) {
  static std::mutex lock;
  static std::set<std::u16string> texts;
  std::lock_guard<std::mutex> guard(lock);
  return const_cast<LPWSTR>(texts.insert(std::move(text)).first->c_str());
}

}  // namespace

LPWSTR GetCommandLineW() {
  if (auto fixed = qvplat::CommandLine()) return KeepText(std::move(*fixed));
  static const std::u16string machine = MachineCommandLine();
  return KeepText(machine);
}
