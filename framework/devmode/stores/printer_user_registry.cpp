// What one user keeps for one printer in the user's registry.
#include "framework/devmode/stores/printer_user_registry.h"

#include <algorithm>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/handles.h"
#include "framework/base/printer_data.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/scoped_reg_key.h"
#include "framework/description/user_registry_root.h"

namespace Qvpf {

namespace {

// Turns a printer handle into a per-user registry path and reads, writes and cleans up values
// below it. The typed accessors pass a small lambda to one of two templates: the read path only
// builds the key path, while the write path also makes the printer key first. Making that key
// triggers a purge, which compares the root's sub-keys with the identities of the installed
// printers and deletes by the attributes recorded in each key. Nothing is cached between calls, so
// a path is built anew each time.
constexpr char16_t kDontShowAgainKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
// Appended to the printer's identity to name a second value beside the answer itself: identity P1
// has the values P1 and P1IsInitialized.
constexpr char16_t kInitializedSuffix[] = u"IsInitialized";
// Registry key names have at most 255 characters, so a buffer of this size takes any sub-key name
// with its terminating null.
constexpr DWORD kRootKeyNameChars = 260;

// The key of one sub-key path below the printer key; false when the printer
// key path cannot be built.
bool SubKeyPath(HANDLE printer, const std::u16string& subKey, std::u16string& path) {
  // On failure the caller's path stays as it was, because nothing is appended before the printer
  // key path is known.
  if (!GetPrinterUserKeyPath(printer, path)) return false;
  path += u"\\" + subKey;
  return true;
}

// Builds the printer key path, makes sure the printer key exists and runs
// the write on the sub-key's access object.
template <typename Write>
bool WritePrinterUserValue(HANDLE printer, const std::u16string& subKey, Write write) {
  std::u16string keyPath;
  if (!GetPrinterUserKeyPath(printer, keyPath)) return false;
  // Must run before the write. If the write made the printer key implicitly, later calls would
  // find the key present and return early, and its attributes would never be recorded.
  if (!EnsurePrinterUserKey(printer, keyPath)) return false;
  CCurrentUserRegAccess access(keyPath + u"\\" + subKey);
  return write(access);
}

// The path for access that must not make the printer key. Deleting a value goes through here too,
// since a missing key leaves nothing to delete.
template <typename Read>
bool ReadPrinterUserValue(HANDLE printer, const std::u16string& subKey, Read read) {
  std::u16string path;
  if (!SubKeyPath(printer, subKey, path)) return false;
  CCurrentUserRegAccess access(path);
  return read(access);
}

// The identities of the installed local printers that have one.
std::vector<std::u16string> InstalledPrinterIds() {
  std::vector<std::u16string> ids;
  DWORD needed = 0;
  DWORD count = 0;
  // Called without a buffer only to learn the size; this call is expected to fail, so its result
  // is ignored and needed is tested instead.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed < sizeof(PRINTER_INFO_4W)) return ids;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) return ids;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  // Bounds the walk by what the buffer can hold, whatever count was returned. The strings the
  // records point to lie in the same buffer, so it must outlive the loop.
  count = std::min<DWORD>(count, needed / sizeof(PRINTER_INFO_4W));
  for (DWORD i = 0; i < count; ++i) {
    const UniquePrinter printer = OpenUniquePrinter(printers[i].pPrinterName);
    std::u16string id;
    // A printer that cannot be opened or has no identity yet is left out; the identity is only
    // read here, not made.
    if (printer && GetPrinterDataString(printer.get(), u"", u"PRNID", id)) ids.push_back(id);
  }
  return ids;
}

// Also false when the sub-key does not exist, since RegDeleteTreeW then reports an error.
bool DeleteRootSubTree(HANDLE printer, const std::u16string& name) {
  ScopedRegKey root;
  if (!root.Open(HKEY_CURRENT_USER, GetUserRegistryRoot(printer), KEY_ALL_ACCESS)) return false;
  return RegDeleteTreeW(root.get(), name.c_str()) == ERROR_SUCCESS;
}

// Reads before deleting, so a value of that name that cannot be read as a string is left alone.
void DeleteStringValue(CCurrentUserRegAccess& key, const std::u16string& name) {
  std::u16string text;
  if (key.GetString(name, text)) key.DeleteValue(name);
}

}  // namespace

bool GetPrinterUserKeyPath(HANDLE printer, std::u16string& path) {
  std::u16string id;
  if (!GetOrCreatePrinterId(printer, &id)) return false;
  path = GetUserRegistryRoot(printer) + u"\\" + id;
  return true;
}

bool GetPrinterUserString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::u16string& text) {
  return ReadPrinterUserValue(printer, subKey, [&](CCurrentUserRegAccess& key) { return key.GetString(name, text); });
}

