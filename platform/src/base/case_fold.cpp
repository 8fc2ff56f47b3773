#include "base/case_fold.h"

namespace qvplat {

namespace {

// Blocks whose lower-case letters sit at a fixed distance below their capitals.
struct OffsetRange {
  char16_t first, last;
  char16_t offset;
};
constexpr OffsetRange kOffsetRanges[] = {
    {u'a', u'z', 0x20},     {0x00E0, 0x00FE, 0x20},  // Latin-1 (without the division sign, below)
    {0x03B1, 0x03C1, 0x20}, {0x03C3, 0x03CB, 0x20},  // Greek
    {0x0430, 0x044F, 0x20}, {0x0450, 0x045F, 0x50},  // Cyrillic
    {0xFF41, 0xFF5A, 0x20},                          // full-width Latin
};

// Blocks where each capital is followed by its small letter.
struct PairRange {
  char16_t first, last;  // first is a capital
};
constexpr PairRange kPairRanges[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},  // Latin Extended-A
    {0x0460, 0x0481}, {0x048A, 0x04BF}, {0x04C1, 0x04CE}, {0x04D0, 0x052F},                    // Cyrillic
};

}  // namespace

char16_t UpcaseChar(char16_t c) {
  if (c < u'a') return c;
  if (c == 0x00F7) return c;
  if (c == 0x00FF) return 0x0178;
  for (const auto& r : kOffsetRanges)
    if (c >= r.first && c <= r.last) return static_cast<char16_t>(c - r.offset);
  for (const auto& r : kPairRanges)
    if (c > r.first && c <= r.last && (c - r.first) % 2 == 1) return static_cast<char16_t>(c - 1);
  return c;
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
