// The device-configuration module ("*DriverADCDLL:").
#include "framework/jobcontrol/adc_module.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/companion_module.h"

namespace Qvpf {

namespace {

// Forwards device calls to a separately loaded module whose path is set once per process. Each
// call loads the module, looks up the entry by name and releases the module afterwards. Opening a
// device is different: its module object is stored under the device handle, so the code behind an
// open device stays loaded until it is closed. One lock guards the path and the table of devices,
// and it is not held while the module is loaded or its entries run. The path has to be set before
// the first call.
constexpr size_t kMaxPathCharacters = 259;
// Returned in place of the module's own result when the entry cannot be found.
constexpr DWORD kMissingResult = 1;

struct AdcBinding {
  std::mutex lock;
  bool path_set = false;
  std::string path;
  std::u16string wide_path;
  // The module kept loaded for each open device handle.
  std::map<AdcDevice, CCompanionModule> open_devices;
};

// The binding lives as long as the module that holds it: a device still
// open when the plug-in is unloaded gives its module back then.
AdcBinding& Binding() {
  static AdcBinding binding;
  return binding;
}

bool IsModulePath(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'\\');
  return slash != std::u16string::npos && IsAbsoluteFolder(path.substr(0, slash + 1)) &&
         IsBareFileName(path.substr(slash + 1));
}

CCompanionModule LoadModule() {
  AdcBinding& binding = Binding();
  std::u16string path;
  {
    std::lock_guard<std::mutex> guard(binding.lock);
    // Copied under the lock and used after it is released, because loading a module runs that
    // module's start-up code.
    path = binding.wide_path;
  }
  return CCompanionModule(path);
}

template <typename Proc, typename... Args>
DWORD CallEntry(const char* entry_name, Args... args) {
  // This local object keeps the module loaded until the entry has returned. Proc must match the
  // exported function exactly, as a lookup by name checks no types.
  const CCompanionModule module = LoadModule();
  const auto entry = module.Entry<Proc>(entry_name);
  return entry ? entry(args...) : kMissingResult;
}

}  // namespace

bool SetAdcModulePath(const char* path) {
  if (!path) return false;
  const std::string kept(path, strnlen(path, kMaxPathCharacters));
  AdcBinding& binding = Binding();
  std::lock_guard<std::mutex> guard(binding.lock);
  // The first accepted path stays. Setting the same text again succeeds, while a different one,
  // even in letter case only, gives false.
  if (binding.path_set) return kept == binding.path;
  const std::u16string wide = AnsiToWide(kept);
  // Leaves the binding unset after a refused path, so a later call can still supply a valid one.
  if (!IsModulePath(wide)) return false;
  binding.path_set = true;
  binding.path = kept;
  binding.wide_path = wide;
  return true;
}

AdcDevice AdcOpenDevice(const char* address, const char* name, DWORD reserved) {
  CCompanionModule module = LoadModule();
  const auto entry = module.Entry<AdcDevice (*)(const char*, const char*, DWORD)>("QVZADC_OpenDevice");
  if (!entry) return nullptr;
  const AdcDevice device = entry(address, name, reserved);
  if (!device) return nullptr;
  AdcBinding& binding = Binding();
  std::lock_guard<std::mutex> guard(binding.lock);
  // Without this move the module would be released on return while the device is still open.
  binding.open_devices.insert_or_assign(device, std::move(module));
  return device;
}

DWORD AdcCloseDevice(AdcDevice device) {
  // Must run before the table entry is erased, so that the module holding the device's state is
  // still loaded during the close.
  const DWORD result = CallEntry<DWORD (*)(AdcDevice)>("QVZADC_CloseDevice", device);
  CCompanionModule kept;
  AdcBinding& binding = Binding();
  {
    std::lock_guard<std::mutex> guard(binding.lock);
    const auto found = binding.open_devices.find(device);
    // A handle that was not opened through AdcOpenDevice has no module to give back.
    if (found == binding.open_devices.end()) return result;
    kept = std::move(found->second);
    binding.open_devices.erase(found);
  }
  return result;  // the kept module is freed here, outside the lock
}

DWORD AdcSelectDevice(AdcDevice device, HWND owner, const char* port, const char* driver, const char* objectId) {
  return CallEntry<DWORD (*)(AdcDevice, HWND, const char*, const char*, const char*)>("QVZADC_SelectDevice", device,
                                                                                      owner, port, driver, objectId);
}

DWORD AdcSetAttribute(AdcDevice device, const char* name, const void* value) {
  return CallEntry<DWORD (*)(AdcDevice, const char*, const void*)>("QVZADC_SetAttribute", device, name, value);
}

// When the entry is missing, value is not written, so callers must check the result before using
// it; the other getters behave the same.
DWORD AdcGetValueBoolean(AdcDevice device, const char* name, WORD index, WORD* value) {
  return CallEntry<DWORD (*)(AdcDevice, const char*, WORD, WORD*)>("QVZADC_GetValueBoolean", device, name, index,
                                                                   value);
}

DWORD AdcGetValueInteger(AdcDevice device, const char* name, WORD index, LONG* value) {
  return CallEntry<DWORD (*)(AdcDevice, const char*, WORD, LONG*)>("QVZADC_GetValueInteger", device, name, index,
                                                                   value);
}

// The buffer and its size go to the module unchanged; nothing here terminates the text or clears
// it beforehand.
DWORD AdcGetValueString(AdcDevice device, const char* name, WORD index, char* text, DWORD size) {
  return CallEntry<DWORD (*)(AdcDevice, const char*, WORD, char*, DWORD)>("QVZADC_GetValueString", device, name, index,
                                                                          text, size);
}

DWORD AdcGetNumberOfInputTrayInfo(AdcDevice device, SHORT* count) {
  return CallEntry<DWORD (*)(AdcDevice, SHORT*)>("QVZADC_GetNumberOfInputTrayInfo", device, count);
}

DWORD AdcGetInputTrayInfo(AdcDevice device, WORD index, void* record, DWORD size) {
  return CallEntry<DWORD (*)(AdcDevice, WORD, void*, DWORD)>("QVZADC_GetInputTrayInfo", device, index, record, size);
}

}  // namespace Qvpf
