// The combo boxes of the sample's Basic tab: the list holds the options that
// are not hidden and maps its positions across the hidden ones; a choice goes
// through the constraints, a refused one is taken back, and choosing the
// option already set runs its action again; the owner-drawn paper list
// greys disabled options and marks warned and informed ones with an icon;
// the extension widens the open list and tips the whole name.
#include "ui/controls/combo_box.h"

#include <gtest/gtest.h>

#include "control_dialog.h"
#include "ui/host/disp_info.h"
#include "ui/host/tool_tip.h"

namespace {

namespace ui = qvtest::ui;

// Drives combo box controls on a real dialog page with the messages a user's actions would cause,
// then compares the list, the stored setting and the drawn pixels. SetOptionStates writes option
// states straight into a box's display info, so a test can pick hidden, grey or marked items
// without setting up the rules behind them. ItemPicture supplies a drawing surface whose pixels
// can be read back, and is handed directly to OnDrawItem. Answers to dialogs and message boxes are
// prepared before the pick that opens them.
constexpr int kPaperSizeItem = 1203;
constexpr int kJobTypeItem = 1214;

// One drawn item: a 32-bit picture on white with black text.
class ItemPicture {
 public:
  ItemPicture() {
    BITMAPINFO info{};
    // The negative height puts the top row first in memory, and 32 bits per pixel leave no padding
    // between rows, so At can index with y * kWidth + x.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // The pixel memory belongs to the bitmap and is valid only until the bitmap is deleted.
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS);
    SetBkColor(dc_, RGB(255, 255, 255));
    SetTextColor(dc_, RGB(0, 0, 0));
  }
  ~ItemPicture() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  // The item state is 0, neither selected nor disabled, so any grey comes from the option's own
  // state. The control id is the paper list's even when another box draws, since the tests call
  // OnDrawItem directly.
  DRAWITEMSTRUCT Item(HWND box, int position) const {
    return DRAWITEMSTRUCT{ODT_COMBOBOX,
                          kPaperSizeItem,
                          static_cast<UINT>(position),
                          ODA_DRAWENTIRE,
                          0,
                          box,
                          dc_,
                          RECT{0, 0, kWidth, kHeight},
                          0};
  }
  COLORREF At(int x, int y) const {
    const uint32_t pixel = bits_[y * kWidth + x];
    // The bitmap keeps red in bits 16 to 23 while a COLORREF keeps it in the lowest byte:
    // 0x00FF0000 in memory becomes RGB(255, 0, 0).
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
  // Pixels of the columns [from, to) that are not white.
  int Inked(int from, int to) const {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = from; x < to; ++x) count += At(x, y) != RGB(255, 255, 255);
    return count;
  }
  // The darkest pixel's sum of channels in the columns [from, to).
  int Darkest(int from, int to) const {
    // Starts at white's sum, 765, which is also the result when nothing was drawn.
    int darkest = 3 * 255;
    for (int y = 0; y < kHeight; ++y)
      for (int x = from; x < to; ++x) {
        const COLORREF c = At(x, y);
        darkest = std::min(darkest, GetRValue(c) + GetGValue(c) + GetBValue(c));
      }
    return darkest;
  }

  static constexpr int kWidth = 240;
  static constexpr int kHeight = 18;

 private:
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

class ComboBox : public qvtest::ControlDialog {
 protected:
  // Gives the box's options the states, in option order from the first.
  void SetOptionStates(Qvpf::CCtrlBase& box, const std::vector<std::pair<std::string, DWORD>>& states) {
    auto* info = dynamic_cast<Qvpf::CDspInfo_Select*>(box.GetDspInfo());
    ASSERT_NE(info, nullptr);
    std::vector<std::pair<std::string, std::u16string>> names;
    for (const auto& [keyword, state] : states) {
      std::u16string name;
      data().GetOptionDisplayNameW(box.GetKeyword(), keyword, name);
      names.emplace_back(keyword, name);
    }
    info->ClearOptions();
    // Adds the options from last to first; the tests expect the first one at the top of the list.
    // Testing before the decrement lets the unsigned index reach 0 and stop.
    for (size_t i = states.size(); i-- > 0;) info->AddOption(names[i].first, names[i].second, states[i].second);
    // The options were just replaced, so the current value is read again before the box updates
    // from them.
    info->ReadValue();
    box.Update(Qvpf::kUpdateOptionStates, true);
  }
  static std::u16string ItemText(HWND box, int position) {
    // CB_GETLBTEXT takes no buffer size, so a name must fit in 127 characters plus the terminator.
    WCHAR text[128] = {};
    SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text));
    return text;
  }
};

