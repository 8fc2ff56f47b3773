// The printer module.
#include "framework/base/printer_module.h"

#include <mutex>

namespace Qvpf {

namespace {

constexpr UINT kModuleNameString = 2;
constexpr int kModuleNameLength = 255;

// The lock guards the other fields. A set entry implies a set module, but a module may stand
// without an entry after a failed lookup, until the next load attempt frees it.
struct PrinterModule {
  std::mutex lock;
  HMODULE string_module = nullptr;
  std::u16string folder_prefix;
  HMODULE module = nullptr;
  FARPROC entry = nullptr;
};

PrinterModule& PrinterModuleState() {
  // Never deleted, so the mutex stays valid for calls made during process shutdown.
  static PrinterModule* state = new PrinterModule;  // kept until the process ends, as the module is
  return *state;
}

std::u16string ReadModuleName(HMODULE string_module) {
  WCHAR name[kModuleNameLength + 1] = {};
  // The count includes the closing NUL, so at most 255 characters of name come back.
  const int length = LoadStringW(string_module, kModuleNameString, name, kModuleNameLength + 1);
  return length > 0 ? std::u16string(name, length) : std::u16string();
}

void Unload(PrinterModule& state) {
  if (state.module) FreeLibrary(state.module);
  state.module = nullptr;
  state.entry = nullptr;
}

}  // namespace

bool IsAbsoluteFolder(const std::u16string& folder) {
  if (folder.size() < 3 || folder[1] != u':' || folder[2] != u'\\') return false;
  const char16_t drive = folder[0];
  if (!((drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z'))) return false;
  return folder.find(u"\\..\\") == std::u16string::npos && folder.find(u'/') == std::u16string::npos;
}

bool IsBareFileName(const std::u16string& name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"\\/:") == std::u16string::npos;
}

void SetPrinterModuleSource(HMODULE string_module, const std::u16string& driver_folder) {
  PrinterModule& state = PrinterModuleState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.string_module = string_module;
  state.folder_prefix = driver_folder;
  // The added backslash also lets IsAbsoluteFolder catch a final parent step: "C:\a\.." becomes
  // "C:\a\..\", which contains "\..\". A source set after a successful load does not replace the
  // loaded module.
  if (!state.folder_prefix.empty() && state.folder_prefix.back() != u'\\') state.folder_prefix += u'\\';
}

std::u16string BuildPrinterModulePath(const std::u16string& name) {
  PrinterModule& state = PrinterModuleState();
  std::u16string prefix;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    prefix = state.folder_prefix;
  }
  if (!IsAbsoluteFolder(prefix) || !IsBareFileName(name)) return std::u16string();
  std::u16string path = prefix + name + u".kpl";
  // Strictly less, because the closing NUL needs a place too: with MAX_PATH at 260, 259 characters
  // still pass.
  return path.size() < MAX_PATH ? path : std::u16string();
}

// Only a module in the driver's own folder is loaded, never one found
// through a search order.
bool LoadPrinterDll() {
  PrinterModule& state = PrinterModuleState();
  HMODULE string_module = nullptr;
  {
    // Released before BuildPrinterModulePath, which takes the same non-recursive mutex and would
    // deadlock.
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.module && state.entry) return true;
    string_module = state.string_module;
  }
  const std::u16string name = ReadModuleName(string_module);
  if (name.empty()) return false;
  const std::u16string path = BuildPrinterModulePath(name);
  std::lock_guard<std::mutex> guard(state.lock);
  // Another thread may have finished the load while the lock was free.
  if (state.module && state.entry) return true;
  // Drops a module left by an attempt that found no entry; overwriting its handle would leak that
  // reference.
  Unload(state);
  if (path.empty()) return false;
  state.module = LoadLibraryW(path.c_str());
  if (!state.module) return false;
  state.entry = GetProcAddress(state.module, "OupmFunction");
  return state.entry != nullptr;
}

HMODULE GetPrinterDllModule() {
  PrinterModule& state = PrinterModuleState();
  std::lock_guard<std::mutex> guard(state.lock);
  // Tests the entry, since a module lacking it may still be loaded.
  return state.entry ? state.module : nullptr;
}

}  // namespace Qvpf
