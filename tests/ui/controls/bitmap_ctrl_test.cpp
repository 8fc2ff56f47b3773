// The colour mode's picture on the sample's Quality page: the picture of the
// current option drawn over what lies under it, magenta left transparent,
// at the screen's resolution; clicks step the setting through its options.
#include "ui/controls/bitmap_ctrl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "control_dialog.h"
#include "host/pictures/picture_table.h"

namespace {

namespace pictures = qvpictures;

constexpr int kPictureItem = 1505;
constexpr COLORREF kLeftBackground = RGB(200, 0, 0);
constexpr COLORREF kRightBackground = RGB(0, 160, 0);
// Where the dialog's own background turns from the left to the right
// colour, in pixels from the item's left edge.
constexpr int kBackgroundSplit = 45;

COLORREF AsColorref(pictures::Rgb rgb) { return RGB(rgb.r, rgb.g, rgb.b); }

// A window's picture as its children paint it, read pixel by pixel in the
// coordinates of the window rectangle.
class Capture {
 public:
  explicit Capture(HWND window) : bitmap_(qvtest::ui::CaptureWindow(window)), dc_(CreateCompatibleDC(nullptr)) {
    old_ = SelectObject(dc_, bitmap_);
    GetWindowRect(window, &frame_);
  }
  ~Capture() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // At a point of the screen.
  COLORREF At(LONG x, LONG y) const { return GetPixel(dc_, x - frame_.left, y - frame_.top); }
  // The smallest rectangle of the screen around the pixels of the colour.
  RECT BoundsOf(COLORREF colour) const {
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (LONG y = frame_.top; y < frame_.bottom; ++y)
      for (LONG x = frame_.left; x < frame_.right; ++x)
        if (At(x, y) == colour)
          box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                     std::max(box.bottom, y + 1)};
    return box;
  }

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
  RECT frame_{};
};

WNDPROC g_dialogProc = nullptr;
LONG g_splitX = 0;  // in the dialog's client coordinates

// The dialog's background in two colours, so that a picture shows which
// part of it lies under its transparent pixels.
LRESULT CALLBACK TwoColourBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ERASEBKGND) return CallWindowProcW(g_dialogProc, window, message, wParam, lParam);
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = reinterpret_cast<HDC>(wParam);
  HBRUSH left = CreateSolidBrush(kLeftBackground), right = CreateSolidBrush(kRightBackground);
  const RECT leftPart{0, 0, g_splitX, client.bottom}, rightPart{g_splitX, 0, client.right, client.bottom};
  FillRect(dc, &leftPart, left);
  FillRect(dc, &rightPart, right);
  DeleteObject(left);
  DeleteObject(right);
  return 1;
}

class BitmapCtrl : public qvtest::ControlDialog {
 protected:
  ~BitmapCtrl() override { qvtest::SetScreenDpi(96); }

  // The Quality page at `dpi` with its colour-mode picture.
  std::unique_ptr<Qvpf::CCtrlBase> OpenPicture(int dpi) {
    EXPECT_TRUE(qvtest::SetScreenDpi(dpi));
    Open("TAB_T005_Quality");
    return Make("BMP_T005_OutputColor");
  }
  HWND Item() const { return GetDlgItem(dialog_, kPictureItem); }
  RECT ItemRect() const {
    RECT rect{};
    GetWindowRect(Item(), &rect);
    return rect;
  }
  void PaintBackgroundInTwoColours() {
    RECT item = ItemRect();
    POINT corner{item.left, item.top};
    ScreenToClient(dialog_, &corner);
    g_splitX = corner.x + kBackgroundSplit;
    g_dialogProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TwoColourBackground)));
  }
  // What the dialog shows at a screen point without any picture over it.
  static COLORREF BackgroundAt(HWND dialog, LONG x, LONG y) {
    POINT point{x, y};
    ScreenToClient(dialog, &point);
    return point.x < g_splitX ? kLeftBackground : kRightBackground;
  }
};

TEST_F(BitmapCtrl, APictureOfAFeatureWithOptionsStepsThroughThem) {
  const auto control = OpenPicture(96);
  EXPECT_NE(dynamic_cast<Qvpf::CSelectOptionBitmap*>(control.get()), nullptr);
}

// Each click selects the next option and the last wraps to the first; a
// double click is two clicks.
TEST_F(BitmapCtrl, ClicksSelectTheNextOptionAndWrap) {
  Set("OutputColor", "Auto");
  const auto control = OpenPicture(96);
  const auto* picture = dynamic_cast<Qvpf::CSelectOptionBitmap*>(control.get());
  ASSERT_NE(picture, nullptr);
  for (const char* expected : {"Gray", "Color", "Auto"}) {
    ASSERT_TRUE(qvtest::ui::Click(Item()));
    EXPECT_EQ(Current("OutputColor"), expected);
    EXPECT_TRUE(picture->WasClicked()) << expected;
    control->Refresh(nullptr);
    EXPECT_FALSE(picture->WasClicked()) << "the refresh repaints and clears the flag";
  }
  ASSERT_TRUE(qvtest::ui::DoubleClick(Item()));
  EXPECT_EQ(Current("OutputColor"), "Color");
}