bool GetPrinterUserDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name, DWORD& value) {
  return ReadPrinterUserValue(printer, subKey, [&](CCurrentUserRegAccess& key) { return key.GetDword(name, value); });
}

bool GetPrinterUserMultiString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                               std::vector<std::u16string>& list) {
  return ReadPrinterUserValue(printer, subKey,
                              [&](CCurrentUserRegAccess& key) { return key.GetMultiString(name, list); });
}

bool GetPrinterUserBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          std::vector<BYTE>& bytes) {
  DWORD count = 0;
  const std::unique_ptr<BYTE[]> data = GetPrinterUserBinaryBuffer(printer, subKey, name, count);
  // A value of size 0 comes back as a non-null buffer with count 0, so both tests are needed. On
  // failure the caller's bytes are unchanged.
  if (!data || count == 0) return false;
  // Bytes already in the vector move behind the value: {9} with a stored {1, 2} becomes {1, 2, 9}.
  bytes.insert(bytes.begin(), data.get(), data.get() + count);
  return true;
}

std::unique_ptr<BYTE[]> GetPrinterUserBinaryBuffer(HANDLE printer, const std::u16string& subKey,
                                                   const std::u16string& name, DWORD& count) {
  std::unique_ptr<BYTE[]> data;
  const bool read = ReadPrinterUserValue(printer, subKey, [&](CCurrentUserRegAccess& key) {
    DWORD size = 0;
    // With a null buffer this call only obtains the size for the allocation below.
    if (!key.GetBinary(name, nullptr, size)) return false;
    // An array of size 0 is still a non-null pointer, which lets callers tell an empty value from
    // a failure.
    data = std::make_unique<BYTE[]>(size);
    if (size != 0 && !key.GetBinary(name, data.get(), size)) return false;
    // Set only after the bytes were read, so a failed call leaves the caller's count untouched.
    count = size;
    return true;
  });
  if (!read) return nullptr;
  return data;
}

bool SetPrinterUserString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const std::u16string& text) {
  return WritePrinterUserValue(printer, subKey, [&](CCurrentUserRegAccess& key) { return key.SetString(name, text); });
}

bool SetPrinterUserDword(HANDLE printer, const std::u16string& subKey, const std::u16string& name, DWORD value) {
  return WritePrinterUserValue(printer, subKey, [&](CCurrentUserRegAccess& key) { return key.SetDword(name, value); });
}

bool SetPrinterUserMultiString(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                               const std::vector<std::u16string>& list) {
  return WritePrinterUserValue(printer, subKey,
                               [&](CCurrentUserRegAccess& key) { return key.SetMultiString(name, list); });
}

