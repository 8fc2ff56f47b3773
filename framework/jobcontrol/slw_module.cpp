// The secure-marking module.
#include "framework/jobcontrol/slw_module.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <win/winuser.h>

#include "framework/base/file_query.h"
#include "framework/base/printer_module.h"
#include "framework/base/scoped_reg_key.h"
#include "framework/base/text_convert.h"

namespace Qvpf {

namespace {

using LoadLibraryExAEntry = HMODULE(WINAPI*)(LPCSTR, HANDLE, DWORD);
using FreeLibraryEntry = BOOL(WINAPI*)(HMODULE);
using GetProcAddressEntry = FARPROC(WINAPI*)(HMODULE, LPCSTR);

// Finds the marking module through the registry, loads it and forwards requests to its entries,
// looked up by name. SlwCreateHandle comes first: it loads the module, notes it in the
// process-wide binding and asks for a context. The wrappers below then reach their entries through
// CallEntry and GetSlwEntry, which read that binding. SlwReleaseHandle ends the sequence by giving
// one load back. The lock covers the binding only and is not held while an entry of the module
// runs.
constexpr DWORD kInstallPathBytes = 256;
constexpr char16_t kPrintersKey[] = u"PRINTERS";
constexpr char16_t kWarningCaption[] = u"警告";
constexpr char16_t kWarningText[] = u"予期しないエラーが発生しました。\n[隠し印刷の設定]の変更は破棄されます。";

// The process-wide binding: the loader entries of the base module, set up
// once, and the module the last context loaded.
struct SlwBinding {
  // Not recursive: a caller that holds it must not call GetSlwEntry or CallEntry, which take it
  // themselves.
  std::mutex lock;
  // Set last, once all three entries are found, so non-null means that the loader is ready.
  HMODULE kernel32 = nullptr;
  LoadLibraryExAEntry loadLibrary = nullptr;
  FreeLibraryEntry freeLibrary = nullptr;
  GetProcAddressEntry getProcAddress = nullptr;
  HMODULE module = nullptr;
  // Loads not yet freed; the module is forgotten with the last.
  LONG loads = 0;
};

// Under the lock.
void FreeOneLoad(SlwBinding& binding) {
  // With two contexts open the count is 2: the first release leaves 1 and keeps the module, the
  // second reaches 0 and clears the pointer. The test keeps the count from going below zero.
  if (!binding.module || binding.loads == 0) return;
  binding.freeLibrary(binding.module);
  if (--binding.loads == 0) binding.module = nullptr;
}

SlwBinding& Binding() {
  // Built on the first call; the language makes that initialization safe between threads.
  static SlwBinding binding;
  return binding;
}

// Under the lock.
bool SetUpLoader(SlwBinding& binding) {
  if (binding.kernel32) return true;
  // GetModuleHandleA adds no reference, so nothing has to be freed for this handle.
  const HMODULE kernel32 = GetModuleHandleA("KERNEL32");
  if (!kernel32) return false;
  binding.loadLibrary = reinterpret_cast<LoadLibraryExAEntry>(GetProcAddress(kernel32, "LoadLibraryExA"));
  binding.freeLibrary = reinterpret_cast<FreeLibraryEntry>(GetProcAddress(kernel32, "FreeLibrary"));
  binding.getProcAddress = reinterpret_cast<GetProcAddressEntry>(GetProcAddress(kernel32, "GetProcAddress"));
  if (binding.loadLibrary && binding.freeLibrary && binding.getProcAddress) {
    binding.kernel32 = kernel32;
    return true;
  }
  // A partial set is cleared, so that GetSlwEntry finds no lookup function and the next context
  // tries the set-up again.
  binding.loadLibrary = nullptr;
  binding.freeLibrary = nullptr;
  binding.getProcAddress = nullptr;
  return false;
}

// The module's path as the installer stored it, of whatever value type.
std::u16string ReadInstallPath() {
  ScopedRegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kSlwInstallKey, KEY_READ)) return {};
  // The 256 bytes offered hold 128 UTF-16 units and the buffer has 129, so the last stays zero
  // even when the stored data has no terminator. Longer data makes the query fail, which gives an
  // empty path.
  std::u16string buffer(kInstallPathBytes / sizeof(char16_t) + 1, u'\0');
  DWORD size = kInstallPathBytes;
  if (RegQueryValueExW(key.get(), u"DRVIFInstallPath", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                       &size) != ERROR_SUCCESS)
    return {};
  return buffer.substr(0, buffer.find(u'\0'));
}

