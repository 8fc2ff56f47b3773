// The lock is a file in the spooler's driver folder opened without sharing:
// the share modes hold across processes and go with a process that dies.
#include "host/machine/settings_lock.h"

#include <string>

#include <win/winspool.h>

namespace qvhost {

namespace {

constexpr char16_t kLockName[] = u"\\qvhost-settings.lock";
constexpr DWORD kRetryMilliseconds = 5;
constexpr DWORD kWaitMilliseconds = 60'000;  // a writer stores in well under a second

std::u16string LockPath(DWORD& error) {
  WCHAR folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed)) {
    error = GetLastError();
    return {};
  }
  return std::u16string(folder) + kLockName;
}

}  // namespace

bool SettingsLock::Take(DWORD& error) {
  const std::u16string path = LockPath(error);
  if (path.empty()) return false;
  for (DWORD waited = 0;; waited += kRetryMilliseconds) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_.reset(file);
      return true;
    }
    error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION || waited >= kWaitMilliseconds) return false;
    Sleep(kRetryMilliseconds);
  }
}

}  // namespace qvhost
