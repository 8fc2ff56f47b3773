// LoadStringW: strings live in blocks of 16 (RT_STRING resource id / 16 + 1),
// each a count of UTF-16 units followed by that many units, without NULs.
#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include <win/resourceapi.h>

#include "modules/resource_module.h"

namespace {

constexpr WORD kStringTableType = 6;  // RT_STRING
constexpr UINT kStringsPerBlock = 16;

// Entry `index` of a block; nullopt when the block's bytes end before it.
std::optional<std::span<const BYTE>> StringOfBlock(std::span<const BYTE> block, UINT index) {
  size_t at = 0;
  for (UINT i = 0;; ++i) {
    if (block.size() - at < 2) return std::nullopt;
    WORD count;
    std::memcpy(&count, block.data() + at, sizeof count);
    at += 2;
    const size_t bytes = static_cast<size_t>(count) * 2;
    if (block.size() - at < bytes) return std::nullopt;
    if (i == index) return block.subspan(at, bytes);
    at += bytes;
  }
}

// The string's bytes; empty with the last error set when it is missing.
std::span<const BYTE> FindString(HINSTANCE instance, UINT id) {
  const auto resources = qvplat::FindResourceModule(instance);
  if (!resources) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return {};
  }
  const WORD low = LOWORD(id);
  DWORD error = ERROR_SUCCESS;
  const qvplat::ResourceEntry* block =
      resources->Find(qvplat::ResourceId::Ordinal(kStringTableType),
                      qvplat::ResourceId::Ordinal(static_cast<WORD>(low / kStringsPerBlock + 1)), std::nullopt, &error);
  if (!block) {
    SetLastError(error);
    return {};
  }
  const auto text = StringOfBlock(resources->DataOf(*block), low % kStringsPerBlock);
  if (!text) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return {};
  }
  return *text;
}

}  // namespace

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int buffer_max) {
  if (!buffer || buffer_max < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::span<const BYTE> text = FindString(instance, id);
  const size_t length = text.size() / 2;
  if (buffer_max == 0) {
    // Module data is DWORD-aligned and counts are 16-bit, so this is a WCHAR string.
    if (length == 0) return 0;
    const auto* read_only = reinterpret_cast<const WCHAR*>(text.data());
    std::memcpy(buffer, &read_only, sizeof read_only);
    return static_cast<int>(length);
  }
  const size_t copied = std::min(length, static_cast<size_t>(buffer_max) - 1);
  if (copied > 0) std::memcpy(buffer, text.data(), copied * 2);
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}
