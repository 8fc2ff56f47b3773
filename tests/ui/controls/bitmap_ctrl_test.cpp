// The colour mode's picture on the sample's Graphics page: the picture of the
// current option drawn over what lies under it, magenta left transparent,
// at the screen's resolution; clicks step the setting through its options.
#include "ui/controls/bitmap_ctrl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "control_dialog.h"
#include "host/pictures/picture_table.h"
#include "ui/host/disp_info.h"

namespace {

namespace pictures = qvpictures;

constexpr int kPictureItem = 1505;
constexpr COLORREF kLeftBackground = RGB(200, 0, 0);
constexpr COLORREF kRightBackground = RGB(0, 160, 0);
// Where the dialog's own background turns from the left to the right
// colour, in pixels from the item's left edge.
constexpr int kBackgroundSplit = 45;

COLORREF PictureColour(pictures::Rgb rgb) { return RGB(rgb.r, rgb.g, rgb.b); }

// A window's picture as its children paint it, read pixel by pixel in the
// coordinates of the window rectangle.
class PictureCapture {
 public:
  explicit PictureCapture(HWND window) : bitmap_(qvtest::ui::CaptureWindow(window)), dc_(CreateCompatibleDC(nullptr)) {
    old_ = SelectObject(dc_, bitmap_);
    GetWindowRect(window, &frame_);
  }
  ~PictureCapture() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  PictureCapture(const PictureCapture&) = delete;
  PictureCapture& operator=(const PictureCapture&) = delete;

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

WNDPROC g_pictureDialogProc = nullptr;
LONG g_pictureSplitX = 0;  // in the dialog's client coordinates

// The dialog's background in two colours, so that a picture shows which
// part of it lies under its transparent pixels.
LRESULT CALLBACK TwoColourBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ERASEBKGND) return CallWindowProcW(g_pictureDialogProc, window, message, wParam, lParam);
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = reinterpret_cast<HDC>(wParam);
  HBRUSH left = CreateSolidBrush(kLeftBackground), right = CreateSolidBrush(kRightBackground);
  const RECT leftPart{0, 0, g_pictureSplitX, client.bottom}, rightPart{g_pictureSplitX, 0, client.right, client.bottom};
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
    Open("TAB_T005_Graphics");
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
    g_pictureSplitX = corner.x + kBackgroundSplit;
    g_pictureDialogProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TwoColourBackground)));
  }
  // What the dialog shows at a screen point without any picture over it.
  static COLORREF BackgroundAt(HWND dialog, LONG x, LONG y) {
    POINT point{x, y};
    ScreenToClient(dialog, &point);
    return point.x < g_pictureSplitX ? kLeftBackground : kRightBackground;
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

// Options the constraints mark 4 or higher are passed over: without a
// passcode and with one copy, neither a secure nor a sample print can be
// chosen, so from a normal print the click goes on to the mailbox. (The
// Basic page's job-type item stands in for the picture.)
TEST_F(BitmapCtrl, AClickPassesOverOptionsTheConstraintsMark) {
  Open("TAB_T013_Basic");
  Qvpf::CSelectOptionBitmap picture(&info_, &data(), dialog_, "CMB_T013_JobType");
  ASSERT_TRUE(picture.Init(nullptr));
  picture.RefreshFromSetting(nullptr);
  ASSERT_EQ(Current("JobType"), "NormalPrint");
  const Qvpf::CDspInfo* info = picture.GetDspInfo();
  for (int i = 1; i <= 2; ++i) EXPECT_GE(info->GetOptionState(i), 4u) << info->GetOptionKeyword(i);
  SendMessageW(picture.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(Current("JobType"), "SaveToMailBox");
  EXPECT_TRUE(picture.WasClicked());
  EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty());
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
    const PictureCapture capture(dialog_);
    const RECT sheet = capture.BoundsOf(PictureColour(pictures::kSheetFrame));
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
    SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pictureDialogProc));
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

