// Reading, writing, deleting and enumerating values.
#include <cstring>

#include "base/string_out.h"
#include "registry/key_handles.h"

using qvplat::OpenKey;
using qvplat::RegValueData;

namespace {

// The size protocol: no buffer answers the size, a buffer too small answers
// ERROR_MORE_DATA with the size; the type is answered either way.
LONG AnswerValue(const RegValueData& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (type) *type = value.type;
  if (!size) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(value.bytes.size());
  // Saved first, because the caller's size is overwritten with the needed one before the two are
  // compared. For a 6-byte value and room for 4, the caller gets 6 and ERROR_MORE_DATA, and its
  // buffer is not touched.
  const DWORD capacity = *size;
  *size = needed;
  if (!data) return ERROR_SUCCESS;
  if (capacity < needed) return ERROR_MORE_DATA;
  // An empty value may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (needed) std::memcpy(data, value.bytes.data(), needed);
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  // Tested before the look-up, so a bad call gets the same error whether or not the value exists.
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  std::u16string_view name;
  if (LONG rc = qvplat::ValueNameArg(lpValueName, name); rc != ERROR_SUCCESS) return rc;
  OpenKey key;
  if (LONG rc = qvplat::ResolveKey(hKey, KEY_QUERY_VALUE, key); rc != ERROR_SUCCESS) return rc;
  RegValueData value;
  // Each call is a read of its own: a value can grow between a size query and the read that
  // follows, so callers must be ready for ERROR_MORE_DATA again.
  if (LONG rc = key.store->GetValue(key.id, name, value); rc != ERROR_SUCCESS) return rc;
  return AnswerValue(value, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  return qvplat::WriteValue(hKey, lpValueName, dwType, lpData, cbData, false);
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::u16string_view name;
  if (LONG rc = qvplat::ValueNameArg(lpValueName, name); rc != ERROR_SUCCESS) return rc;
  OpenKey key;
  if (LONG rc = qvplat::ResolveKey(hKey, KEY_SET_VALUE, key); rc != ERROR_SUCCESS) return rc;
  // A name the key does not hold gives ERROR_FILE_NOT_FOUND.
  return key.store->DeleteValue(key.id, name);
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName) return ERROR_INVALID_PARAMETER;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  OpenKey key;
  if (LONG rc = qvplat::ResolveKey(hKey, KEY_QUERY_VALUE, key); rc != ERROR_SUCCESS) return rc;
  std::u16string name;
  RegValueData value;
  // Values come in the order they were first made, not by name, and overwriting one keeps its
  // place.
  if (LONG rc = key.store->EnumValue(key.id, dwIndex, name, value); rc != ERROR_SUCCESS) return rc;
  // If the name does not fit, the data size is not reached and keeps the caller's capacity, which
  // RegKey::Values counts on when it grows its buffers. If only the data does not fit, the name
  // has already been copied, so a caller must set both lengths again before it retries.
  if (LONG rc = qvplat::CopyName(name, lpValueName, lpcchValueName); rc != ERROR_SUCCESS) return rc;
  return AnswerValue(value, lpType, lpData, lpcbData);
}
