// The fake outside modules (tests/framework/jobcontrol/fake_modules)
// installed as their installers would: the secure-marking module's file,
// the registry value naming it and the drivers it serves; the
// document-monitor client's module and the registry key naming it.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/jobcontrol/fake_module_support.h"
#include "framework/jobcontrol/jobscope_client.h"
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

// The client's module and the file its key names as the installed client.
inline bool InstallFakeJobscopeClient(const char* built) {
  constexpr char16_t kModule[] = u"C:\\Jobscope\\vjmapi.dll";
  constexpr char16_t kInstalled[] = u"C:\\Jobscope\\jobscope.exe";
  if (!jobcontrol_test::InstallFakeModule(built, kModule)) return false;
  const HANDLE file = CreateFileW(kInstalled, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Qvpf::kJobscopeClientKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::u16string installed = kInstalled;
  const std::u16string module = kModule;
  const auto set = [&](const char16_t* name, const std::u16string& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
  };
  const bool named = set(nullptr, installed) && set(u"VjmApi", module);
  RegCloseKey(key);
  return named;
}

}  // namespace qvtest