// A click on an action picture opens the dialog its feature's "*Action:"
// names and refreshes the page; one whose feature has no action does
// neither. (The Basic page's button item stands in for the picture.)
TEST_F(BitmapCtrl, AnActionPictureOpensItsDialogAndRefreshesThePage) {
  Open("TAB_T013_Basic");
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"BTN_T013_JobTypeSetup", true}, {"CMB_T013_PaperSize", false}};
  for (const auto& c : cases) {
    Qvpf::CActionBitmap picture(&info_, &data(), dialog_, c.name);
    ASSERT_TRUE(picture.Init(nullptr));
    picture.RefreshFromSetting(nullptr);
    MSG stale{};
    while (PeekMessageW(&stale, dialog_, 0, 0, PM_REMOVE)) {
    }
    bool opened = false;
    qvtest::ui::AnswerNextDialog([&](HWND window) {
      opened = true;
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    // Pressed without pumping the queue, which keeps the posted refresh.
    SendMessageW(picture.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(opened, c.opens) << c.name;
    MSG refresh{};
    EXPECT_EQ(PeekMessageW(&refresh, dialog_, Qvpf::kMsgRefreshControls, Qvpf::kMsgRefreshControls, PM_REMOVE) != 0,
              c.opens)
        << c.name;
  }
}

// A picture named with its module's path instead of a bare module name.
class PictureOfModule : public Qvpf::CSelectOptionBitmap {
 public:
  PictureOfModule(Qvpf::CSystemUIInfo* info, Qvpf::CDataMgr* data, HWND dialog, std::string module)
      : CSelectOptionBitmap(info, data, dialog, "BMP_T005_OutputColor"), m_module(std::move(module)) {}

 protected:
  bool ReadBitmapAttribute(std::vector<std::string>& words) override {
    words = {m_module, std::to_string(pictures::kOutputColorColor)};
    return true;
  }

 private:
  std::string m_module;
};

// The module is loaded from the driver's folder by its bare name only; a
// name with a folder or drive falls back to the description's "Layout"
// module, which does not hold the picture.
TEST_F(BitmapCtrl, APictureModuleIsTakenByItsBareNameOnly) {
  Open("TAB_T005_Graphics");
  const struct {
    const char* module;
    bool found;
  } cases[] = {{"qvpict.dll", true},
               {"..\\qvpict.dll", false},
               {"C:\\Windows\\qvpict.dll", false},
               {"modules/qvpict.dll", false}};
  for (const auto& c : cases) {
    PictureOfModule picture(&info_, &data(), dialog_, c.module);
    ASSERT_TRUE(picture.Init(nullptr));
    EXPECT_EQ(picture.GetBitmapModule(pictures::kOutputColorColor) != nullptr, c.found) << c.module;
    RECT size{};
    EXPECT_EQ(picture.GetBitmapSize(size), c.found) << c.module;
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
  Open("TAB_T005_Graphics");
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
    const PictureCapture capture(dialog_);
    // The second layer's sheet outline starts 20 + 4 pixels in; the first
    // layer's left edge shows beside it, the background beyond both.
    EXPECT_EQ(capture.At(item.left + pictures::kSheetLeft, item.top + 20), PictureColour(pictures::kSheetFrame));
    EXPECT_EQ(capture.At(item.left + 20 + pictures::kSheetLeft, item.top + 30), PictureColour(pictures::kSheetFrame));
    EXPECT_EQ(capture.At(item.left + 1, item.top + 20), kLeftBackground);
    EXPECT_EQ(capture.At(item.left + 75, item.top + 5), kRightBackground);
  }
  // The dialog's background changes; the picture keeps its first copy.
  g_pictureSplitX = 0;
  const PictureCapture again(dialog_);
  EXPECT_EQ(again.At(item.left + 1, item.top + 20), kLeftBackground);
  EXPECT_EQ(again.At(item.left - 1, item.top + 20), kRightBackground);
  SetWindowLongPtrW(dialog_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pictureDialogProc));
}

}  // namespace
