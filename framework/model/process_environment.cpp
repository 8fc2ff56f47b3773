#include "framework/model/process_environment.h"

#include <cstring>

namespace Qvpf {

namespace {

constexpr DWORD kExpandChars = 260;
constexpr DWORD kUserNameBytes = 256;
constexpr char16_t kWinlogonKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

}  // namespace

bool ExpandFirstUserVariable(std::u16string& folder) {
  for (const char16_t* candidate : {u"%TMP%\\", u"%TEMP%\\", u"%windir%\\"}) {
    WCHAR expanded[kExpandChars] = {};
    if (!ExpandEnvironmentStringsForUserW(nullptr, candidate, expanded, kExpandChars)) continue;
    if (std::u16string(expanded) == candidate) continue;
    folder = expanded;
    return true;
  }
  return false;
}

bool GetDefaultUserName(std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kWinlogonKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  BYTE data[kUserNameBytes] = {};
  DWORD size = kUserNameBytes;
  const LSTATUS rc = RegQueryValueExW(key, u"DefaultUserName", nullptr, nullptr, data, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || size == 0 || size > kUserNameBytes) return false;
  std::u16string text(size / sizeof(char16_t), u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
  name = text.substr(0, text.find(u'\0'));
  return true;
}

}  // namespace Qvpf
