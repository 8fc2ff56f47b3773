// Pictures of dialogs with every kind of control: the PNG is written for a
// person to look at, and chosen pixels and the extents of drawn text are
// checked against the controls' places and the dialog font.
#include <gmock/gmock.h>

#include <filesystem>

#include <win/commctrl.h>

#include "ui_test_util.h"

namespace {

// A captured picture with its pixels readable through a memory DC.
class Picture {
 public:
  explicit Picture(HWND window) : bitmap_(qvtest::ui::CaptureWindow(window)), dc_(CreateCompatibleDC(nullptr)) {
    old_ = SelectObject(dc_, bitmap_);
    GetWindowRect(window, &frame_);
  }
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return bitmap_ != nullptr; }
  COLORREF At(POINT p) const { return GetPixel(dc_, p.x, p.y); }
  // The control's rectangle in the picture.
  RECT RectOf(HWND control) const {
    RECT r{};
    GetWindowRect(control, &r);
    OffsetRect(&r, -frame_.left, -frame_.top);
    return r;
  }
  // The smallest rectangle holding every pixel inside `area` darker than
  // mid-grey: where text or a mark was drawn.
  RECT InkIn(const RECT& area) const {
    RECT ink{area.right, area.bottom, area.left, area.top};
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x) {
        const COLORREF c = GetPixel(dc_, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 100) continue;
        ink =
            RECT{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
      }
    return ink;
  }

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
  RECT frame_{};
};

