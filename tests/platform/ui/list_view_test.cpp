// The report list view as the pages' lists use it: columns sized to their
// texts, a small icon before each row, grid lines between the cells, hit
// tests by point, and a tooltip of its own that asks the parent for the
// text with the list as the tool; Ctrl and Shift clicks select several rows
// unless the list takes one.
#include <gtest/gtest.h>

#include <win/commctrl.h>

#include "ui_test_util.h"

namespace {

namespace ui = qvtest::ui;

std::vector<HWND> asked;  // the tools TTN_GETDISPINFOW asked about
int clicks = 0;           // NM_CLICK
int changes = 0;          // LVN_ITEMCHANGED

// lparam points to an NMHDR only for WM_NOTIFY, so each test checks the message before it reads
// the code. Clicks and item changes are counted and still passed on to DefWindowProcW; the
// tooltip's question is answered here.
LRESULT CALLBACK ListParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == NM_CLICK) ++clicks;
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == LVN_ITEMCHANGED) ++changes;
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
    asked.push_back(reinterpret_cast<HWND>(info->hdr.idFrom));
    // Static, because the tooltip reads the text through the pointer after this procedure has
    // returned.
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
    clicks = changes = 0;
    // The class can be registered only once in a process, while SetUp runs for each test. The
    // static's initializer runs the first time only, and later tests see the same atom.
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
      // The title's first letter picks the position: "Name" goes to 0 and "Size" to 1. At 50
      // pixels each they cover x 0 to 49 and 50 to 99, which the points in the tests below rely
      // on.
      SendMessageW(list_, LVM_INSERTCOLUMNW, column.pszText[0] == u'N' ? 0 : 1, reinterpret_cast<LPARAM>(&column));
    }
    // Row 1 gets the long name, so fitting the column to its texts has to look past the first row.
    for (int i = 0; i < 3; ++i) AddRow(i, i == 1 ? u"A much longer form name" : u"Form", u"210 x 297");
  }

  // The row must exist before its second column can take a text, so the item is inserted with the
  // name first, and the same structure is then reused for the size with iSubItem 1.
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
  // Replacing at index 0 overwrites the one image, so the count stays 1; index 3 does not exist
  // and gives -1.
  ASSERT_EQ(ImageList_ReplaceIcon(icons, 0, LoadIconW(nullptr, IDI_INFORMATION)), 0);
  EXPECT_EQ(ImageList_GetImageCount(icons), 1);
  EXPECT_EQ(ImageList_ReplaceIcon(icons, 3, LoadIconW(nullptr, IDI_WARNING)), -1);
  SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons));

  // The longest name, its margins and the icon before it.
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // The list and the measuring device context use the same font; otherwise the bounds below would
  // compare unlike widths.
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HDC dc = GetDC(list_);
  SelectObject(dc, font);
  SIZE longest{};
  GetTextExtentPoint32W(dc, u"A much longer form name", 23, &longest);
  ReleaseDC(list_, dc);
  ASSERT_TRUE(SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
  const int name = Width(0);
  // The 16 is the icon's width, and up to 20 more pixels are left for margins. A text 120 wide
  // would allow a column from 136 to 156.
  EXPECT_GE(name, longest.cx + 16);
  EXPECT_LE(name, longest.cx + 16 + 20);
  // Sizing the last column to its header also stretches it over the space that is left, so the
  // first column has to have its final width by now. With a client width of 300 and a first column
  // of 150, this one gets 150.
  ASSERT_TRUE(SendMessageW(list_, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0)));
  RECT client{};
  GetClientRect(list_, &client);
  EXPECT_EQ(name + Width(1), client.right);
  ImageList_Destroy(icons);
}

TEST_F(ListViewTest, AHitTestNamesTheRowAndColumnUnderThePoint) {
  // A mask of 0 applies the whole style value, not just selected bits.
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
    // The result fields start at 0, so the -1 expected for the column shows that the list really
    // wrote it.
    LVHITTESTINFO hit{c.at, 0, 0, 0, 0};
    EXPECT_EQ(SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item);
    EXPECT_EQ(hit.iSubItem, c.column);
    EXPECT_EQ(hit.flags, c.flags);
  }
  // The second column of the second row, wherever the rows lie.
  for (int y = 0; y < 200; ++y) {
    LVHITTESTINFO hit{{75, y}, 0, 0, 0, 0};
    // The message returns the row's index. Scanning down at x 75 finds row 1 without assuming the
    // height of the header or of a row.
    if (SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != 1) continue;
    EXPECT_EQ(hit.iSubItem, 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMLABEL));
    LVHITTESTINFO first{{5, y}, 0, 0, 0, 0};
    EXPECT_EQ(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&first)), 1);
    // The plain hit test finds the same row but is expected to give -1 for the column, even over
    // the first one.
    EXPECT_EQ(first.iSubItem, -1);
    // The first point that hits is enough; leaving the loop without one is the failure reported
    // below.
    return;
  }
  ADD_FAILURE() << "no point of the list hits the second row";
}

