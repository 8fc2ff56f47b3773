// Reading and writing a compiled description as a ".dxdc" file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/description/compiled_image.h"

namespace Qvpf {

// Never null: the validated file, or the invalid marker when the file is
// missing, unreadable or inconsistent in any byte.
std::unique_ptr<CompiledImage> LoadCompiledDescription(const std::u16string& path);
std::unique_ptr<CompiledImage> LoadCompiledDescription(std::vector<BYTE> bytes);

// One cache location's write: stamps the image with magic "CDXD" and the
// identity, writes it to a new private file beside the path and renames that
// over the path, so an existing file or link there is replaced, never written
// through; a replaced file's last-write time is kept. True when every byte was
// written and the file is in place.
bool WriteDescriptionCacheFile(const std::u16string& path, CompiledImage& image, DWORD identity);

}  // namespace Qvpf
