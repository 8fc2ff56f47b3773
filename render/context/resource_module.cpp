// The resource-string module: its name from the printer's data or the
// description, its uses counted across the render contexts.
#include "render/context/resource_module.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "framework/base/printer_data.h"
#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/description/resource_handler.h"
#include "render/context/oem_pdev.h"
#include "render/context/plugin_module.h"

namespace Qvpf {

namespace {

// Shares one resource-string module among the render contexts, counts its uses and reads texts
// from it. The module's name is sought in the printer's data and then in the description, and a
// name found the second way is written back. One mutex guards the handle and the count, which
// change together in LoadResourceDllFor and ReleaseResourceDll. Text readers only copy the handle
// under that lock, so the caller must hold a use while they read.
constexpr UINT kCustomFormString = 26102;
constexpr UINT kLanguageNumberString = 8308;
constexpr int kMaxCustomPrefix = 32;
constexpr char16_t kResourceStringValue[] = u"ResourseStringdll";

struct ResourceState {
  std::mutex lock;
  HMODULE module = nullptr;
  DWORD uses = 0;
};

ResourceState& Resources() {
  static ResourceState state;
  return state;
}

std::u16string ResourceString(UINT id, int limit) {
  const HMODULE module = GetResourceModule();
  if (!module) return {};
  // LoadStringW counts the terminator in its buffer size, hence one place more than the limit.
  std::u16string text(static_cast<size_t>(limit) + 1, u'\0');
  const int length = LoadStringW(module, id, text.data(), limit + 1);
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

}  // namespace

std::u16string GetResourceStringModuleName(HANDLE printer, CDeviceDescription_PlugIn* description) {
  std::u16string name;
  if (GetPrinterDataString(printer, u"", kResourceStringValue, name) && !name.empty()) return name;
  std::u16string modules;
  if (!description || !LookupDefaultResourceDll(description, "String", modules)) return {};
  // "a.dll,b.dll" gives "b.dll"; without a comma the name stays empty and nothing is written back.
  const size_t comma = modules.find(u',');
  name = comma == std::u16string::npos ? std::u16string() : modules.substr(comma + 1);
  if (!name.empty()) SetPrinterDataString(printer, u"", kResourceStringValue, name);
  return name;
}

void LoadResourceDllFor(HANDLE printer, CDeviceDescription_PlugIn* description) {
  ResourceState& state = Resources();
  std::lock_guard guard(state.lock);
  if (state.uses == 0 && !state.module) {
    WCHAR folder[MAX_PATH] = {};
    const std::u16string name = GetResourceStringModuleName(printer, description);
    if (IsBareFileName(name) && GetDriverDirectory(folder, MAX_PATH)) {
      const std::u16string path = folder + name;
      if (path.size() < MAX_PATH)
        state.module =
            LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
    }
  }
  // A failed load counts no use, so the next context tries again.
  if (state.module) ++state.uses;
}

HMODULE GetResourceModule() {
  ResourceState& state = Resources();
  std::lock_guard guard(state.lock);
  return state.module;
}

void ReleaseResourceDll() {
  ResourceState& state = Resources();
  std::lock_guard guard(state.lock);
  if (state.uses == 0) return;
  // The last use frees the module while the lock is held, so no other context can count a use of a
  // handle that is going away.
  if (state.uses == 1 && state.module) {
    FreeLibrary(state.module);
    state.module = nullptr;
  }
  --state.uses;
}

int MakeCustomFormName(WORD index, LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::u16string name = ResourceString(kCustomFormString, kMaxCustomPrefix);
  if (name.empty()) name = u"Custom";
  // The sum is made in int, so index 65535 gives 65536 and does not wrap to 0.
  name += Utf8ToWide(std::to_string(index + 1));
  // One place is kept for the terminator: "Custom1" in a buffer of 4 becomes "Cus".
  const size_t count = std::min<size_t>(name.size(), size - 1);
  std::copy_n(name.begin(), count, buffer);
  buffer[count] = 0;
  return 1;
}

int LoadLanguageNumber(DWORD* number) {
  if (!number) return 0;
  // Four digits at most keep the sum below far from overflow; any other character fails the whole
  // text.
  const std::u16string text = ResourceString(kLanguageNumberString, 4);
  if (text.empty()) return 0;
  DWORD value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
  }
  *number = value;
  return 1;
}

void LoadResourceDll(COemPDEVUni* pdev) {
  if (pdev) LoadResourceDllFor(pdev->printer, pdev->description);
}

}  // namespace Qvpf
