// Cosmetic pen styles on a memory DC: every style counts in style units of
// three pixels (a user style's entries too, as a driver gets them), and
// PS_ALTERNATE lights every other pixel.
#include <gtest/gtest.h>

#include <vector>

#include <win/wingdiapi.h>

#include "gdi_test_util.h"

namespace {

constexpr LONG kStripWidth = 120;

// The lengths of the runs of ink and of gaps along row 1, ink first, for the
// first `runs` runs.
std::vector<LONG> Runs(const qvtest::DibDc& dib, size_t runs) {
  std::vector<LONG> out;
  const BYTE* row = dib.bits() + ((kStripWidth * 3 + 3) & ~3);
  bool ink = true;
  LONG length = 0;
  for (LONG x = 0; x < kStripWidth && out.size() < runs; ++x) {
    const bool here = row[x * 3] != 0xFF;
    if (here == ink) {
      ++length;
      continue;
    }
    out.push_back(length);
    ink = here;
    length = 1;
  }
  if (out.size() < runs) out.push_back(length);
  return out;
}

TEST(PenStyleTest, CosmeticStylesCountInStyleUnitsOfThreePixels) {
  struct Case {
    const char* name;
    DWORD style;
    std::vector<DWORD> user;
    std::vector<LONG> runs;
  };
  const Case kCases[] = {
      {"solid", PS_SOLID, {}, {kStripWidth}},
      {"dash", PS_DASH, {}, {18, 6, 18, 6}},
      {"dot", PS_DOT, {}, {3, 3, 3, 3}},
      {"dash-dot", PS_DASHDOT, {}, {9, 6, 3, 6, 9}},
      {"dash-dot-dot", PS_DASHDOTDOT, {}, {9, 3, 3, 3, 3, 3, 9}},
      {"alternate", PS_ALTERNATE, {}, {1, 1, 1, 1}},
      {"user style", PS_USERSTYLE, {2, 1, 4, 1}, {6, 3, 12, 3, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qvtest::DibDc dib(kStripWidth, -3, 24);
    PatBlt(dib.dc(), 0, 0, kStripWidth, 3, WHITENESS);
    const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
    HPEN pen = ExtCreatePen(PS_COSMETIC | c.style, 1, &brush, static_cast<DWORD>(c.user.size()),
                            c.user.empty() ? nullptr : c.user.data());
    ASSERT_NE(pen, nullptr);
    HGDIOBJ old = SelectObject(dib.dc(), pen);
    ASSERT_TRUE(MoveToEx(dib.dc(), 0, 1, nullptr) && LineTo(dib.dc(), kStripWidth, 1));
    DeleteObject(SelectObject(dib.dc(), old));
    EXPECT_EQ(Runs(dib, c.runs.size()), c.runs);
  }
}

}  // namespace
