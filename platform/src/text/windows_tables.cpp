// Where Windows' code page tables differ from iconv's.
#include "text/windows_tables.h"

#include <string_view>

namespace qvplat {

namespace {

struct ByteMapping {
  UINT page;
  BYTE byte;
  char16_t unit;
};

// Code page 932's single bytes outside JIS: Windows reads 0x80 as the C1
// control and 0xA0, 0xFD-0xFF as private-use characters.
constexpr ByteMapping kExtraBytes[] = {
    {932, 0x80, 0x0080}, {932, 0xA0, 0xF8F0}, {932, 0xFD, 0xF8F1}, {932, 0xFE, 0xF8F2}, {932, 0xFF, 0xF8F3},
};

// The Windows pages 1250-1258 read each byte of 0x80-0x9F they leave
// unassigned (1252: 0x81, 0x8D, 0x8F, 0x90, 0x9D) as the C1 control of that
// number, so such bytes survive a round trip.
bool IsWindowsLatinPage(UINT page) { return page >= 1250 && page <= 1258; }

// The base letters of U+00C0-U+017F; a space where a letter has no single
// base letter (Æ, ß, Œ ...) or is no letter.
constexpr std::u16string_view kLatinBases =
    u"AAAAAA CEEEEIIIIDNOOOOO OUUUUY  aaaaaa ceeeeiiiidnooooo ouuuuy y"     // U+00C0-U+00FF
    u"AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi  JjKk LlLlLlLlLl"  // U+0100-U+0142
    u"NnNnNn   OoOoOo  RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz ";       // U+0143-U+017F
static_assert(kLatinBases.size() == 0x180 - 0xC0);

struct RangeFit {
  char16_t first, last;
  char16_t fit;  // 0: the same place in the ASCII range starting at `offset`
  char16_t offset;
};
constexpr RangeFit kPunctuationFits[] = {
    {0x00A0, 0x00A0, u' ', 0}, {0x2000, 0x200A, u' ', 0},  {0x2010, 0x2015, u'-', 0},
    {0x2212, 0x2212, u'-', 0}, {0x2018, 0x201B, u'\'', 0}, {0x201C, 0x201F, u'"', 0},
    {0x2039, 0x2039, u'<', 0}, {0x203A, 0x203A, u'>', 0},  {0xFF01, 0xFF5E, 0, 0x21},  // full-width forms of ASCII
};

}  // namespace

std::optional<char16_t> WindowsByteToUnit(UINT page, BYTE byte) {
  for (const ByteMapping& m : kExtraBytes)
    if (m.page == page && m.byte == byte) return m.unit;
  if (IsWindowsLatinPage(page) && byte >= 0x80 && byte <= 0x9F) return static_cast<char16_t>(byte);
  return std::nullopt;
}

char16_t BestFit(char16_t unit) {
  if (unit >= 0xC0 && unit < 0x180) {
    const char16_t base = kLatinBases[unit - 0xC0];
    return base == u' ' ? 0 : base;
  }
  for (const RangeFit& r : kPunctuationFits) {
    if (unit < r.first || unit > r.last) continue;
    return r.fit ? r.fit : static_cast<char16_t>(r.offset + (unit - r.first));
  }
  return 0;
}

}  // namespace qvplat
