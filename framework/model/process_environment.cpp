// Questions about the process and the machine that the job-information file and
// the job texts need.
#include "framework/model/process_environment.h"

#include <cstring>
#include <memory>
#include <string_view>

#include <win/shellapi.h>

#include "framework/base/local_memory.h"

namespace Qvpf {

namespace {

// Answers questions about the running process and the machine from environment variables, the
// command line and the registry. The functions keep no state between calls and write their output
// only on success; the print host test builds on the process file name.
constexpr DWORD kExpandChars = 260;
constexpr DWORD kUserNameBytes = 256;
constexpr char16_t kWinlogonKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

// ASCII letters only, as the host's name is compared.
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

bool ExpandFirstUserVariable(std::u16string& folder) {
  for (const char16_t* candidate : {u"%TMP%\\", u"%TEMP%\\", u"%windir%\\"}) {
    WCHAR expanded[kExpandChars] = {};
    if (!ExpandEnvironmentStringsForUserW(nullptr, candidate, expanded, kExpandChars)) continue;
    // Expansion leaves an undefined variable in place, so an unchanged string means there is no
    // such variable. A result that does expand keeps its trailing backslash.
    if (std::u16string(expanded) == candidate) continue;
    folder = expanded;
    return true;
  }
  return false;
}

bool GetProcessFileName(std::u16string& name) {
  const LPCWSTR command_line = GetCommandLineW();
  if (!command_line) return false;
  int count = 0;
  // The argument array and its strings are one allocation, so a single release frees both, and the
  // name has to be copied out before `args` goes.
  const std::unique_ptr<LPWSTR[], LocalFreer> args(CommandLineToArgvW(command_line, &count));
  if (!args || count < 1) return false;
  const std::u16string_view first = args[0];
  const size_t slash = first.rfind(u'\\');
  name = first.substr(slash == std::u16string_view::npos ? 0 : slash + 1);
  return true;
}

bool IsPrintHostProcess() {
  std::u16string name;
  if (!GetProcessFileName(name)) return false;
  return EqualsAsciiNoCase(name, u"splwow64") || EqualsAsciiNoCase(name, u"splwow64.exe");
}

bool GetDefaultUserName(std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWinlogonKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  BYTE data[kUserNameBytes] = {};
  DWORD size = kUserNameBytes;
  const LSTATUS rc = RegQueryValueExW(key, u"DefaultUserName", nullptr, nullptr, data, &size);
  // Closed before the result is judged, so the failure return below does not leak the key.
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || size == 0 || size > kUserNameBytes) return false;
  // `size` counts bytes. Registry strings need not end in a null, so the text is built from the
  // count and then cut at the first null, if there is one.
  std::u16string text(size / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
  name = text.substr(0, text.find(u'\0'));
  return true;
}

}  // namespace Qvpf
