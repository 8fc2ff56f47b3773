// The one place where a Windows path of the product becomes a path of this
// machine: C:\X\Y is <machine root>/c/X/Y, Z:\a\b is /a/b. A component whose
// exact name is missing is matched without regard to case, as Windows does.
// Paths are read as Win32 reads them: shorter than MAX_PATH, trailing dots
// and spaces dropped, device names (CON, NUL, COM1, ...) naming devices
// rather than files; a path in the "\\?\" form is taken literally and may
// be longer.
//
// Links inside the machine root are followed like any other name: the root
// keeps the product's drives apart from the rest of this machine for
// convenience, it is not a boundary that a link could not cross.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <win/types.h>

namespace qvplat {

// nullopt for a path that names no drive this machine has (a relative path,
// a UNC path, no machine root set for a drive other than Z:).
std::optional<std::string> ToPosixPath(std::u16string_view windows_path);
// The same, with the Windows error of a path that cannot be mapped:
// ERROR_PATH_NOT_FOUND; ERROR_INVALID_NAME for a name Windows refuses (one
// of <>:"|?* or a control character in a component, "." or ".." in the
// literal form); ERROR_FILENAME_EXCED_RANGE for a path of MAX_PATH
// characters or more outside the literal form; ERROR_FILE_NOT_FOUND for a
// device name, which is no file here.
std::optional<std::string> ToPosixPath(std::u16string_view windows_path, DWORD* error);

// True for a path Win32 refuses as too long: MAX_PATH characters or more,
// or in the "\\?\" form more than 32,767.
bool ExceedsMaxPath(std::u16string_view windows_path);

// The device a path names by its last component ("CON", "NUL", "COM1",
// "LPT3", ... in upper case; "nul.txt" and "C:\x\Nul " name NUL too);
// nullopt for a path that names a file.
std::optional<std::u16string> DosDeviceName(std::u16string_view windows_path);

// "\" and "/" both separate the components of a Windows path.
inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
// "X:\..." (or "X:/..."): the only form the file and module functions map.
inline bool IsDriveAbsolutePath(std::u16string_view path) {
  return path.size() >= 3 && path[1] == u':' && IsPathSeparator(path[2]);
}

// The components of `path` with "." and empty ones dropped and each ".."
// taking away the one before it (never climbing above the start).
std::vector<std::u16string_view> ResolvedComponents(std::u16string_view path);

// The Windows form of a machine path: under the root it gets its drive
// letter, anything else is on Z:.
std::u16string ToWindowsPath(std::string_view posix_path);

}  // namespace qvplat
