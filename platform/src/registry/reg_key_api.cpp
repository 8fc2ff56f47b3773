// Opening, creating, deleting and enumerating keys.
#include "base/time_convert.h"
#include "registry/key_handles.h"

using qvplat::KeyPath;
using qvplat::OpenKey;

namespace {

// Keys keep no class text: an asked-for class is the empty text.
LONG AnswerEmptyClass(LPWSTR buffer, LPDWORD capacity) {
  // A caller that wants no class may still pass a capacity; it is left untouched.
  if (!buffer) return ERROR_SUCCESS;
  if (!capacity) return ERROR_INVALID_PARAMETER;
  return qvplat::CopyName(u"", buffer, capacity);
}

// The names of a sub-key path and the key of the handle below which they
// lie; the handle needs `needed` only when the path names the key itself.
LONG ResolveBase(HKEY handle, LPCWSTR sub_key, REGSAM needed, OpenKey& key, KeyPath& names) {
  if (LONG rc = qvplat::SplitKeyPath(sub_key, names); rc != ERROR_SUCCESS) return rc;
  // With names to follow, the handle is only a starting point and no right is asked of it. An
  // empty path means the operation falls on the handle's own key, so the right is required there.
  return qvplat::ResolveKey(handle, names.empty() ? needed : 0, key);
}

// The key a sub-key path names below a handle, with the handle's store.
LONG ResolvePath(HKEY handle, LPCWSTR sub_key, REGSAM needed, OpenKey& key) {
  KeyPath names;
  if (LONG rc = ResolveBase(handle, sub_key, needed, key, names); rc != ERROR_SUCCESS) return rc;
  // OpenPath takes the base by value and the result by reference, so key.id can serve as both. The
  // store stays the one the handle belongs to.
  return key.store->OpenPath(key.id, names, key.id);
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  OpenKey key;
  // Needs no right on the parent handle, even for an empty path.
  if (LONG rc = ResolvePath(hKey, lpSubKey, 0, key); rc != ERROR_SUCCESS) return rc;
  // The new handle's rights come from what the caller asks for here, replacing those copied from
  // the parent handle. Later calls are checked against them.
  key.access = qvplat::GrantedKeyAccess(samDesired);
  *phkResult = qvplat::AddKeyHandle(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // Any other option is refused before the store is touched, so no key is made with a lifetime the
  // caller did not ask for.
  if (dwOptions != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
  KeyPath names;
  if (LONG rc = qvplat::SplitKeyPath(lpSubKey, names); rc != ERROR_SUCCESS) return rc;
  OpenKey key;
  // No right is required yet, because opening a key that exists needs none. The right to create is
  // passed on instead, and CreatePath answers ERROR_ACCESS_DENIED only when it meets a missing
  // part. For A\B with A there and B missing, a handle without KEY_CREATE_SUB_KEY is refused; with
  // both there, it succeeds.
  if (LONG rc = qvplat::ResolveKey(hKey, 0, key); rc != ERROR_SUCCESS) return rc;
  bool created = false;
  const bool may_create = (key.access & KEY_CREATE_SUB_KEY) != 0;
  if (LONG rc = key.store->CreatePath(key.id, names, may_create, key.id, created); rc != ERROR_SUCCESS) return rc;
  // Tells about the last name of the path: if A exists and B does not, creating A\B answers
  // REG_CREATED_NEW_KEY.
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  // Must follow the may_create test above, which needs the parent handle's rights that this line
  // overwrites.
  key.access = qvplat::GrantedKeyAccess(samDesired);
  *phkResult = qvplat::AddKeyHandle(std::move(key));
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  // Predefined keys are constants that were never opened, so closing one succeeds and it stays
  // usable.
  if (qvplat::IsPredefinedKey(hKey)) return ERROR_SUCCESS;
  return qvplat::RemoveKeyHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  OpenKey key;
  KeyPath names;
  // An empty path names the handle's own key, which then needs DELETE. DeleteKeyAt refuses a key
  // that still has sub-keys with ERROR_ACCESS_DENIED; RegDeleteTreeW is the call that removes
  // those too.
  if (LONG rc = ResolveBase(hKey, lpSubKey, DELETE, key, names); rc != ERROR_SUCCESS) return rc;
  // Found and deleted in one transaction: a key another process deletes
  // meanwhile is simply not found.
  return key.store->DeleteKeyAt(key.id, names);
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  OpenKey key;
  const REGSAM needed = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
  if (LONG rc = ResolvePath(hKey, lpSubKey, needed, key); rc != ERROR_SUCCESS) return rc;
  // With a null or empty path the key itself stays and loses its values and everything below it;
  // with a path the named key goes as well.
  return key.store->DeleteTree(key.id, lpSubKey && *lpSubKey);
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  OpenKey key;
  if (LONG rc = qvplat::ResolveKey(hKey, KEY_ENUMERATE_SUB_KEYS, key); rc != ERROR_SUCCESS) return rc;
  qvplat::RegSubKey sub_key;
  // The index counts the sub-keys in name order as they are at this call. A caller that deletes
  // while it counts up skips names: after deleting index 0, the former index 1 is the new 0.
  if (LONG rc = key.store->EnumSubKey(key.id, dwIndex, sub_key); rc != ERROR_SUCCESS) return rc;
  // The name comes first, so when it does not fit, the class and the time are left unwritten and
  // the caller can repeat the same index.
  if (LONG rc = qvplat::CopyName(sub_key.name, lpName, lpcchName); rc != ERROR_SUCCESS) return rc;
  if (LONG rc = AnswerEmptyClass(lpClass, lpcchClass); rc != ERROR_SUCCESS) return rc;
  if (lpftLastWriteTime) *lpftLastWriteTime = qvplat::TicksToFiletime(sub_key.last_write);
  return ERROR_SUCCESS;
}

// Every output is optional. The lengths of names are in UTF-16 units without a NUL, so callers add
// one for their buffers, while the longest value is in bytes.
LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime) {
  OpenKey key;
  if (LONG rc = qvplat::ResolveKey(hKey, KEY_QUERY_VALUE, key); rc != ERROR_SUCCESS) return rc;
  qvplat::RegKeyInfo info;
  if (LONG rc = key.store->QueryInfo(key.id, info); rc != ERROR_SUCCESS) return rc;
  if (LONG rc = AnswerEmptyClass(lpClass, lpcchClass); rc != ERROR_SUCCESS) return rc;
  // Classes and security descriptors are not kept, so their sizes are answered as 0 rather than
  // left unset.
  const std::pair<LPDWORD, DWORD> answers[] = {
      {lpcSubKeys, info.sub_keys}, {lpcbMaxSubKeyLen, info.max_sub_key_name},  {lpcbMaxClassLen, 0},
      {lpcValues, info.values},    {lpcbMaxValueNameLen, info.max_value_name}, {lpcbMaxValueLen, info.max_value_bytes},
      {lpcbSecurityDescriptor, 0},
  };
  for (const auto& [out, value] : answers) {
    if (out) *out = value;
  }
  if (lpftLastWriteTime) *lpftLastWriteTime = qvplat::TicksToFiletime(info.last_write);
  return ERROR_SUCCESS;
}