SIZE TextExtent(HWND control, const std::u16string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

std::string PicturePath(const char* name) {
  const auto folder = std::filesystem::temp_directory_path() / "qv_ui_pictures";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

class CaptureTest : public qvtest::UiTest {
 protected:
  HWND Open(int id) {
    HWND dialog = CreateDialogParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(id), nullptr, nullptr, 0);
    if (dialog) ShowWindow(dialog, SW_SHOW);
    return dialog;
  }
};

TEST_F(CaptureTest, AStandardControlsDialogIsPicturedAsAPersonWouldSeeIt) {
  HWND dialog = Open(100);
  ASSERT_NE(dialog, nullptr);
  for (const char16_t* paper : {u"Letter", u"Legal", u"A4"})
    SendDlgItemMessageW(dialog, 1008, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
  for (const char16_t* tray : {u"Auto", u"Tray 1", u"Tray 2", u"Tray 3", u"Tray 4", u"Tray 5"})
    SendDlgItemMessageW(dialog, 1007, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tray));
  SendDlgItemMessageW(dialog, 1008, CB_SETCURSEL, 2, 0);
  SendDlgItemMessageW(dialog, 1007, LB_SETCURSEL, 1, 0);
  SetDlgItemTextW(dialog, 1001, u"Report");
  SetDlgItemTextW(dialog, 1009, u"Plain");
  CheckDlgButton(dialog, 1003, BST_CHECKED);
  CheckDlgButton(dialog, 1005, BST_CHECKED);
  CheckDlgButton(dialog, 1006, BST_INDETERMINATE);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 20, 40, 0};
  SetScrollInfo(GetDlgItem(dialog, 1010), SB_CTL, &info, TRUE);

  ASSERT_TRUE(qvtest::ui::SaveWindowPng(dialog, PicturePath("standard_controls.png")));
  Picture picture(dialog);
  ASSERT_TRUE(picture.ok());

  // The caption bar, the dialog face, an edit's white field.
  EXPECT_EQ(picture.At({40, 8}), GetSysColor(COLOR_ACTIVECAPTION));
  const RECT etched = picture.RectOf(GetDlgItem(dialog, 1011));
  EXPECT_EQ(picture.At({etched.left + 20, etched.top - 6}), GetSysColor(COLOR_3DFACE));
  const RECT name = picture.RectOf(GetDlgItem(dialog, 1001));
  EXPECT_EQ(picture.At({name.right - 6, name.bottom - 5}), GetSysColor(COLOR_WINDOW));

  // The list box's selected row is highlighted, the others are not.
  HWND trays = GetDlgItem(dialog, 1007);
  const RECT list = picture.RectOf(trays);
  const LONG row = static_cast<LONG>(SendMessageW(trays, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(picture.At({list.left + 40, list.top + 1 + row + row / 2}), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(picture.At({list.left + 40, list.top + 1 + row / 2}), GetSysColor(COLOR_WINDOW));
  // More items than fit: the list shows its scroll bar, as the style bit says.
  EXPECT_TRUE(GetWindowLongPtrW(trays, GWL_STYLE) & WS_VSCROLL);

  // A checked box holds a mark; an unchecked radio button's circle is empty.
  auto box_of = [&](int id) {
    const RECT r = picture.RectOf(GetDlgItem(dialog, id));
    const LONG top = r.top + (r.bottom - r.top - 13) / 2;
    return RECT{r.left + 3, top + 3, r.left + 10, top + 10};
  };
  const RECT duplex_box = box_of(1005);
  EXPECT_LT(picture.InkIn(duplex_box).left, duplex_box.right);
  const RECT a4_box = box_of(1004);
  EXPECT_GE(picture.InkIn(a4_box).left, a4_box.right);

  // "OK" is drawn centred in its button at the width the dialog font gives it.
  HWND ok = GetDlgItem(dialog, IDOK);
  RECT button = picture.RectOf(ok);
  InflateRect(&button, -4, -4);
  const RECT ink = picture.InkIn(button);
  const SIZE extent = TextExtent(ok, u"OK");
  EXPECT_NEAR(ink.right - ink.left, extent.cx, 3);
  EXPECT_NEAR((ink.left + ink.right) / 2, (button.left + button.right) / 2, 2);
  EXPECT_LE(ink.bottom - ink.top, extent.cy);
  // The label's text starts at the control's left edge.
  const RECT label = picture.RectOf(GetDlgItem(dialog, 1000));
  const RECT label_ink = picture.InkIn(label);
  EXPECT_LE(label_ink.left - label.left, 2);
  EXPECT_NEAR(label_ink.right - label_ink.left, TextExtent(GetDlgItem(dialog, 1000), u"Name:").cx, 3);
  DestroyWindow(dialog);
}

// A dialog procedure's colour answer is a brush, handed back as the result
// itself rather than through DWLP_MSGRESULT.
INT_PTR CALLBACK RedLabelProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  static HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  if (message != WM_CTLCOLORSTATIC || GetDlgCtrlID(reinterpret_cast<HWND>(lparam)) != 1000) return FALSE;
  SetBkColor(reinterpret_cast<HDC>(wparam), RGB(255, 0, 0));
  return reinterpret_cast<INT_PTR>(red);
}

TEST_F(CaptureTest, TheDialogProceduresColourAnswerPaintsTheLabel) {
  HWND dialog = CreateDialogParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, RedLabelProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  Picture picture(dialog);
  const RECT label = picture.RectOf(GetDlgItem(dialog, 1000));
  EXPECT_EQ(picture.At({label.right - 2, label.bottom - 2}), RGB(255, 0, 0));
  const RECT group = picture.RectOf(GetDlgItem(dialog, 1002));
  EXPECT_EQ(picture.At({group.left + 30, group.top + 30}), GetSysColor(COLOR_3DFACE));
  DestroyWindow(dialog);
}

TEST_F(CaptureTest, ACommonControlsDialogIsPictured) {
  HWND dialog = Open(101);
  ASSERT_NE(dialog, nullptr);
  SendDlgItemMessageW(dialog, 2002, UDM_SETRANGE32, 1, 99);
  SendDlgItemMessageW(dialog, 2002, UDM_SETPOS32, 0, 5);
  SendDlgItemMessageW(dialog, 2003, TBM_SETRANGEMAX, TRUE, 10);
  SendDlgItemMessageW(dialog, 2003, TBM_SETPOS, TRUE, 7);
  SendDlgItemMessageW(dialog, 2004, PBM_SETPOS, 50, 0);
  HWND tabs = GetDlgItem(dialog, 2005);
  for (const char16_t* name : {u"Paper", u"Finishing", u"Quality"}) {
    TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(name), 0, 0, 0};
    SendMessageW(tabs, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
  }
  HWND tree = GetDlgItem(dialog, 2006);
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.itemex.mask = TVIF_TEXT;
  insert.itemex.pszText = const_cast<LPWSTR>(u"Paper");
  const auto paper =
      reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  insert.hParent = paper;
  insert.itemex.pszText = const_cast<LPWSTR>(u"Size");
  const auto size =
      reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(paper));
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(size));
  HWND list = GetDlgItem(dialog, 2007);
  LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 90, const_cast<LPWSTR>(u"Setting"), 0, 0, 0, 0, 0, 0, 0};
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (const char16_t* text : {u"Duplex", u"Staple"}) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = 9;
    item.pszText = const_cast<LPWSTR>(text);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }

  ASSERT_TRUE(qvtest::ui::SaveWindowPng(dialog, PicturePath("common_controls.png")));
  Picture picture(dialog);
  ASSERT_TRUE(picture.ok());
  // The up-down shows its position in the buddy; half the progress bar is filled.
  WCHAR buddy[8] = {};
  GetDlgItemTextW(dialog, 2001, buddy, 8);
  EXPECT_EQ(std::u16string(buddy), u"5");
  const RECT progress = picture.RectOf(GetDlgItem(dialog, 2004));
  const LONG mid = (progress.top + progress.bottom) / 2;
  EXPECT_EQ(picture.At({progress.left + (progress.right - progress.left) / 4, mid}), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(picture.At({progress.right - (progress.right - progress.left) / 4, mid}), GetSysColor(COLOR_3DFACE));
  // The tree's selected child is highlighted one row below its parent, indented.
  const RECT tree_rect = picture.RectOf(tree);
  const RECT tree_ink =
      picture.InkIn(RECT{tree_rect.left + 2, tree_rect.top + 2, tree_rect.right - 2, tree_rect.bottom - 2});
  EXPECT_LT(tree_ink.top, tree_rect.top + 20);
  DestroyWindow(dialog);
}

}  // namespace
