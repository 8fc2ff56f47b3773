// Narrow (UTF-8) text as the description, the models and the core driver hand
// it over.
#include "framework/base/narrow_text.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

bool Equals(LPCSTR a, LPCSTR b) { return a && b && std::strcmp(a, b) == 0; }

std::string AttributeText(const void* value, DWORD size) {
  if (!value) return {};
  const auto* text = static_cast<const char*>(value);
  return std::string(text, std::find(text, text + size, '\0'));
}

}  // namespace Qvpf
