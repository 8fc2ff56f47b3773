// INI files on disk, shared by the processes of the machine. A change holds
// an exclusive flock of the file's folder while it reads the file and
// writes the new text to a temporary file beside it, which then replaces
// the file by rename: a reader sees the old file or the new one whole, two
// writers never lose each other's changes, and a writer killed midway
// leaves the old file in place.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qvplat {

// The bytes of the file; nullopt with the Windows error as the last error.
std::optional<std::string> ReadProfileBytes(const std::u16string& windows_path);

// The new bytes of a file from its present ones (nullopt when it is
// missing); nullopt when there is nothing to write.
using ProfileChange = std::function<std::optional<std::string>(const std::optional<std::string>& bytes)>;

// Applies the change as one step for every process. False with the Windows
// error as the last error: ERROR_PATH_NOT_FOUND for a missing folder,
// ERROR_ACCESS_DENIED for a read-only file, or the error of the read or write.
bool ChangeProfileBytes(const std::u16string& windows_path, const ProfileChange& change);

}  // namespace qvplat
