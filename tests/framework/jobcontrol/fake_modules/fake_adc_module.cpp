// A device-configuration module whose device handles live in the module:
// a call with a handle it did not open (as after being unloaded and loaded
// again) answers 99. Every call is recorded.
#include <cstdint>
#include <cstring>

#include "fake_call_log.h"

using DWORD = unsigned int;
using WORD = unsigned short;
// The window handle as the driver's binding declares it, so that the call
// goes through a pointer of the entry's own type.
struct HWND__;
using HWND = HWND__*;

namespace {

constexpr DWORD kUnknownDevice = 99;
int g_open_devices[8];  // 1 where the device of that number is open
int g_next_device = 1;

__attribute__((constructor)) void Loaded() { fake_module::Log("load"); }
__attribute__((destructor)) void Unloaded() { fake_module::Log("unload"); }

bool IsOpen(void* device) {
  const auto number = reinterpret_cast<std::uintptr_t>(device);
  return number > 0 && number < 8 && g_open_devices[number];
}

}  // namespace

extern "C" {

void* QVZADC_OpenDevice(const char* address, const char* name, DWORD reserved) {
  fake_module::Logf("OpenDevice %s %s %u", address, name, reserved);
  if (std::strcmp(address, "unreachable") == 0 || g_next_device >= 8) return nullptr;
  g_open_devices[g_next_device] = 1;
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(g_next_device++));
}

DWORD QVZADC_CloseDevice(void* device) {
  fake_module::Logf("CloseDevice %d", static_cast<int>(reinterpret_cast<std::uintptr_t>(device)));
  if (!IsOpen(device)) return kUnknownDevice;
  g_open_devices[reinterpret_cast<std::uintptr_t>(device)] = 0;
  return 0;
}

DWORD QVZADC_SetAttribute(void* device, const char* name, const void* value) {
  fake_module::Logf("SetAttribute %s %s", name, static_cast<const char*>(value));
  return IsOpen(device) ? 0 : kUnknownDevice;
}

DWORD QVZADC_SelectDevice(void* device, HWND owner, const char* port, const char* driver, const char* object_id) {
  fake_module::Logf("SelectDevice %p %s %s %s", owner, port, driver, object_id);
  return IsOpen(device) ? 8 : kUnknownDevice;
}

DWORD QVZADC_GetValueInteger(void* device, const char* name, WORD index, int* value) {
  fake_module::Logf("GetValueInteger %s %u", name, index);
  if (!IsOpen(device)) return kUnknownDevice;
  *value = 512 + index;
  return 0;
}

DWORD QVZADC_GetValueString(void* device, const char* name, WORD index, char* text, DWORD size) {
  fake_module::Logf("GetValueString %s %u %u", name, index, size);
  if (!IsOpen(device)) return kUnknownDevice;
  std::snprintf(text, size, "Finisher %u", index);
  return 0;
}
}
