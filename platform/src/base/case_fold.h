// Comparison of names without regard to case, the way Windows compares file,
// section, key and variable names: each UTF-16 unit is upper-cased on its
// own (no locale, no expansion), so the rule is the same on every machine.
#pragma once

#include <string>
#include <string_view>

namespace qvplat {

char16_t UpcaseChar(char16_t c);
std::u16string Upcase(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// <0, 0 or >0 as a sorts before, with or after b once both are upper-cased.
int CompareNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace qvplat
