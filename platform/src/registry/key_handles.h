// Key handles: the predefined roots and the keys opened through the API.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <win/winreg.h>

#include "registry/registry_store.h"

namespace qvplat {

struct OpenKey {
  std::shared_ptr<RegistryStore> store;
  RegKeyId id = 0;
  REGSAM access = 0;
};

// The key behind a handle; ERROR_INVALID_HANDLE for a handle that is not
// open, ERROR_ACCESS_DENIED when it was not opened with all of `needed`.
// The predefined roots have every right.
LONG ResolveKey(HKEY handle, REGSAM needed, OpenKey& key);

// The rights a handle gets for what was asked: generic rights mapped to the
// key rights, the 32/64-bit view flags dropped.
REGSAM GrantedKeyAccess(REGSAM desired);

HKEY AddKeyHandle(OpenKey key);
bool RemoveKeyHandle(HKEY handle);
bool IsPredefinedKey(HKEY handle);

// The longest key name (each name of a path) and value name Windows allows.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;

// The names of a sub-key path ("a\\b\\c"); null or empty is the key itself.
// ERROR_BAD_PATHNAME for a path that starts with a backslash or holds an
// empty name; a single trailing backslash is allowed. A name longer than
// kMaxKeyNameLength is ERROR_INVALID_PARAMETER.
LONG SplitKeyPath(LPCWSTR path, KeyPath& names);

// A value name argument (null is the default value); ERROR_INVALID_PARAMETER
// when it is longer than kMaxValueNameLength.
LONG ValueNameArg(LPCWSTR name, std::u16string_view& out);

// RegSetValueExW; with `only_if_absent`, as RegistryStore::AddValue.
LONG WriteValue(HKEY handle, LPCWSTR name, DWORD type, const BYTE* data, DWORD size, bool only_if_absent);

// Reads value `name` of the key `sub_path` names below `handle`, finding the
// key and reading it in one transaction; `resolved` as in
// RegistryStore::GetValueAt.
LONG ReadValueAt(HKEY handle, LPCWSTR sub_path, LPCWSTR name, RegValueData& value, std::size_t& resolved);

// Copies a name with its NUL into a buffer of *capacity units and sets
// *capacity to the length without the NUL; ERROR_MORE_DATA when it does not
// fit, the buffer and *capacity unchanged.
LONG CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD capacity);

}  // namespace qvplat
