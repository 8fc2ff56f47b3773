// The one place where a Windows path of the product becomes a path of this
// machine: C:\X\Y is <machine root>/c/X/Y, Z:\a\b is /a/b. A component whose
// exact name is missing is matched without regard to case, as Windows does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <win/types.h>

namespace qvplat {

// nullopt for a path that names no drive this machine has (a relative path,
// a UNC path, no machine root set for a drive other than Z:).
std::optional<std::string> ToPosixPath(std::u16string_view windows_path);
// The same, with the Windows error of a path that cannot be mapped:
// ERROR_PATH_NOT_FOUND, or ERROR_INVALID_NAME for a name Windows refuses
// (one of <>:"|?* or a control character in a component).
std::optional<std::string> ToPosixPath(std::u16string_view windows_path, DWORD* error);

// "\" and "/" both separate the components of a Windows path.
inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
// "X:\..." (or "X:/..."): the only form the file and module functions map.
inline bool IsDriveAbsolutePath(std::u16string_view path) {
  return path.size() >= 3 && path[1] == u':' && IsPathSeparator(path[2]);
}

// The Windows form of a machine path: under the root it gets its drive
// letter, anything else is on Z:.
std::u16string ToWindowsPath(std::string_view posix_path);

}  // namespace qvplat