// The hand shows only over a picture that is enabled and shown.
TEST_F(BitmapCtrl, TheHandCursorShowsOnlyOverAnEnabledShownPicture) {
  const auto control = OpenPicture(96);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW), hand = LoadCursorW(nullptr, IDC_HAND);
  const struct {
    bool enabled;
    bool shown;
    HCURSOR expected;
  } cases[] = {{true, true, hand}, {false, true, arrow}, {true, false, arrow}};
  for (const auto& c : cases) {
    SetCursor(arrow);
    EnableWindow(Item(), c.enabled);
    ShowWindow(Item(), c.shown ? SW_SHOW : SW_HIDE);
    EXPECT_EQ(SendMessageW(Item(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Item()), 0), 1);
    EXPECT_EQ(GetCursor(), c.expected) << "enabled " << c.enabled << " shown " << c.shown;
  }
}

// At 96 dots per inch the picture is drawn pixel for pixel, at 144 one and
// a half times larger; through its magenta pixels the dialog's background
// shows as it lies under each of them, and no magenta is left.
TEST_F(BitmapCtrl, ThePictureScalesWithTheScreenAndLetsTheBackgroundThrough) {
  for (int dpi : {96, 144}) {
    Set("OutputColor", "Color");
    const auto control = OpenPicture(dpi);
    PaintBackgroundInTwoColours();
    const double scale = dpi / 96.0;
    const RECT item = ItemRect();
    const Capture capture(dialog_);
    const RECT sheet = capture.BoundsOf(AsColorref(pictures::kSheetFrame));
    EXPECT_NEAR(sheet.right - sheet.left, pictures::kSheetWidth * scale, 1) << dpi;
    EXPECT_NEAR(sheet.bottom - sheet.top, pictures::kSheetHeight * scale, 1) << dpi;
    EXPECT_NEAR(sheet.left - item.left, pictures::kSheetLeft * scale, 1) << dpi;
    EXPECT_EQ(capture.BoundsOf(RGB(255, 0, 255)).left, INT_MAX) << dpi;
    // Transparent pixels of the picture: beside the sheet on both sides and
    // in the corner cut off by the fold.
    const struct {
      int x;
      int y;
    } clear[] = {{1, 20}, {38, 20}, {pictures::kSheetLeft + pictures::kSheetWidth - 2, pictures::kSheetTop + 1}};
    for (const auto& p : clear) {
      const LONG x = item.left + static_cast<LONG>(p.x * scale + scale / 2);
      const LONG y = item.top + static_cast<LONG>(p.y * scale + scale / 2);
      EXPECT_EQ(capture.At(x, y), BackgroundAt(dialog_, x, y)) << dpi << " at " << p.x << "," << p.y;
    }
    SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProc));
    DestroyWindow(dialog_);
  }
}

// The item grows to the scaled picture when it is smaller, and never
// shrinks when it is larger.
TEST_F(BitmapCtrl, TheItemGrowsToTheScaledPictureAndNeverShrinks) {
  const auto control = OpenPicture(144);
  const int width = static_cast<int>(std::lround(pictures::kSheetPictureWidth * 1.5));
  const int height = static_cast<int>(std::lround(pictures::kSheetPictureHeight * 1.5));
  const struct {
    int width;
    int height;
    int grown_width;
    int grown_height;
  } cases[] = {{10, 10, width, height}, {width + 20, height + 30, width + 20, height + 30}};
  for (const auto& c : cases) {
    RECT item = ItemRect();
    POINT corner{item.left, item.top};
    ScreenToClient(dialog_, &corner);
    MoveWindow(Item(), corner.x, corner.y, c.width, c.height, FALSE);
    DeleteObject(qvtest::ui::CaptureWindow(dialog_));
    item = ItemRect();
    EXPECT_EQ(item.right - item.left, c.grown_width) << c.width;
    EXPECT_EQ(item.bottom - item.top, c.grown_height) << c.width;
  }
}

// The layered mode: every layer at its place over the item's client area,
// the background copied once for the control's life.
class LayeredPicture : public Qvpf::CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
  bool IsImageMixed() override { return true; }
  bool BuildLayers() override {
    AppendLayer(pictures::kOutputColorGray, 0, 0);
    AppendLayer(pictures::kOutputColorColor, 20, 10);
    return true;
  }
};

TEST_F(BitmapCtrl, LayersAreDrawnInOrderOverABackgroundCopiedOnce) {
  Open("TAB_T005_Quality");
  LayeredPicture picture(&info_, &data(), dialog_, "BMP_T005_OutputColor");
  ASSERT_TRUE(picture.Init(nullptr));
  picture.RefreshFromSetting(nullptr);
  RECT item = ItemRect();
  POINT corner{item.left, item.top};
  ScreenToClient(dialog_, &corner);
  MoveWindow(Item(), corner.x, corner.y, 80, 70, FALSE);
  item = ItemRect();
  PaintBackgroundInTwoColours();
  {
    const Capture capture(dialog_);
    // The second layer's sheet outline starts 20 + 4 pixels in; the first
    // layer's left edge shows beside it, the background beyond both.
    EXPECT_EQ(capture.At(item.left + pictures::kSheetLeft, item.top + 20), AsColorref(pictures::kSheetFrame));
    EXPECT_EQ(capture.At(item.left + 20 + pictures::kSheetLeft, item.top + 30), AsColorref(pictures::kSheetFrame));
    EXPECT_EQ(capture.At(item.left + 1, item.top + 20), kLeftBackground);
    EXPECT_EQ(capture.At(item.left + 75, item.top + 5), kRightBackground);
  }
  // The dialog's background changes; the picture keeps its first copy.
  g_splitX = 0;
  const Capture again(dialog_);
  EXPECT_EQ(again.At(item.left + 1, item.top + 20), kLeftBackground);
  EXPECT_EQ(again.At(item.left - 1, item.top + 20), kRightBackground);
  SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProc));
}

}  // namespace
