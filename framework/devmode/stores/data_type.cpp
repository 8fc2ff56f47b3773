// Features kept in binary form.
#include "framework/devmode/stores/data_type.h"

#include <cstdint>
#include <limits>

namespace Qvpf {

namespace {

// Longer texts are not type names.
constexpr size_t kMaxTypeText = 63;

struct ElementSize {
  std::string_view name;
  DWORD bytes;
};

constexpr ElementSize kElementSizes[] = {
    {"BOOL", 1},  {"BYTE", 1}, {"WORD", 2},  {"DWORD", 4},  {"CHAR", 1},
    {"SHORT", 2}, {"LONG", 4}, {"FLOAT", 4}, {"DOUBLE", 8}, {"STR", 2},
};

// The leading decimal digits after the "(" when a ")" follows it, else 1.
// Nothing when the count does not fit 32 bits.
bool ParseElementCount(std::string_view text, std::uint64_t& count) {
  count = 1;
  const size_t open = text.find('(');
  if (open == std::string_view::npos || text.find(')', open + 1) == std::string_view::npos) return true;
  count = 0;
  for (size_t i = open + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    count = count * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (count > std::numeric_limits<DWORD>::max()) return false;
  }
  return true;
}

}  // namespace

DWORD ParseDataType(std::string_view text) {
  if (text.size() > kMaxTypeText) return 0;
  std::uint64_t count = 0;
  if (!ParseElementCount(text, count)) return 0;
  for (const ElementSize& element : kElementSizes) {
    if (!text.starts_with(element.name)) continue;
    const std::uint64_t size = count * element.bytes;
    return size > std::numeric_limits<DWORD>::max() ? 0 : static_cast<DWORD>(size);
  }
  return 0;
}

}  // namespace Qvpf
