#include "framework/model/com_class_available.h"

#include <win/objbase.h>

namespace Qvpf {

namespace {

// {F2A5AEC9-686E-4C95-BD6D-DD58DD40E3A7}
constexpr CLSID kAccountingClass = {0xF2A5AEC9, 0x686E, 0x4C95, {0xBD, 0x6D, 0xDD, 0x58, 0xDD, 0x40, 0xE3, 0xA7}};
// {F8CEAD2F-BF3E-4DA0-A961-297414CFCA4C}
constexpr IID kAccountingInterface = {0xF8CEAD2F, 0xBF3E, 0x4DA0, {0xA9, 0x61, 0x29, 0x74, 0x14, 0xCF, 0xCA, 0x4C}};

}  // namespace

bool IsComClassAvailable() {
  if (FAILED(CoInitialize(nullptr))) return false;
  void* object = nullptr;
  const bool available =
      SUCCEEDED(CoCreateInstance(kAccountingClass, nullptr, CLSCTX_INPROC_SERVER, kAccountingInterface, &object)) &&
      object;
  if (object) static_cast<IUnknown*>(object)->Release();
  CoUninitialize();
  return available;
}

}  // namespace Qvpf
