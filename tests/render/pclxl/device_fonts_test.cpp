// Device-font metrics blocks built field by field: the header fields, the
// width lookup order (direct table, pairs, common ranges, width arrays), and
// blocks whose offsets run past their end.
#include <gtest/gtest.h>

#include <vector>

#include "render/pclxl/device_fonts.h"

namespace {

using namespace Qvpf;

// A metrics header with room for its tables after the fixed fields.
class MetricsBlock {
 public:
  // The fixed fields take offsets 0 to 95, so the first table appended lands at 96.
  MetricsBlock() : bytes_(96, 0) {}
  // Growing first makes a write at size() an append, which Words and Text rely on.
  void Byte(DWORD at, BYTE v) { Grow(at + 1)[at] = v; }
  // Low byte first and one byte at a time, so a field may sit at an odd offset such as 57 or 73.
  void Word(DWORD at, WORD v) {
    Byte(at, v & 0xFF);
    Byte(at + 1, v >> 8);
  }
  void Long(DWORD at, DWORD v) {
    Word(at, v & 0xFFFF);
    Word(at + 2, v >> 16);
  }
  // Appends words and answers their offset.
  DWORD Words(std::initializer_list<DWORD> words) {
    DWORD at = static_cast<DWORD>(bytes_.size());
    // Only the low 16 bits of a value are kept, so a 32-bit offset inside a table has to be passed
    // as two words, low half first.
    for (DWORD w : words) Word(static_cast<DWORD>(bytes_.size()), static_cast<WORD>(w));
    return at;
  }
  // The zero is written before the loop ends, so even an empty text takes one byte.
  DWORD Text(const char* text) {
    DWORD at = static_cast<DWORD>(bytes_.size());
    for (const char* p = text;; ++p) {
      Byte(static_cast<DWORD>(bytes_.size()), static_cast<BYTE>(*p));
      if (!*p) break;
    }
    return at;
  }
  DWORD size() const { return static_cast<DWORD>(bytes_.size()); }
  // The length is stated apart from the real size so that a test can cut the block short. Parsing
  // answers 0 even then; the damage shows in r.ok.
  DeviceFontReader Parse(DWORD length) {
    DeviceFontReader r{};
    EXPECT_EQ(ParseDeviceFontRecord(bytes_.data(), &r, length), 0);
    return r;
  }

 private:
  // Grows only, filling gaps with zeros. Growing may move the bytes, so their address is taken
  // only once the block is finished.
  std::vector<BYTE>& Grow(DWORD n) {
    if (bytes_.size() < n) bytes_.resize(n);
    return bytes_;
  }
  std::vector<BYTE> bytes_;
};

// Codes 32..34 direct; pairs 200 and 300 (300 without a width); common range
// 400..410 width 7; arrays 405..407 and 500..501.
struct WidthLayout {
  // Offset of the width array table, which lets a test spoil an entry in it after the font is
  // built.
  DWORD arrays = 0;
};

// Tables are appended first and their offsets stored in the fields afterwards. The codes are
// chosen so that ranges overlap and the lookup order can be seen.
MetricsBlock WidthFont(WidthLayout* layout = nullptr) {
  MetricsBlock m;
  m.Byte(24, 1);
  m.Byte(29, 32);
  m.Byte(30, 34);
  m.Long(73, m.Text("24E"));
  // One width for each code from 32 to 34, so code 33 takes the second word, 610.
  m.Word(57, static_cast<WORD>(m.Words({600, 610, 620})));
  // Nine words make 18 bytes: the first is the extended value, and the three 32-bit offsets at 6,
  // 10 and 14 are filled in once their tables exist.
  DWORD w = m.Words({0x1234, 0, 0, 0, 0, 0, 0, 0, 0});
  m.Word(77, static_cast<WORD>(w));
  DWORD common = m.Words({1, 400, 410, 7});
  DWORD array_widths = m.Words({11, 12, 13});
  DWORD array_widths2 = m.Words({21, 22});
  // Two words, the count, then 8 bytes an entry: first code, last code and a 32-bit offset. The
  // second entry starts at 14 and its offset at 18. The width arrays must come earlier because
  // their offsets are stored here.
  DWORD arrays = m.Words({0, 0, 2, 405, 407, array_widths & 0xFFFF, array_widths >> 16, 500, 501,
                          array_widths2 & 0xFFFF, array_widths2 >> 16});
  // A count, then code and width in turn, with the codes ascending.
  DWORD pairs = m.Words({2, 200, 250, 300, 0x8001});
  if (layout) layout->arrays = arrays;
  m.Long(w + 6, common);
  m.Long(w + 10, arrays);
  m.Long(w + 14, pairs);
  return m;
}

TEST(DeviceFonts, HeaderFields) {
  MetricsBlock m = WidthFont();
  DeviceFontReader r = m.Parse(m.size());
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.pitchFlag, 1);
  EXPECT_EQ(r.firstCode, 32);
  EXPECT_EQ(r.lastCode, 34);
  EXPECT_EQ(r.baseValue, 81);  // 0 in the header
  EXPECT_EQ(r.symbolSet, 0x24E);
  EXPECT_EQ(r.extendedValue, 0x1234);
  EXPECT_EQ(r.pairCount, 2);
  EXPECT_EQ(r.commonCount, 1);
  EXPECT_EQ(r.arrayCount, 2);
  EXPECT_EQ(ParseDeviceFontRecord(nullptr, &r, 0), -1);
}

