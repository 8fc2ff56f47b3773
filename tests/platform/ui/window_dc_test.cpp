// A window's own device context, taken outside its painting, has the
// screen's colours, and so does what is made compatible with it: a picture
// prepared off screen for the window keeps its colours.
#include <gtest/gtest.h>

#include <win/testing.h>
#include <win/windows.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

namespace {

TEST(WindowDc, AWindowsOwnContextAndItsCompatibleBitmapsHaveTheScreensColours) {
  HWND window = qvtest::CreateTestWindow(nullptr, nullptr, u"Window DC");
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  BITMAP info{};
  ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // A light shade stays itself, where a monochrome bitmap would make it white.
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  EXPECT_NE(SetPixel(memory, 1, 1, RGB(0xA4, 0xF9, 0xF9)), static_cast<COLORREF>(-1));
  EXPECT_EQ(GetPixel(memory, 1, 1), RGB(0xA4, 0xF9, 0xF9));
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(window, dc);
  DestroyWindow(window);
}

}  // namespace
