// Comparison of names without regard to case, the way Windows compares file,
// section, key and variable names: each UTF-16 unit is upper-cased on its
// own (no locale, no expansion), so the rule is the same on every machine.
// The capitals are Unicode's simple upper-case mapping of the Basic
// Multilingual Plane, a table generated at build time from Unicode's data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvplat {

char16_t UpcaseChar(char16_t c);
std::u16string Upcase(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// <0, 0 or >0 as a sorts before, with or after b once both are upper-cased.
int CompareNoCase(std::u16string_view a, std::u16string_view b);

// The generated table: each unit that has a capital of its own, in code order.
struct CaseMapping {
  char16_t unit;
  char16_t capital;
};
extern const CaseMapping kSimpleUpperCase[];
extern const std::size_t kSimpleUpperCaseCount;

}  // namespace qvplat