TEST_F(ListViewTest, GridLinesSeparateTheCells) {
  // The picture without lines has to be taken before the style is set, as it is the baseline for
  // the second.
  HBITMAP plain = ui::CaptureWindow(list_);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
  HBITMAP lined = ui::CaptureWindow(list_);
  HDC dc = CreateCompatibleDC(nullptr);
  const auto column_at_x = [&](HBITMAP picture, int x) {
    HGDIOBJ old = SelectObject(dc, picture);
    int grid = 0;
    // Each matching pixel adds 1. From y 60 up to 189 there are 130 pixels, so the 130 expected
    // below means an unbroken line.
    for (int y = 60; y < 190; ++y) grid += GetPixel(dc, x, y) == GetSysColor(COLOR_3DFACE);
    // The bitmap is taken out of the device context again, since one that is still selected cannot
    // be deleted.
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
  // The id in the notification is the list's window handle, which is how a parent can tell which
  // control the tip is for.
  EXPECT_EQ(asked.front(), list_);
  // The tooltip belongs to the list and must go with it. Its handle was fetched earlier because
  // the list can no longer be asked.
  DestroyWindow(list_);
  EXPECT_FALSE(IsWindow(tooltip));
}

// A click on a row with keys held, at the row's place in the list.
void ClickRow(HWND list, int row, WPARAM keys) {
  LVHITTESTINFO hit{};
  for (hit.pt = {20, 0}; hit.pt.y < 200; ++hit.pt.y)
    if (SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row) break;
  // The held keys travel in wparam, not in the keyboard state. Only the button-down is sent, so
  // the NM_CLICK counted by the parent has to come from that alone.
  SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(hit.pt.x, hit.pt.y));
}

// The selected rows as LVM_GETNEXTITEM walks them, and the focused one.
std::string Selection(HWND list) {
  std::string rows;
  // The search starts after the given row, so -1 takes in row 0, and a result of -1 ends the walk.
  for (auto at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); at >= 0;
       at = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED))
    rows += std::to_string(at);
  const auto focused = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
  // Comparing the count with the string's length works only while each row number is a single
  // digit; the tests stop at row 5.
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), static_cast<LRESULT>(rows.size()));
  return rows + " @" + std::to_string(focused);
}

TEST_F(ListViewTest, CtrlAndShiftClicksSelectSeveralRowsUnlessTheListTakesOne) {
  for (int i = 3; i < 6; ++i) AddRow(i, u"Form", u"210 x 297");
  // The entries build on each other, so their order matters. After rows 1 and 3 are selected, Ctrl
  // on row 1 takes it out but leaves the focus there; Shift on row 5 then extends from row 1 and
  // gives 12345, and Ctrl on row 4 leaves 1235.
  const struct {
    int row;
    WPARAM keys;
    const char* several;  // the selection afterwards, then " @" the focused row
    const char* one;      // the same under LVS_SINGLESEL
  } clicks_in_order[] = {
      {1, 0, "1 @1", "1 @1"},
      {3, MK_CONTROL, "13 @3", "3 @3"},
      {1, MK_CONTROL, "3 @1", "1 @1"},
      {5, MK_SHIFT, "12345 @5", "5 @5"},
      {4, MK_CONTROL, "1235 @4", "4 @4"},
      {0, 0, "0 @0", "0 @0"},
  };
  for (const bool single : {false, true}) {
    const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
    SetWindowLongPtrW(list_, GWL_STYLE, single ? style | LVS_SINGLESEL : style & ~LVS_SINGLESEL);
    // A plain click on row 0 gives both passes the same start, whatever the pass before left
    // selected. The click count is cleared after it, so only the six entries are counted.
    ClickRow(list_, 0, 0);
    clicks = 0;
    for (const auto& c : clicks_in_order) {
      // Cleared for each click, so that an earlier click's notifications cannot satisfy the check.
      changes = 0;
      ClickRow(list_, c.row, c.keys);
      EXPECT_EQ(Selection(list_), single ? c.one : c.several) << "row " << c.row << " keys " << c.keys;
      EXPECT_GT(changes, 0) << "the parent hears of each change";
    }
    EXPECT_EQ(clicks, 6);
  }
  // The automation's Ctrl+click is the same click.
  SetWindowLongPtrW(list_, GWL_STYLE, GetWindowLongPtrW(list_, GWL_STYLE) & ~LVS_SINGLESEL);
  ASSERT_TRUE(ui::SelectItem(list_, 2));
  ASSERT_TRUE(ui::SelectItem(list_, 4, true));
  // The third argument makes row 4 join row 2 instead of replacing it.
  EXPECT_EQ(Selection(list_), "24 @4");
}

}  // namespace
