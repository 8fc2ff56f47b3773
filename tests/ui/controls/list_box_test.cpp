// The list box over the Basic tab's paper item made an owner-drawn list:
// the options that are not hidden, a warning icon only beside a warned
// option, a disabled option not greyed, the item height from the font, and
// a pick stored through the constraints.
#include "ui/controls/list_box.h"

#include <gtest/gtest.h>

#include "control_dialog.h"
#include "ui/host/disp_info.h"

namespace {

namespace ui = qvtest::ui;

constexpr int kListItem = 1203;

class ListBox : public qvtest::ControlDialog {
 protected:
  HWND OpenWithList() {
    Open("TAB_T013_Basic");
    DestroyWindow(GetDlgItem(dialog_, kListItem));
    return CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                           100, 30, 200, 120, dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListItem)),
                           nullptr, nullptr);
  }
  void SetOptionStates(Qvpf::CCtrlBase& list, const std::vector<std::pair<std::string, DWORD>>& states) {
    auto* info = dynamic_cast<Qvpf::CDspInfo_Select*>(list.GetDspInfo());
    ASSERT_NE(info, nullptr);
    std::vector<std::u16string> names;
    for (const auto& [keyword, state] : states) {
      std::u16string name;
      data().GetOptionDisplayNameW(list.GetKeyword(), keyword, name);
      names.push_back(name);
    }
    info->ClearOptions();
    for (size_t i = states.size(); i-- > 0;) info->AddOption(states[i].first, names[i], states[i].second);
    info->ReadValue();
    list.Update(Qvpf::kUpdateOptionStates, true);
  }
};

// Pixels of a drawn row that are not white, in the columns [from, to).
int Inked(HDC dc, int from, int to, int height) {
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = from; x < to; ++x) count += GetPixel(dc, x, y) != RGB(255, 255, 255);
  return count;
}

TEST_F(ListBox, OnlyAWarnedOptionShowsTheWarningIconAndAPickStoresItsOption) {
  HWND window = OpenWithList();
  Set("TrayComposition", "3Tray");
  Set("PaperSize", "Letter");
  Qvpf::CListBox list(&info_, &data(), dialog_, "CMB_T013_PaperSize");
  qvtest::routed = &list;
  ASSERT_TRUE(list.Init(nullptr));
  list.RefreshFromSetting(nullptr);
  SetOptionStates(list, {{"Letter", 0}, {"Legal", 7}, {"Executive", 4}, {"Tabloid", 6}});
  ASSERT_EQ(SendMessageW(window, LB_GETCOUNT, 0, 0), 3);

  const int icon = GetSystemMetrics(SM_CXSMICON);
  const struct {
    int position;
    bool warning;
  } cases[] = {{0, false}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 220, 18);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 220, 18, WHITENESS);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    DRAWITEMSTRUCT item{ODT_LISTBOX,         kListItem, static_cast<UINT>(c.position), ODA_DRAWENTIRE, 0, window, dc,
                        RECT{0, 0, 220, 18}, 0};
    EXPECT_EQ(list.OnDrawItem(&item), 1);
    EXPECT_EQ(Inked(dc, 0, icon + 1, 18) > 0, c.warning) << c.position;
    // The disabled option's text is as dark as any other.
    EXPECT_GT(Inked(dc, icon + 1, 220, 18), 0) << c.position;
    bool black = false;
    for (int y = 0; y < 18 && !black; ++y)
      for (int x = icon + 1; x < 220 && !black; ++x) black = GetPixel(dc, x, y) == RGB(0, 0, 0);
    EXPECT_TRUE(black) << c.position;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }

  // The second item is the third option.
  ASSERT_TRUE(ui::SelectItem(window, 1));
  EXPECT_EQ(Current("PaperSize"), "Executive");
  qvtest::routed = nullptr;
}

TEST_F(ListBox, AnOwnerDrawnListTakesItsItemHeightFromTheFont) {
  HWND window = OpenWithList();
  Set("PaperSize", "A4");
  Qvpf::CListBox list(&info_, &data(), dialog_, "CMB_T013_PaperSize");
  ASSERT_TRUE(list.Init(nullptr));
  list.RefreshFromSetting(nullptr);
  HDC dc = GetDC(window);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int expected = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
  ReleaseDC(window, dc);
  EXPECT_EQ(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0), expected);
  // The stored option is the list's selection.
  EXPECT_EQ(SendMessageW(window, LB_GETCURSEL, 0, 0), 5);
}

}  // namespace