TEST(DeviceFonts, SymbolSetTextByTable) {
  // The text is read as hexadecimal in either case: "24E" gives 0x24E, while G and U are no
  // digits. "7FFFFFFF" is the largest LONG, and nine digits no longer fit.
  const struct {
    const char* text;
    LONG symbolSet;
  } cases[] = {{"24E", 0x24E}, {"24e", 0x24E},           {"24G", -1},      {"10U", -1}, {"0", 0},
               {"E", 14},      {"7FFFFFFF", 0x7FFFFFFF}, {"888888888", -1}};
  for (const auto& c : cases) {
    MetricsBlock m;
    m.Long(73, m.Text(c.text));
    EXPECT_EQ(m.Parse(m.size()).symbolSet, c.symbolSet) << c.text;
  }
  MetricsBlock unended;
  // The text starts at 96, the current end, and its one digit fills the last byte. With no zero
  // inside the block, a valid digit still gives -1.
  unended.Long(73, unended.size());
  unended.Byte(unended.size(), '2');
  EXPECT_EQ(unended.Parse(unended.size()).symbolSet, -1);
}

TEST(DeviceFonts, WidthsInLookupOrder) {
  MetricsBlock m = WidthFont();
  DeviceFontReader r = m.Parse(m.size());
  // Code 406 lies in the common range and in an array that would give 12, so 7 proves the order.
  // 499 and 35 sit just outside their ranges.
  const struct {
    WORD code;
    WORD width;
  } cases[] = {
      {32, 600},
      {34, 620},  // direct
      {200, 250},
      {300, kNoGlyphWidth},  // pairs; top bit set: none
      {400, 7},
      {406, 7},
      {410, 7},  // common width before the array holding 406
      {500, 21},
      {501, 22},
      {499, kNoGlyphWidth},
      {35, kNoGlyphWidth},
  };
  for (const auto& c : cases) EXPECT_EQ(GetGlyphAdvanceWidth(&r, c.code), c.width) << c.code;
  // A code without a width is an ordinary answer and does not fail the reader.
  EXPECT_TRUE(r.ok);
}

TEST(DeviceFonts, SinglePairIsFound) {
  MetricsBlock m;
  DWORD w = m.Words({0, 0, 0, 0, 0, 0, 0, 0, 0});
  m.Word(77, static_cast<WORD>(w));
  // Only the pairs offset is set, the other two stay 0. One pair is the smallest table a search
  // must handle, and 0x3041 misses it by one.
  m.Long(w + 14, m.Words({1, 0x3042, 900}));
  DeviceFontReader r = m.Parse(m.size());
  EXPECT_EQ(GetGlyphAdvanceWidth(&r, 0x3042), 900);
  EXPECT_EQ(GetGlyphAdvanceWidth(&r, 0x3041), kNoGlyphWidth);
}

TEST(DeviceFonts, OffsetsPastTheBlockFailTheReader) {
  const struct {
    const char* what;
    void (*spoil)(MetricsBlock&, const WidthLayout&);
    WORD code;
  } cases[] = {
      {"direct table", [](MetricsBlock& m, const WidthLayout&) { m.Word(57, 0xFFF0); }, 33},
      {"width array", [](MetricsBlock& m, const WidthLayout& l) { m.Long(l.arrays + 18, 0x7FFFFFFF); }, 500},
      {"extended block", [](MetricsBlock& m, const WidthLayout&) { m.Word(77, 0xFFFE); }, 200},
  };
  // Each code is one whose lookup needs the spoiled offset. ok is read after the lookup, since a
  // bad offset may not be followed before then.
  for (const auto& c : cases) {
    WidthLayout layout;
    MetricsBlock m = WidthFont(&layout);
    c.spoil(m, layout);
    DeviceFontReader r = m.Parse(m.size());
    WORD width = GetGlyphAdvanceWidth(&r, c.code);
    EXPECT_TRUE(width == 0 || width == kNoGlyphWidth) << c.what;
    EXPECT_FALSE(r.ok) << c.what;
  }
  // A header shorter than its fixed fields, and one of no length at all.
  for (DWORD length : {40u, 0u}) {
    // The bytes are all present and only the stated length is short: 40 still covers the codes at
    // 29 and 30 but not the text offset at 73.
    MetricsBlock m = WidthFont();
    DeviceFontReader r = m.Parse(length);
    EXPECT_FALSE(r.ok) << length;
    EXPECT_EQ(r.symbolSet, -1) << length;
    EXPECT_EQ(r.firstCode, length ? 32 : 0) << length;
  }
}

TEST(DeviceFonts, IntVectorLengthRoundsUp) {
  // Exact roots stay as they are (3, 4 gives 5), others go up: 1, 1 is 1.41 and gives 2, and 2896
  // twice is 4095.6 and gives 4096.
  const struct {
    LONG a, b, length;
  } cases[] = {{0, -5, 5}, {-7, 0, 7}, {3, 4, 5}, {1, 1, 2}, {4096, 0, 4096}, {-2896, 2896, 4096}, {100, 1, 101}};
  for (const auto& c : cases) EXPECT_EQ(IntVectorLength(c.a, c.b), c.length) << c.a << "," << c.b;
}

}  // namespace