bool SetPrinterUserBinary(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                          const std::vector<BYTE>& bytes) {
  return SetPrinterUserBinaryBuffer(printer, subKey, name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool SetPrinterUserBinaryBuffer(HANDLE printer, const std::u16string& subKey, const std::u16string& name,
                                const BYTE* data, DWORD count) {
  return WritePrinterUserValue(printer, subKey,
                               [&](CCurrentUserRegAccess& key) { return key.SetBinary(name, data, count); });
}

bool DeletePrinterUserValue(HANDLE printer, const std::u16string& subKey, const std::u16string& name) {
  return ReadPrinterUserValue(printer, subKey, [&](CCurrentUserRegAccess& key) { return key.DeleteValue(name); });
}

bool EnsurePrinterUserKey(HANDLE printer, const std::u16string& keyPath) {
  {
    ScopedRegKey existing;
    // The common case ends here: the purge and the attributes query run only when the key cannot
    // be opened for writing.
    if (existing.Open(HKEY_CURRENT_USER, keyPath, KEY_WRITE)) return true;
  }
  // Runs before the new key is created, so the key about to be made is not yet among the names the
  // purge enumerates.
  PurgeStalePrinterKeys(printer);
  ScopedRegKey key;
  if (!key.Create(HKEY_CURRENT_USER, keyPath, KEY_ALL_ACCESS)) return false;
  // The spooler here answers levels 1, 2 and 4; level 4 carries the attributes.
  PrinterInfoQuery query(printer);
  query.level = 4;
  if (!QueryPrinterInfo(query)) return false;
  const DWORD attributes = reinterpret_cast<const PRINTER_INFO_4W*>(query.buffer.get())->Attributes;
  BYTE data[sizeof(DWORD)];
  // Stores the low byte first, independent of the machine's byte order: 0x00000840 becomes 40 08
  // 00 00.
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<BYTE>(attributes >> (8 * i));
  return RegSetValueExW(key.get(), u"", 0, REG_BINARY, data, sizeof data) == ERROR_SUCCESS;
}

void EnumPrinterUserKeys(HANDLE printer, std::vector<std::u16string>& names) {
  names.clear();
  ScopedRegKey root;
  if (!root.Open(HKEY_CURRENT_USER, GetUserRegistryRoot(printer), KEY_READ)) return;
  WCHAR name[kRootKeyNameChars];
  for (DWORD index = 0;; ++index) {
    // RegEnumKeyExW overwrites the length with that of the name found, without the null, so it
    // must be reset to the full capacity on each pass.
    DWORD length = kRootKeyNameChars;
    if (RegEnumKeyExW(root.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
}

bool DeleteLocalPrinterUserKeys(HANDLE printer, const std::vector<std::u16string>& names) {
  const std::u16string rootPath = GetUserRegistryRoot(printer);
  ScopedRegKey root;
  // Without a readable root no non-local key was found, so the answer is true and
  // ResetDontShowAgainForPrinter goes on to the dialog answers.
  if (!root.Open(HKEY_CURRENT_USER, rootPath, KEY_ALL_ACCESS)) return true;
  bool allLocal = true;
  for (const std::u16string& name : names) {
    // An empty name would name the root itself.
    if (name.empty()) continue;
    // The attributes recorded when the key was made; other keys have none.
    DWORD attributes = 0;
    if (!CCurrentUserRegAccess(rootPath + u"\\" + name).GetDword(u"", attributes)) continue;
    if (attributes & PRINTER_ATTRIBUTE_LOCAL)
      RegDeleteTreeW(root.get(), name.c_str());
    else
      allLocal = false;
  }
  return allLocal;
}

// Collects the names completely before deleting, because removing keys while enumerating by index
// would shift the remaining ones.
void PurgeStalePrinterKeys(HANDLE printer) {
  const std::vector<std::u16string> installed = InstalledPrinterIds();
  std::vector<std::u16string> names;
  EnumPrinterUserKeys(printer, names);
  // What remains is not only printer keys: WaterMark and CustomForms lie under the same root and
  // pass this filter as well. The attributes check in DeleteLocalPrinterUserKeys decides what is
  // really deleted.
  std::erase_if(names, [&](const std::u16string& name) {
    return std::find(installed.begin(), installed.end(), name) != installed.end();
  });
  if (!names.empty()) DeleteLocalPrinterUserKeys(printer, names);
}

bool ResetDontShowAgainForPrinter(HANDLE printer) {
  std::u16string id;
  if (!GetPrinterDataString(printer, u"", u"PRNID", id)) return false;
  // A key recorded for a printer that is not local stays, and the dialog answers are then kept
  // with it.
  if (!DeleteLocalPrinterUserKeys(printer, {id})) return true;
  if (!GetOrCreatePrinterId(printer, &id)) return true;
  CCurrentUserRegAccess answers(kDontShowAgainKey);
  DeleteStringValue(answers, id);
  DeleteStringValue(answers, id + kInitializedSuffix);
  return true;
}

bool DeleteUserWatermarks(HANDLE printer) { return DeleteRootSubTree(printer, u"WaterMark"); }

bool DeleteUserCustomForms(HANDLE printer) { return DeleteRootSubTree(printer, u"CustomForms"); }

}  // namespace Qvpf
