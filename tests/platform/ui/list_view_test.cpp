// The report list view as the pages' lists use it: columns sized to their
// texts, a small icon before each row, grid lines between the cells, hit
// tests by point, and a tooltip of its own that asks the parent for the
// text with the list as the tool.
#include <gtest/gtest.h>

#include <win/commctrl.h>

#include "ui_test_util.h"

namespace {

namespace ui = qvtest::ui;

std::vector<HWND> asked;  // the tools TTN_GETDISPINFOW asked about

LRESULT CALLBACK ListParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
    asked.push_back(reinterpret_cast<HWND>(info->hdr.idFrom));
    static char16_t text[] = u"Row tip";
    info->lpszText = text;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class ListViewTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    asked.clear();
    static const ATOM atom = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = ListParentProc;
      c.lpszClassName = u"ListParent";
      return RegisterClassExW(&c);
    }();
    ASSERT_NE(atom, 0);
    parent_ = CreateWindowExW(0, u"ListParent", u"Parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    list_ = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 300,
                            200, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
    for (const char16_t* title : {u"Name", u"Size"}) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 50;
      column.pszText = const_cast<LPWSTR>(title);
      SendMessageW(list_, LVM_INSERTCOLUMNW, column.pszText[0] == u'N' ? 0 : 1, reinterpret_cast<LPARAM>(&column));
    }
    for (int i = 0; i < 3; ++i) AddRow(i, i == 1 ? u"A much longer form name" : u"Form", u"210 x 297");
  }

  void AddRow(int at, const char16_t* name, const char16_t* size) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = at;
    item.iImage = 0;
    item.pszText = const_cast<LPWSTR>(name);
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.mask = LVIF_TEXT;
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(size);
    SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  int Width(int column) const { return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, column, 0)); }

  HWND parent_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(ListViewTest, ColumnsTakeTheWidthOfTheirTextsAndTheLastOneFillsTheList) {
  HIMAGELIST icons = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  ASSERT_EQ(ImageList_AddIcon(icons, LoadIconW(nullptr, IDI_WARNING)), 0);
  ASSERT_EQ(ImageList_ReplaceIcon(icons, 0, LoadIconW(nullptr, IDI_INFORMATION)), 0);
  EXPECT_EQ(ImageList_GetImageCount(icons), 1);
  EXPECT_EQ(ImageList_ReplaceIcon(icons, 3, LoadIconW(nullptr, IDI_WARNING)), -1);
  SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));

  // The longest name, its margins and the icon before it.
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HDC dc = GetDC(list_);
  SelectObject(dc, font);
  SIZE longest{};
  GetTextExtentPoint32W(dc, u"A much longer form name", 23, &longest);
  ReleaseDC(list_, dc);
  ASSERT_TRUE(SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
  const int name = Width(0);
  EXPECT_GE(name, longest.cx + 16);
  EXPECT_LE(name, longest.cx + 16 + 20);
  ASSERT_TRUE(SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0)));
  RECT client{};
  GetClientRect(list_, &client);
  EXPECT_EQ(name + Width(1), client.right);
  ImageList_Destroy(icons);
}

TEST_F(ListViewTest, AHitTestNamesTheRowAndColumnUnderThePoint) {
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  const int row = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  ASSERT_EQ(row, 3);
  HDC dc = GetDC(list_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(list_, dc);
  const struct {
    POINT at;
    int item;
    int column;
    UINT flags;
  } cases[] = {
      {{5, 1}, -1, -1, LVHT_NOWHERE},     // the header
      {{75, 300}, -1, -1, LVHT_BELOW},    // below the list
      {{250, 60}, -1, -1, LVHT_NOWHERE},  // right of the columns
  };
  for (const auto& c : cases) {
    LVHITTESTINFO hit{c.at, 0, 0, 0, 0};
    EXPECT_EQ(SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item);
    EXPECT_EQ(hit.iSubItem, c.column);
    EXPECT_EQ(hit.flags, c.flags);
  }
  // The second column of the second row, wherever the rows lie.
  for (int y = 0; y < 200; ++y) {
    LVHITTESTINFO hit{{75, y}, 0, 0, 0, 0};
    if (SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != 1) continue;
    EXPECT_EQ(hit.iSubItem, 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
    LVHITTESTINFO first{{5, y}, 0, 0, 0, 0};
    EXPECT_EQ(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&first)), 1);
    EXPECT_EQ(first.iSubItem, -1);
    return;
  }
  ADD_FAILURE() << "no point of the list hits the second row";
}

TEST_F(ListViewTest, GridLinesSeparateTheCells) {
  HBITMAP plain = ui::CaptureWindow(list_);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
  HBITMAP lined = ui::CaptureWindow(list_);
  HDC dc = CreateCompatibleDC(nullptr);
  const auto column_at_x = [&](HBITMAP picture, int x) {
    HGDIOBJ old = SelectObject(dc, picture);
    int grid = 0;
    for (int y = 60; y < 190; ++y) grid += GetPixel(dc, x, y) == GetSysColor(COLOR_3DFACE);
    SelectObject(dc, old);
    return grid;
  };
  // The line right of the first column, below the rows.
  EXPECT_EQ(column_at_x(plain, 49), 0);
  EXPECT_EQ(column_at_x(lined, 49), 130);
  DeleteDC(dc);
  DeleteObject(plain);
  DeleteObject(lined);
}

TEST_F(ListViewTest, ItsOwnTooltipAsksTheParentWithTheListAsTheTool) {
  HWND tooltip = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tooltip, nullptr);
  WCHAR name[32] = {};
  GetClassNameW(tooltip, name, 32);
  EXPECT_EQ(std::u16string(name), TOOLTIPS_CLASSW);
  EXPECT_EQ(ui::TooltipText(list_), u"Row tip");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front(), list_);
  DestroyWindow(list_);
  EXPECT_FALSE(IsWindow(tooltip));
}

}  // namespace
