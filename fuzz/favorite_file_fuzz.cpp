// An export file of saved settings that a user imports: whatever the
// bytes, the reader answers, and an entry it accepts has a name within the
// limit, only the settings allowed and values within their bound.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ui/favorites/favorite_data_cache.h"
#include "ui/favorites/favorite_ini_file_info.h"

namespace {

const std::string& InputPath() {
  static const std::string path = "/tmp/qv_favorite_file_fuzz_" + std::to_string(getpid()) + ".vqj";
  return path;
}

std::u16string WindowsPath(const std::string& posix) {
  std::u16string path = u"Z:";
  for (const char c : posix) path.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return path;
}

bool IsAllowedForFuzzing(const std::string& keyword) { return keyword == "Duplex" || keyword == "Orientation"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(InputPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Qvpf::ProfilePairs pairs;
  Qvpf::ParseProfileSection(std::u16string(reinterpret_cast<const char16_t*>(data), size / 2), pairs);
  const Qvpf::FavoriteFileLimits limits{20, 1252, 40};
  Qvpf::FavoriteCacheEntry entry;
  if (!Qvpf::ReadFavoriteFileContents(WindowsPath(InputPath()), limits, &IsAllowedForFuzzing, entry)) return 0;
  if (entry.name.empty() || entry.name.size() > limits.maxName || entry.comment.size() > limits.maxComment)
    std::abort();
  for (const auto& [keyword, value] : entry.settings)
    if (!IsAllowedForFuzzing(keyword) || value.size() > Qvpf::kMaxFavoriteValueLength) std::abort();
  return 0;
}
