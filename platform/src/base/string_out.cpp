// The two ways Windows hands a string back into a caller's buffer.
#include "base/string_out.h"

#include <algorithm>

#include "base/fail.h"

namespace qvplat {

// Copies UTF-16 text with its NUL into a caller's buffer, or reports the room needed. CopyWithNul
// does the bounds check and the copy for both size protocols, which differ in how they report
// success and shortage.
bool CopyWithNul(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (!buffer || text.size() >= size) return false;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return true;
}

DWORD ReturnOrQuerySize(std::u16string_view text, LPWSTR buffer, DWORD size) {
  // A text of 5 units answers 5 with room for 6, but 6 with room for 5.
  if (CopyWithNul(text, buffer, size)) return static_cast<DWORD>(text.size());
  return static_cast<DWORD>(text.size() + 1);
}

int ReturnLocaleText(std::u16string_view text, LPWSTR buffer, int size) {
  const int needed = static_cast<int>(text.size() + 1);
  if (size == 0) return needed;
  if (size < needed || !buffer) return Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  CopyWithNul(text, buffer, static_cast<DWORD>(size));
  return needed;
}

std::u16string_view WideArg(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace qvplat
