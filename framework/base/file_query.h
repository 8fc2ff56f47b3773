// Questions about files by name, without opening them.
#pragma once

#include <string>
#include <string_view>

#include <win/windows.h>

namespace Qvpf {

// Low 32 bits of the size of the first file matching the path; 0 when none does.
DWORD GetFileSizeByName(const std::u16string& path);

// Wildcards in the path match as FindFirstFileW matches them; the find data
// are filled for the first match.
bool FileExists(const std::u16string& path, WIN32_FIND_DATAW& findData);

// A folder found by that name itself, not through a link.
bool IsRealFolder(const std::u16string& path);
// A file found by that name itself: neither a folder nor a link.
bool IsRegularFile(const std::u16string& path);

// The text from the last "." of the path equals the extension (given with its
// "."), the letters A-Z compared without case.
bool HasFileExtension(std::u16string_view path, std::u16string_view extension);

}  // namespace Qvpf
