// A single line of text too wide for its place: with an ellipsis flag it
// is cut to end in "..." inside the place; without, it is only clipped.
#include <gtest/gtest.h>

#include <win/windows.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 120, kHeight = 20;

// The pixels of the text drawn into a white place of `width`.
std::vector<COLORREF> Drawn(const std::u16string& text, int width, UINT format) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  RECT place{0, 0, width, kHeight};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_VCENTER | format);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

TEST(DrawText, ASingleLineTooWideEndsInAnEllipsisWithinItsPlace) {
  const std::u16string text = u"Long Edge Feed, Thick";
  for (UINT flag : {static_cast<UINT>(DT_END_ELLIPSIS), static_cast<UINT>(DT_WORD_ELLIPSIS)}) {
    const std::vector<COLORREF> cut = Drawn(text, 60, flag);
    EXPECT_NE(cut, Drawn(text, 60, 0)) << flag;
    // It is some start of the text with the dots, drawn whole.
    bool found = false;
    for (size_t kept = 0; kept < text.size() && !found; ++kept)
      found = cut == Drawn(text.substr(0, kept) + u"...", kWidth, 0);
    EXPECT_TRUE(found) << flag;
    // A text that fits is drawn as it is.
    EXPECT_EQ(Drawn(u"A4", 60, flag), Drawn(u"A4", 60, 0)) << flag;
  }
}

}  // namespace
