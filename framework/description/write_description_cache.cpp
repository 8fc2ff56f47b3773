// Writing the compiled description to the first cache location that takes it.
#include "framework/description/write_description_cache.h"

#include "framework/description/description_cache_file.h"
#include "framework/description/dxd_file_info.h"

namespace Qvpf {

bool WriteDescriptionCache(const CDxdFileInfo& files, CompiledImage& image, DWORD identity) {
  for (DWORD location = 0; location < files.GetCacheLocationCount(); ++location) {
    const std::u16string path = files.GetCacheFilePath(location);
    if (!path.empty() && WriteDescriptionCacheFile(path, image, identity)) return true;
  }
  return false;
}

}  // namespace Qvpf
