// Popup menus as the automation shows them to a script: nested popups,
// separators that take ids, items inserted by position, each tracked menu's
// items recorded with their marks, and answers given by an item's text.
#include <gmock/gmock.h>

#include "ui_test_util.h"

namespace {

using testing::ElementsAre;
using testing::Field;

class PopupMenuTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    owner_ = qvtest::CreateTestWindow(nullptr, nullptr, u"Owner");
    ASSERT_NE(owner_, nullptr);
  }

  static void Insert(HMENU menu, UINT position, UINT mask, UINT type, UINT state, UINT id, const char16_t* text,
                     HMENU submenu = nullptr) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = mask;
    item.fType = type;
    item.fState = state;
    item.wID = id;
    item.hSubMenu = submenu;
    item.dwTypeData = const_cast<LPWSTR>(text);
    ASSERT_TRUE(InsertMenuItemW(menu, position, TRUE, &item));
  }

  // Open, New (checked), ---, More > {Paper (grey), Tray 1}, with the ids a
  // menu entry family gives: consecutive, the separator and the caption
  // taking one each.
  HMENU MakeMenu() {
    constexpr UINT kItem = MIIM_STATE | MIIM_ID | MIIM_TYPE;
    HMENU menu = CreatePopupMenu();
    HMENU more = CreatePopupMenu();
    Insert(menu, 1, kItem, MFT_STRING, 0, 1, u"&Open");
    Insert(menu, 2, kItem, MFT_STRING, MFS_CHECKED, 2, u"&New");
    Insert(menu, 3, kItem, MFT_SEPARATOR, 0, 3, nullptr);
    Insert(more, 5, kItem, MFT_STRING, MFS_GRAYED, 5, u"Paper");
    Insert(more, 6, kItem, MFT_STRING, 0, 6, u"Tray 1");
    Insert(menu, 4, kItem | MIIM_SUBMENU, MFT_STRING, 0, 4, u"&More", more);
    // By position inside the list: before "New".
    Insert(menu, 1, kItem, MFT_STRING, 0, 9, u"First");
    return menu;
  }

  UINT Track(HMENU menu) {
    return static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner_, nullptr));
  }

  HWND owner_ = nullptr;
};

TEST_F(PopupMenuTest, ATrackedMenuIsRecordedWithItsMarksAndSubmenus) {
  HMENU menu = MakeMenu();
  EXPECT_EQ(GetMenuItemCount(menu), 5);
  EXPECT_EQ(GetMenuItemID(menu, 1), 9u);
  EXPECT_EQ(GetMenuItemID(menu, 3), 3u);  // the separator keeps its id
  qvtest::ui::AnswerNextMenu(6);
  EXPECT_EQ(Track(menu), 6u);
  const auto log = qvtest::ui::PopupMenuLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].owner, owner_);
  EXPECT_EQ(log[0].chosen, 6u);
  using Item = qvtest::ui::MenuItemRecord;
  EXPECT_THAT(log[0].items,
              ElementsAre(Field(&Item::text, u"Open"), Field(&Item::text, u"First"), Field(&Item::checked, true),
                          Field(&Item::separator, true), Field(&Item::text, u"More")));
  EXPECT_EQ(log[0].items[3].id, 3u);
  const std::vector<Item>& more = log[0].items[4].submenu;
  ASSERT_EQ(more.size(), 2u);
  EXPECT_EQ(more[0].text, u"Paper");
  EXPECT_TRUE(more[0].grey);
  EXPECT_EQ(more[1].id, 6u);
  EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(PopupMenuTest, AnAnswerByTextChoosesOnlyAnItemAPersonCouldChoose) {
  HMENU menu = MakeMenu();
  const struct {
    const char16_t* text;
    UINT chosen;
  } cases[] = {
      {u"Open", 1},    // the "&" mark left out
      {u"Tray 1", 6},  // inside the submenu
      {u"Paper", 0},   // grey
      {u"More", 0},    // a submenu's caption runs no command
      {u"&Open", 0},   // as it shows, not as it is stored
      {u"Close", 0},   // no such item
  };
  for (const auto& c : cases) {
    qvtest::ui::AnswerNextMenuItem(c.text);
    EXPECT_EQ(Track(menu), c.chosen) << testing::PrintToString(std::u16string(c.text));
    EXPECT_EQ(qvtest::ui::PopupMenuLog().back().chosen, c.chosen);
  }
  // Each dismissal is logged as the menu's default answer.
  EXPECT_EQ(qvtest::ui::DefaultAnswerLog().size(), 4u);
  EXPECT_TRUE(DestroyMenu(menu));
}

}  // namespace
