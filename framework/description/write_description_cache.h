// Writing the compiled description to the first cache location that takes it.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class CDxdFileInfo;
class CompiledImage;

// Tries location 0, then 1, of the file info; stamps the image (in memory
// too) as a cache of the identity. True when one location holds the whole
// image. A location without a path is skipped.
bool WriteDescriptionCache(const CDxdFileInfo& files, CompiledImage& image, DWORD identity);

}  // namespace Qvpf
