// Key handles: the predefined roots and the keys opened through the API.
#pragma once

#include <memory>
#include <string>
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

// The names of a sub-key path ("a\\b\\c"); null or empty is the key itself.
// ERROR_BAD_PATHNAME for a path that starts with a backslash or holds an
// empty name; a single trailing backslash is allowed.
LONG SplitKeyPath(LPCWSTR path, std::vector<std::u16string>& names);

// Copies a name with its NUL into a buffer of *capacity units and sets
// *capacity to the length without the NUL; ERROR_MORE_DATA when it does not
// fit, the buffer and *capacity unchanged.
LONG CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD capacity);

}  // namespace qvplat
