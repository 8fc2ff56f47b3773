// The one place where a Windows path of the product becomes a path of this
// machine: C:\X\Y is <machine root>/c/X/Y, Z:\a\b is /a/b. A component whose
// exact name is missing is matched without regard to case, as Windows does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvplat {

// nullopt for a path that names no drive this machine has (a relative path,
// a UNC path, no machine root set for a drive other than Z:).
std::optional<std::string> ToPosixPath(std::u16string_view windows_path);

// The Windows form of a machine path: under the root it gets its drive
// letter, anything else is on Z:.
std::u16string ToWindowsPath(std::string_view posix_path);

}  // namespace qvplat
