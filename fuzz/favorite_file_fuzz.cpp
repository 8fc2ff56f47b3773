// An export file of saved settings that a user imports: whatever the
// bytes, the reader answers, and an entry it accepts has a name within the
// limit, only the settings allowed and values within their bound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/favorites/favorite_data_cache.h"
#include "ui/favorites/favorite_ini_file_info.h"

#include "input_file.h"

namespace {

bool IsAllowedForFuzzing(const std::string& keyword) { return keyword == "Duplex" || keyword == "Orientation"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const qvfuzz::InputFile input("input.vqj");
  const std::u16string& path = input.Write(data, size);
  Qvpf::ProfilePairs pairs;
  Qvpf::ParseProfileSection(std::u16string(reinterpret_cast<const char16_t*>(data), size / 2), pairs);
  const Qvpf::FavoriteFileLimits limits{20, 1252, 40};
  Qvpf::FavoriteCacheEntry entry;
  if (!Qvpf::ReadFavoriteFileContents(path, limits, &IsAllowedForFuzzing, entry)) return 0;
  if (entry.name.empty() || entry.name.size() > limits.maxName || entry.comment.size() > limits.maxComment)
    std::abort();
  for (const auto& [keyword, value] : entry.settings)
    if (!IsAllowedForFuzzing(keyword) || value.size() > Qvpf::kMaxFavoriteValueLength) std::abort();
  return 0;
}
