// The fake secure-marking module (tests/framework/jobcontrol/fake_modules)
// installed as its installer would: the file, the registry value naming it
// and the drivers it serves.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/jobcontrol/fake_module_support.h"
#include "framework/jobcontrol/slw_module.h"

namespace qvtest {

inline constexpr char16_t kFakeSlwModulePath[] = u"C:\\Sealwise\\qvslwif.dll";

// A text value under HKEY_LOCAL_MACHINE, the key made when missing.
inline bool SetMachineText(const std::u16string& key_path, const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS set = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

// The module's "PRINTERS" value of that name.
inline bool RegisterSlwDrivers(const char16_t* name, const std::u16string& data) {
  return SetMachineText(std::u16string(Qvpf::kSlwInstallKey) + u"\\PRINTERS", name, data);
}

// The built module installed and named; `driver` registered under "TYPE_1"
// unless empty.
inline bool InstallFakeSlwModule(const char* built, const std::u16string& driver = {}) {
  if (!jobcontrol_test::InstallFakeModule(built, kFakeSlwModulePath) ||
      !SetMachineText(Qvpf::kSlwInstallKey, u"DRVIFInstallPath", kFakeSlwModulePath))
    return false;
  return driver.empty() || RegisterSlwDrivers(u"TYPE_1", u"\"" + driver + u"\"");
}

}  // namespace qvtest
