// Companion modules: code modules outside this package that the device
// description names by file name ("*DFaxDLL:", "*DHDLL:", "*DriverADCDLL:").
// One is loaded only from the driver's own folder, by its absolute path, and
// only when the description names one bare file name, so neither the
// description nor a search path can make the driver run a module from
// anywhere else.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// The folder of the driver's installed files, with its trailing backslash;
// empty when the spooler cannot tell it or it is not an absolute path.
std::u16string GetDriverFolder(HANDLE printer);

// The driver folder of the manager's printer joined with the description's
// text value of `keyword`; empty when the value cannot be read or is not a
// bare file name (a separator, a drive or "..").
std::u16string BuildCompanionModulePath(IDeviceModelMgr& manager, const char* keyword);

// A loaded companion module, freed when the object ends.
class CCompanionModule {
 public:
  CCompanionModule() = default;
  // Loads the module at `path` (LOAD_WITH_ALTERED_SEARCH_PATH); stays
  // unloaded for an empty or relative path or a module that does not load.
  explicit CCompanionModule(const std::u16string& path);
  ~CCompanionModule();
  CCompanionModule(CCompanionModule&& other) noexcept;
  CCompanionModule& operator=(CCompanionModule&& other) noexcept;
  CCompanionModule(const CCompanionModule&) = delete;
  CCompanionModule& operator=(const CCompanionModule&) = delete;

  bool IsLoaded() const { return m_hModule != nullptr; }
  HMODULE Get() const { return m_hModule; }

  // The entry of that name as a function of type F; null when unloaded or
  // missing.
  template <typename F>
  F Entry(const char* name) const {
    return m_hModule ? reinterpret_cast<F>(GetProcAddress(m_hModule, name)) : nullptr;
  }

 private:
  HMODULE m_hModule = nullptr;
};

}  // namespace Qvpf
