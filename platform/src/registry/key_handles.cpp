// Key handles.
#include "registry/key_handles.h"

#include "base/machine_settings.h"
#include "base/string_out.h"
#include "registry/handle_table.h"

namespace qvplat {

namespace {

// Turns the key handles that callers pass in into a store, a key id and a set of rights, and does
// the argument checks shared by value reads and writes. Opened keys live in one table for the
// whole process, while the predefined roots are resolved anew on each call and are not in that
// table. ReadValueAt and WriteValue first check names and sizes, then resolve the handle with the
// right they need, and only then call the store.
constexpr ULONG_PTR kKeyHandleTag = 1;
constexpr REGSAM kMaximumAllowed = 0x02000000;
constexpr REGSAM kViewFlags = KEY_WOW64_32KEY | KEY_WOW64_64KEY;
// Room for the names of most key paths, a printer's data keys among them.
constexpr std::size_t kCommonKeyDepth = 12;

HandleTable<OpenKey>& Handles() {
  static HandleTable<OpenKey> table(kKeyHandleTag);
  return table;
}

ULONG_PTR HandleValue(HKEY handle) { return reinterpret_cast<ULONG_PTR>(handle); }

// Expects a handle that IsPredefinedKey accepts: whatever is not one of the two roots tested here
// is taken as the current user's key. A root added there needs its own branch here.
LONG ResolvePredefined(HKEY handle, OpenKey& key) {
  LONG error = ERROR_SUCCESS;
  key.store = RegistryStore::Current(error);
  if (!key.store) return error;
  key.access = KEY_ALL_ACCESS;
  if (handle == HKEY_LOCAL_MACHINE) return key.store->Hive(RegHive::kLocalMachine, key.id);
  if (handle == HKEY_USERS) return key.store->Hive(RegHive::kUsers, key.id);
  return key.store->UserKey(UserName(), key.id);
}

}  // namespace

bool IsPredefinedKey(HKEY handle) {
  return handle == HKEY_LOCAL_MACHINE || handle == HKEY_CURRENT_USER || handle == HKEY_USERS;
}

LONG ResolveKey(HKEY handle, REGSAM needed, OpenKey& key) {
  if (IsPredefinedKey(handle)) return ResolvePredefined(handle, key);
  // Find returns a copy whose shared pointer keeps the store alive, so another thread may close
  // the handle while this call goes on.
  const auto found = Handles().Find(HandleValue(handle));
  if (!found || !found->store->UsableHere()) return ERROR_INVALID_HANDLE;
  // All the needed bits must be present; a `needed` of 0 asks only that the handle be open.
  if ((found->access & needed) != needed) return ERROR_ACCESS_DENIED;
  key = *found;
  return ERROR_SUCCESS;
}

REGSAM GrantedKeyAccess(REGSAM desired) {
  struct Mapping {
    REGSAM generic;
    REGSAM specific;
  };
  static constexpr Mapping kMappings[] = {
      {GENERIC_READ, KEY_READ},      {GENERIC_WRITE, KEY_WRITE},        {GENERIC_EXECUTE, KEY_EXECUTE},
      {GENERIC_ALL, KEY_ALL_ACCESS}, {kMaximumAllowed, KEY_ALL_ACCESS},
  };
  REGSAM granted = desired & ~kViewFlags;
  for (const Mapping& mapping : kMappings) {
    // The generic bit is replaced, not kept beside the specific ones, because ResolveKey compares
    // key rights only. GENERIC_READ | KEY_WOW64_64KEY thus ends as KEY_READ.
    if (granted & mapping.generic) granted = (granted & ~mapping.generic) | mapping.specific;
  }
  return granted;
}

HKEY AddKeyHandle(OpenKey key) { return reinterpret_cast<HKEY>(Handles().Add(std::move(key))); }

bool RemoveKeyHandle(HKEY handle) { return Handles().Remove(HandleValue(handle)); }

LONG CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD capacity) {
  // On input the capacity counts the NUL, on output it does not: a name of 7 units needs 8 and
  // reports 7.
  if (!CopyWithNul(name, buffer, *capacity)) return ERROR_MORE_DATA;
  *capacity = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG SplitKeyPath(LPCWSTR path, KeyPath& names) {
  names.clear();
  if (!path || !*path) return ERROR_SUCCESS;
  std::u16string_view rest(path);
  if (rest.front() == u'\\') return ERROR_BAD_PATHNAME;
  // Only one backslash is dropped, so a path ending in two still fails below on an empty name. The
  // rest cannot become empty, as its first character is not a backslash.
  if (rest.back() == u'\\') rest.remove_suffix(1);
  // One pass over the text: the printer-data calls split a path of the
  // printer's key each time.
  names.reserve(kCommonKeyDepth);
  std::size_t start = 0;
  // The loop runs one step past the text so that its end closes the last name. For "a\\b" the
  // separator at 1 gives "a", and position 3, the size, gives "b". On an error the names split so
  // far remain in the output.
  for (std::size_t at = 0; at <= rest.size(); ++at) {
    if (at < rest.size() && rest[at] != u'\\') continue;
    const std::size_t length = at - start;
    if (length == 0) return ERROR_BAD_PATHNAME;
    if (length > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    names.emplace_back(rest.data() + start, length);
    start = at + 1;
  }
  return ERROR_SUCCESS;
}

LONG ValueNameArg(LPCWSTR name, std::u16string_view& out) {
  out = WideArg(name);
  return out.size() > kMaxValueNameLength ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

LONG WriteValue(HKEY handle, LPCWSTR name, DWORD type, const BYTE* data, DWORD size, bool only_if_absent) {
  // Null data is accepted with size 0 and stores a value with no bytes.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  std::u16string_view value_name;
  if (LONG rc = ValueNameArg(name, value_name); rc != ERROR_SUCCESS) return rc;
  OpenKey key;
  if (LONG rc = ResolveKey(handle, KEY_SET_VALUE, key); rc != ERROR_SUCCESS) return rc;
  RegValueData value;
  value.type = type;
  if (size) value.bytes.assign(data, data + size);
  return only_if_absent ? key.store->AddValue(key.id, value_name, value)
                        : key.store->SetValue(key.id, value_name, value);
}

LONG ReadValueAt(HKEY handle, LPCWSTR sub_path, LPCWSTR name, RegValueData& value, std::size_t& resolved) {
  // Set before the checks, so a call that fails ahead of the store reports 0.
  resolved = 0;
  // Its room is kept between calls: the printer-data reads come here many
  // times per job.
  thread_local KeyPath names;
  if (LONG rc = SplitKeyPath(sub_path, names); rc != ERROR_SUCCESS) return rc;
  std::u16string_view value_name;
  if (LONG rc = ValueNameArg(name, value_name); rc != ERROR_SUCCESS) return rc;
  OpenKey key;
  // The right to query is asked of the handle only when the value belongs to its own key. With a
  // sub-path the handle is just the starting point and needs only to be open.
  if (LONG rc = ResolveKey(handle, names.empty() ? KEY_QUERY_VALUE : 0, key); rc != ERROR_SUCCESS) return rc;
  return key.store->GetValueAt(key.id, names, value_name, value, resolved);
}

}  // namespace qvplat