// A digit in the sixth place of a name that holds "TYPE_".
bool IsTypeValueName(const std::u16string& name) {
  // In "TYPE_1" the digit is at index 5. The size test comes before the index, so a bare "TYPE_"
  // is refused without reading past its end.
  return name.find(u"TYPE_") != std::u16string::npos && name.size() > 5 && name[5] >= u'0' && name[5] <= u'9';
}

// The first occurrence of the name stands between double quotation marks.
bool ListsDriverQuoted(const std::string& data, const std::string& name) {
  // The quotation marks keep a short name from matching the start of a longer one: for Foo in "Foo
  // Plus", quoted, the name is found at 1 and index 4 holds a space, so the answer is false.
  const size_t at = data.find(name);
  if (at == std::string::npos || at == 0 || data[at - 1] != '"') return false;
  const size_t after = at + name.size();
  return after < data.size() && data[after] == '"';
}

// A value's data as narrow text: texts are converted, other types taken as
// their bytes.
std::string DataText(DWORD type, const std::vector<BYTE>& data, DWORD size) {
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // The length comes from the byte count, not from a terminator, so the strings after the first
    // in a REG_MULTI_SZ are copied too. An odd last byte is dropped.
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
    return WideToAnsi(text);
  }
  return std::string(reinterpret_cast<const char*>(data.data()), size);
}

void ShowWarning(HWND owner) {
  if (owner) MessageBoxW(owner, kWarningText, kWarningCaption, MB_OK | MB_ICONWARNING);
}

// The entry's result, or `missing` when the module lacks it.
template <typename R, typename... Args>
R CallEntry(const char* name, R missing, Args... args) {
  using Entry = R(WINAPI*)(Args...);
  // The signature is built from the argument types at the call. Changing a parameter type in a
  // wrapper changes how the module is called, and the compiler cannot notice a mismatch.
  const auto entry = reinterpret_cast<Entry>(GetSlwEntry(name));
  return entry ? entry(args...) : missing;
}

}  // namespace

