// Resource modules are files of the driver folder that anyone with access
// to it could replace: the reader must refuse any damaged file without
// reading outside its bytes, and every entry it accepts must lie inside it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "modules/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const BYTE> bytes(data, size);
  const auto entries = qvplat::ParseResourceFile(bytes);
  if (!entries) return 0;
  for (const qvplat::ResourceEntry& entry : *entries) {
    if (entry.offset > size || entry.size > size - entry.offset) std::abort();
  }
  return 0;
}
