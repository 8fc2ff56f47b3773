// Comparison of names without regard to case, the way Windows compares file,
// section, key and variable names.
#include "base/case_fold.h"

#include <array>
#include <memory>

namespace qvplat {

namespace {

// The capitals in pages of 256 units; a page without a single mapping is left
// out and its units are their own capitals. Built once from the generated
// pairs, so a lookup is two indexings.
class CapitalTable {
 public:
  CapitalTable() {
    for (std::size_t i = 0; i < kSimpleUpperCaseCount; ++i) {
      const CaseMapping& m = kSimpleUpperCase[i];
      auto& page = pages_[m.unit >> 8];
      if (!page) {
        page = std::make_unique<Page>();
        for (unsigned low = 0; low < 256; ++low) (*page)[low] = static_cast<char16_t>((m.unit & 0xFF00) | low);
      }
      (*page)[m.unit & 0xFF] = m.capital;
    }
  }

  char16_t Capital(char16_t c) const {
    const auto& page = pages_[c >> 8];
    return page ? (*page)[c & 0xFF] : c;
  }

 private:
  using Page = std::array<char16_t, 256>;
  std::array<std::unique_ptr<Page>, 256> pages_;
};

const CapitalTable& Capitals() {
  static const CapitalTable table;
  return table;
}

}  // namespace

char16_t UpcaseChar(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
  return Capitals().Capital(c);
}

std::u16string Upcase(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = UpcaseChar(c);
  return out;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = UpcaseChar(a[i]), y = UpcaseChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace qvplat
