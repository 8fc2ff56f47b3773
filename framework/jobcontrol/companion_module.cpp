// Companion modules.
#include "framework/jobcontrol/companion_module.h"

#include <utility>

#include "framework/base/driver_info.h"
#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/model/device_model_mgr.h"

namespace Qvpf {

// Finds the driver's folder, joins it with a module name from the device description, and holds
// the module loaded from there. The folder is the driver's data file path cut after its last
// backslash. A failed step gives an empty path, which the constructor declines to load, so callers
// can pass the result straight on and test the object afterwards.
std::u16string GetDriverFolder(HANDLE printer) {
  const CDriverInfo3 info(printer);
  const DRIVER_INFO_3W* driver = info.GetBuffer();
  if (!driver) return std::u16string();
  const std::u16string_view units = info.UnitsFrom(driver->pDataFile);
  const std::u16string data_file(units.substr(0, units.find(u'\0')));
  const size_t slash = data_file.find_last_of(u'\\');
  if (slash == std::u16string::npos) return std::u16string();
  std::u16string folder = data_file.substr(0, slash + 1);
  return IsAbsoluteFolder(folder) ? folder : std::u16string();
}

std::u16string BuildCompanionModulePath(IDeviceModelMgr& manager, const char* keyword) {
  std::string value;
  if (FAILED(manager.GetGlobalAttributeText(keyword, value))) return std::u16string();
  const std::u16string name = Utf8ToWide(value);
  if (!IsBareFileName(name)) return std::u16string();
  const std::u16string folder = GetDriverFolder(manager.GetPrinter());
  return folder.empty() ? std::u16string() : folder + name;
}

CCompanionModule::CCompanionModule(const std::u16string& path) {
  // The length is tested before the characters are read. A drive path such as "C:\x.dll" passes; a
  // network path fails because its second character is a backslash.
  const bool absolute = path.size() > 3 && path[1] == u':' && path[2] == u'\\';
  if (absolute) m_hModule = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

CCompanionModule::~CCompanionModule() {
  if (m_hModule) FreeLibrary(m_hModule);
}

CCompanionModule::CCompanionModule(CCompanionModule&& other) noexcept
    : m_hModule(std::exchange(other.m_hModule, nullptr)) {}

CCompanionModule& CCompanionModule::operator=(CCompanionModule&& other) noexcept {
  if (this != &other) {
    if (m_hModule) FreeLibrary(m_hModule);
    // Emptying the source leaves one owner, so the module is freed once.
    m_hModule = std::exchange(other.m_hModule, nullptr);
  }
  return *this;
}

}  // namespace Qvpf
