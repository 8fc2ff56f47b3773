// The mouse over windows: which child lies under a point, the cursor a
// window shows (its parent deciding first), the mouse over a disabled
// window going to the window below, and icons loaded at a small size.
#include <gmock/gmock.h>

#include <win/commctrl.h>

#include "ui_test_util.h"

namespace {

HCURSOR parent_cursor = nullptr;  // what the parent shows when asked; null: it lets the child decide
std::vector<std::pair<HWND, UINT>> mouse_log;

LRESULT CALLBACK CursorParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETCURSOR && parent_cursor) {
    SetCursor(parent_cursor);
    return TRUE;
  }
  if (message == WM_MOUSEMOVE) mouse_log.emplace_back(window, message);
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK HandChildProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEMOVE) mouse_log.emplace_back(window, message);
  return DefWindowProcW(window, message, wparam, lparam);
}

class CursorTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    parent_cursor = nullptr;
    mouse_log.clear();
    static const bool registered = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = CursorParentProc;
      c.lpszClassName = u"CursorParent";
      c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      WNDCLASSEXW hand = c;
      hand.lpfnWndProc = HandChildProc;
      hand.lpszClassName = u"HandChild";
      hand.hCursor = LoadCursorW(nullptr, IDC_HAND);
      return RegisterClassExW(&c) != 0 && RegisterClassExW(&hand) != 0;
    }();
    ASSERT_TRUE(registered);
    parent_ = CreateWindowExW(0, u"CursorParent", u"Parent", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    // A hidden child, and two side by side, the first under the hidden one:
    // children made later lie lower in the z-order.
    hidden_ = Child(10, 0);
    left_ = Child(10, WS_VISIBLE);
    right_ = Child(150, WS_VISIBLE | WS_DISABLED);
  }

  HWND Child(int x, DWORD style) {
    return CreateWindowExW(0, u"HandChild", u"", WS_CHILD | style, x, 10, 100, 50, parent_, nullptr, nullptr, nullptr);
  }

  HWND parent_ = nullptr;
  HWND left_ = nullptr;
  HWND right_ = nullptr;
  HWND hidden_ = nullptr;
};

TEST_F(CursorTest, TheChildUnderAPointSkipsWhatTheFlagsName) {
  const struct {
    POINT point;
    UINT flags;
    HWND found;
  } cases[] = {
      {{20, 20}, CWP_ALL, hidden_},  // the top of the z-order, shown or not
      {{20, 20}, CWP_SKIPINVISIBLE, left_},
      {{160, 20}, CWP_SKIPINVISIBLE, right_},  // disabled but shown
      {{160, 20}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED, parent_},
      {{5, 150}, CWP_SKIPINVISIBLE, parent_},  // over no child
      {{400, 20}, CWP_ALL, nullptr},           // outside the client area
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChildWindowFromPointEx(parent_, c.point, c.flags), c.found)
        << c.point.x << "," << c.point.y << " flags " << c.flags;
  EXPECT_EQ(ChildWindowFromPoint(parent_, POINT{20, 20}), hidden_);
  EXPECT_EQ(ChildWindowFromPointEx(nullptr, POINT{20, 20}, CWP_ALL), nullptr);
}

TEST_F(CursorTest, TheWindowUnderTheMouseShowsItsClassCursorUnlessItsParentDecides) {
  SetCursor(nullptr);
  ASSERT_TRUE(qvtest::ui::HoverMouse(left_));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  POINT at{};
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_EQ(at.x, 100 + 10 + 50);
  EXPECT_EQ(at.y, 100 + 10 + 25);
  EXPECT_THAT(mouse_log, testing::ElementsAre(std::pair{left_, static_cast<UINT>(WM_MOUSEMOVE)}));

  parent_cursor = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_TRUE(qvtest::ui::HoverMouse(left_));
  EXPECT_EQ(GetCursor(), parent_cursor);

  // Over the disabled child the parent takes the mouse and shows its own.
  parent_cursor = nullptr;
  mouse_log.clear();
  ASSERT_TRUE(qvtest::ui::HoverMouse(right_));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_THAT(mouse_log, testing::ElementsAre(std::pair{parent_, static_cast<UINT>(WM_MOUSEMOVE)}));
  EXPECT_FALSE(qvtest::ui::HoverMouse(hidden_));
}

// The pixels an icon drawn at its own size at (0, 0) covers, on white.
std::pair<int, int> CoveredExtent(HICON icon) {
  constexpr int kSide = 40;
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  BYTE* pixels = nullptr;
  HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  PatBlt(dc, 0, 0, kSide, kSide, WHITENESS);
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  std::pair<int, int> extent{0, 0};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const BYTE* p = pixels + (static_cast<size_t>(y) * kSide + x) * 4;
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
      extent = {std::max(extent.first, x + 1), std::max(extent.second, y + 1)};
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  return extent;
}

TEST_F(CursorTest, IconsLoadAtTheSmallSizeAskedFor) {
  for (LPCWSTR stock : {IDI_WARNING, IDI_INFORMATION}) {
    HICON icon = nullptr;
    ASSERT_EQ(LoadIconWithScaleDown(nullptr, stock, 16, 16, &icon), S_OK);
    const auto [width, height] = CoveredExtent(icon);
    EXPECT_GT(width, 8);
    EXPECT_LE(width, 16);
    EXPECT_GT(height, 8);
    EXPECT_LE(height, 16);
    EXPECT_TRUE(DestroyIcon(icon));
  }
  HICON icon = reinterpret_cast<HICON>(1);
  EXPECT_EQ(LoadIconWithScaleDown(nullptr, IDI_WARNING, 0, 16, &icon), E_INVALIDARG);
  EXPECT_EQ(icon, nullptr);
  EXPECT_EQ(LoadIconWithScaleDown(nullptr, IDI_WARNING, 16, 16, nullptr), E_INVALIDARG);
  EXPECT_EQ(LoadIconWithScaleDown(nullptr, MAKEINTRESOURCEW(4711), 16, 16, &icon),
            HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