TEST_F(ComboBox, TheListSkipsHiddenOptionsAndAPickStoresTheOptionOfItsPosition) {
  Open("TAB_T013_Basic");
  Set("PaperSize", "Letter");
  const auto box = Make("CMB_T013_PaperSize");
  ASSERT_NE(dynamic_cast<Qvpf::CComboBox*>(box.get()), nullptr);
  HWND list = GetDlgItem(dialog_, kPaperSizeItem);
  // State 7 hides Legal, leaving Letter, Executive, Tabloid, A3 and A4 at positions 0 to 4. State
  // 6 keeps Executive in the list.
  SetOptionStates(*box, {{"Letter", 0}, {"Legal", 7}, {"Executive", 6}, {"Tabloid", 4}, {"A3", 2}, {"A4", 0}});
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(ItemText(list, 1), u"Executive (7.25 x 10.5 in)");
  EXPECT_EQ(ItemText(list, 3), u"A3 (297 x 420 mm)");
  EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);
  // The fourth item is the fifth option.
  ASSERT_TRUE(ui::SelectItem(list, 3));
  EXPECT_EQ(Current("PaperSize"), "A3");
}

TEST_F(ComboBox, OwnerDrawnItemsShowTheirOptionsStateInGreyOrWithAnIcon) {
  Open("TAB_T013_Basic");
  const auto box = Make("CMB_T013_PaperSize");
  // With Legal hidden, positions 0 to 4 carry the states 0, 6, 4, 2 and 3: 6 is drawn grey, and 4,
  // 2 and 3 get an icon.
  SetOptionStates(*box, {{"Letter", 0}, {"Legal", 7}, {"Executive", 6}, {"Tabloid", 4}, {"A3", 2}, {"A4", 3}});
  const int icon = GetSystemMetrics(SM_CXSMICON);
  const struct {
    int position;
    bool icon;
    bool grey;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, false}, {4, true, false}};
  for (const auto& c : cases) {
    // A new picture for each item keeps the ink of the last one out of the counts.
    ItemPicture picture;
    DRAWITEMSTRUCT item = picture.Item(box->GetHwnd(), c.position);
    EXPECT_EQ(box->OnDrawItem(&item), 1);
    // With a 16 pixel icon this looks at columns 0 to 17, and the text check starts at column 20.
    EXPECT_EQ(picture.Inked(0, icon + 2) > 0, c.icon) << c.position;
    const int text = picture.Darkest(icon + 4, ItemPicture::kWidth);
    if (c.grey) {
      const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
      // Smoothed edges can only be lighter than the text colour, so grey text has no pixel darker
      // than the system grey.
      EXPECT_GE(text, GetRValue(grey) + GetGValue(grey) + GetBValue(grey)) << c.position;
    } else {
      // Below 192, or 64 per channel on average, counts as black text.
      EXPECT_LT(text, 3 * 64) << c.position;
    }
  }
  // An empty list draws nothing.
  ItemPicture picture;
  // An item number of -1 is how Windows asks an owner-drawn box with no items to draw.
  DRAWITEMSTRUCT none = picture.Item(box->GetHwnd(), -1);
  EXPECT_EQ(box->OnDrawItem(&none), 0);
  EXPECT_EQ(picture.Inked(0, ItemPicture::kWidth), 0);
}

TEST_F(ComboBox, ARefusedChoiceShowsItsMessageAndTheListTakesTheStoredOptionBack) {
  Open("TAB_T013_Basic");
  Set("TrayComposition", "2Tray");
  Set("PaperSize", "A4");
  const auto box = Make("CMB_T013_PaperSize");
  HWND list = box->GetHwnd();
  // The message box is modal and opens inside the pick, so its answer must be ready beforehand.
  ui::AnswerNextMessageBox(IDOK);
  ASSERT_TRUE(ui::SelectItemByText(list, u"Executive (7.25 x 10.5 in)"));
  EXPECT_EQ(Current("PaperSize"), "A4");
  EXPECT_EQ(ui::MessageBoxLog().size(), 1u);
  box->Refresh(nullptr);
  EXPECT_EQ(ItemText(list, static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0))), u"A4 (210 x 297 mm)");
}