// Loads nothing. True does not promise a context, since SlwCreateHandle also demands an absolute
// path of a regular file.
bool IsSlwInstalled() {
  const std::u16string path = ReadInstallPath();
  if (path.empty()) return false;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool IsSlwRegisteredForPrinter(const char* driverName) {
  if (!driverName) return false;
  ScopedRegKey key;
  if (!key.Open(HKEY_LOCAL_MACHINE, std::u16string(kSlwInstallKey) + u"\\" + kPrintersKey, KEY_READ)) return false;
  DWORD values = 0;
  DWORD longestName = 0;
  DWORD longestData = 0;
  if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &longestName,
                       &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  // The longest name is reported without its terminator, while the enumeration needs room for it.
  std::u16string name(longestName + 1, u'\0');
  std::vector<BYTE> data(longestData + sizeof(char16_t));
  for (DWORD index = 0; index < values; ++index) {
    // The call overwrites both sizes with the lengths it found, so they are set back to the full
    // capacity for each value.
    DWORD nameChars = longestName + 1;
    DWORD type = REG_NONE;
    DWORD size = static_cast<DWORD>(data.size());
    // Also ends here when a value has outgrown the buffers since the query; the printer then
    // counts as not registered.
    if (RegEnumValueW(key.get(), index, name.data(), &nameChars, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
      return false;
    // Cut to the reported length, because the buffer may still hold the tail of a longer earlier
    // name.
    if (IsTypeValueName(name.substr(0, nameChars)) && ListsDriverQuoted(DataText(type, data, size), driverName))
      return true;
  }
  return false;
}

SlwHandle SlwCreateHandle(const char* printer, const char* driver, const char* pdl, LONG number) {
  const std::u16string path = ReadInstallPath();
  // Only an absolute path of a file: never a search path, a folder or a link.
  if (path.empty() || !IsAbsoluteFolder(path) || !IsRegularFile(path)) return nullptr;
  const std::string ansiPath = WideToAnsi(path);
  SlwBinding& binding = Binding();
  {
    // The block ends before the entry is called, because CallEntry takes the same lock through
    // GetSlwEntry.
    const std::lock_guard guard(binding.lock);
    if (!SetUpLoader(binding)) return nullptr;
    // With this flag the module's own dependencies are searched from its folder instead of the
    // application's.
    const HMODULE module = binding.loadLibrary(ansiPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return nullptr;
    binding.module = module;
    // Loading a module that is already loaded only raises its system reference count, so every
    // successful load is counted and needs its own free.
    ++binding.loads;
  }
  // The reference taken above keeps the module loaded through the call.
  const SlwHandle handle = CallEntry<SlwHandle>("QVSLW_CreateHandle", nullptr, printer, driver, pdl, number);
  if (handle) return handle;
  const std::lock_guard guard(binding.lock);
  // Without a context the caller has nothing to release, so the load is undone here.
  FreeOneLoad(binding);
  return nullptr;
}

LONG SlwReleaseHandle(SlwHandle handle) {
  // The entry must run before the load is given back, since its code lies in the module. The load
  // is given back whatever the entry answers, so call this once for each context.
  const LONG result = CallEntry<LONG>("QVSLW_ReleaseHandle", 0, handle);
  SlwBinding& binding = Binding();
  const std::lock_guard guard(binding.lock);
  FreeOneLoad(binding);
  return result;
}

LONG SlwDisplayUI(SlwHandle handle, HWND owner, BYTE* buffer, DWORD size, LONG* enabled) {
  const LONG result = CallEntry<LONG>("QVSLW_DisplayUI", -1, handle, owner, buffer, size, enabled);
  if (result == -1) ShowWarning(owner);
  return result;
}

LONG SlwGetSizeOfSettings(SlwHandle handle) { return CallEntry<LONG>("QVSLW_GetSizeOfSettings", -1, handle); }

// A missing entry answers 0 here because non-zero means accepted; the size and count calls use -1,
// as 0 could be a real count.
LONG SlwSetSettings(SlwHandle handle, const BYTE* block, DWORD size, const BYTE* second, DWORD secondSize) {
  return CallEntry<LONG>("QVSLW_SetSLWSettings", 0, handle, block, size, second, secondSize);
}

LONG SlwCheckConflict(SlwHandle handle, SlwIdRecord* records, const BYTE* block, DWORD size, HWND owner) {
  const LONG result = CallEntry<LONG>("QVSLW_CheckConflict", -1, handle, records, block, size, owner);
  if (result == -1) ShowWarning(owner);
  return result;
}

LONG SlwGetNumOfIDs(SlwHandle handle) { return CallEntry<LONG>("QVSLW_GetNumOfIDs", -1, handle); }

LONG SlwGetIDList(SlwHandle handle, SlwIdRecord* records) {
  return CallEntry<LONG>("QVSLW_GetIDList", 0, handle, records);
}

LONG SlwSetDriverSettings(SlwHandle handle, SlwIdRecord* records) {
  return CallEntry<LONG>("QVSLW_SetDriverSettings", 0, handle, records);
}

LONG SlwGetNumOfOutputs(SlwHandle handle) { return CallEntry<LONG>("QVSLW_GetNumOfOutputs", -1, handle); }

FARPROC GetSlwEntry(const char* name) {
  SlwBinding& binding = Binding();
  const std::lock_guard guard(binding.lock);
  return binding.module && binding.getProcAddress ? binding.getProcAddress(binding.module, name) : nullptr;
}

}  // namespace Qvpf
