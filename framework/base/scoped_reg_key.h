// An open registry key that closes itself, for the per-user registry code:
// every operation opens its key, works and closes it before returning.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class ScopedRegKey {
 public:
  // Each object opens one key once.
  ScopedRegKey() = default;
  ~ScopedRegKey() {
    if (m_hKey) RegCloseKey(m_hKey);
  }
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;

  // Opens an existing key; true when it opened.
  bool Open(HKEY parent, const std::u16string& path, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return false;
    m_hKey = key;
    return true;
  }
  // Opens the key, creating it and any missing parents.
  bool Create(HKEY parent, const std::u16string& path, REGSAM access) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return false;
    m_hKey = key;
    return true;
  }

  HKEY get() const { return m_hKey; }

 private:
  HKEY m_hKey = nullptr;
};

}  // namespace Qvpf