TEST_F(ComboBox, ChoosingTheOptionAlreadySetRunsItsActionAgain) {
  Open("TAB_T013_Basic");
  Set("HardDisk", "True");
  // Secure Print is stored before the box exists, so the later pick changes no setting and the
  // dialog can only come from the action being run again.
  Set("JobType", "SecurePrint");
  Set("SecurePrintPasscode", "1234");
  Set("SecurePrintUserID", "U1");
  const auto box = Make("CMB_T013_JobType");
  int opened = 0;
  ui::AnswerNextDialog([&](HWND dialog) {
    ++opened;
    ui::Click(GetDlgItem(dialog, IDCANCEL));
  });
  ASSERT_TRUE(ui::SelectItemByText(GetDlgItem(dialog_, kJobTypeItem), u"Secure Print"));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Current("JobType"), "SecurePrint");
}

TEST_F(ComboBox, TheExtensionWidensANarrowBoxsListAndTipsTheWholeName) {
  Open("TAB_T013_Basic");
  Set("PaperSize", "Env10");
  Qvpf::CToolTip tip;
  ASSERT_TRUE(tip.Create(dialog_, 0));
  // Only a box that is narrower than the name and has the extension on gets a wider list; at 400
  // the name already fits.
  const struct {
    const char* extension;
    int width;
    bool widened;
  } cases[] = {{"On", 80, true}, {"On", 400, false}, {"Off", 80, false}};
  for (const auto& c : cases) {
    // Stored before the control is created, since UseToolTip is expected to reflect it even before
    // Init.
    Set("pfsst_UseComboBoxExtension", c.extension);
    HWND list = GetDlgItem(dialog_, kPaperSizeItem);
    RECT rect{};
    GetWindowRect(list, &rect);
    // Every pass reuses the same window, so its width is set anew each time.
    SetWindowPos(list, nullptr, 0, 0, c.width, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
    auto box = Qvpf::CCtrCreator(&info_, &data()).CreateControl("CMB_T013_PaperSize", dialog_, {}, nullptr);
    // Messages from the dialog reach the control through this pointer, so it must be set before
    // the click.
    qvtest::routed = box.get();
    ASSERT_EQ(box->UseToolTip(), std::string(c.extension) == "On");
    ASSERT_TRUE(box->Init(&tip));
    box->RefreshFromSetting(nullptr);
    ASSERT_TRUE(ui::Click(list));
    const auto dropped = static_cast<int>(SendMessageW(list, CB_GETDROPPEDWIDTH, 0, 0));
    // Closes the list so that the next pass opens it afresh.
    SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof(parts);
    GetComboBoxInfo(list, &parts);
    if (c.widened) {
      auto* combo = static_cast<Qvpf::CComboBox*>(box.get());
      const int name = combo->MeasureTextWidth(u"Envelope #10 (4.125 x 9.5 in)");
      // The width covers the text, a scroll bar, a small icon and 8 pixels of room; with a 17
      // pixel scroll bar and a 16 pixel icon that is the text plus 41.
      EXPECT_EQ(dropped, name + GetSystemMetrics(SM_CXVSCROLL) + GetSystemMetrics(SM_CXSMICON) + 8);
      EXPECT_EQ(ui::TooltipText(list), u"Envelope #10 (4.125 x 9.5 in)");
    } else {
      EXPECT_EQ(dropped, c.width) << c.extension << " " << c.width;
      EXPECT_EQ(ui::TooltipText(list), u"") << c.extension << " " << c.width;
    }
    // The pointer owns nothing, and the control is destroyed at the end of this pass.
    qvtest::routed = nullptr;
  }
}

// The iconic box draws an option's picture 16 pixels in and its name from
// 47 pixels, on items 26 pixels high at 96 dots per inch; an option
// without a picture leaves that place empty.
TEST_F(ComboBox, AnIconicBoxDrawsEachOptionsPictureBeforeItsName) {
  Open("TAB_T013_Basic");
  const auto box = Make("CMB_T013_Duplex");
  auto* iconic = dynamic_cast<Qvpf::CIconicComboBox*>(box.get());
  ASSERT_NE(iconic, nullptr);
  const struct {
    int position;
    bool picture;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    // The picture has 18 rows against an item height of 26, so the ink counts see only what falls
    // in those rows.
    ItemPicture picture;
    DRAWITEMSTRUCT item = picture.Item(box->GetHwnd(), c.position);
    ASSERT_EQ(box->OnDrawItem(&item), 1);
    // The memory device context takes the screen's resolution, so 26 is the height at 96 dots per
    // inch only.
    EXPECT_EQ(iconic->GetItemHeight(item.hDC), 26);
    EXPECT_EQ(picture.Inked(0, 16), 0) << c.position;
    EXPECT_EQ(picture.Inked(16, 47) > 0, c.picture) << c.position;
    EXPECT_GT(picture.Inked(47, ItemPicture::kWidth), 0) << c.position;
  }
}

}  // namespace
