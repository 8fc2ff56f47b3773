// Subclassed windows: the holder sees the window's messages before the
// window's own procedure, which still does its work, also behind a second
// holder, until the window is destroyed.
#include "ui/host/sub_class_base.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include <vector>

namespace {

// Records the number of each message that reaches a holder and hands it on to the base class. The
// fixture gives the tests a real check box, whose check state shows whether the button's own
// procedure still runs, while the record shows whether the holder was asked. The tests attach
// holders to the box, send it messages and compare both, then look at what attaching and letting
// go leave on the window.
class Watcher : public Qvpf::CSubClassBase {
 public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    return CSubClassBase::WindowProc(window, message, wParam, lParam);
  }
  bool Saw(UINT message) const { return std::find(seen.begin(), seen.end(), message) != seen.end(); }

  std::vector<UINT> seen;
};

class Subclassing : public testing::Test {
 protected:
  Subclassing() {
    owner_ = qvtest::CreateTestWindow(nullptr, nullptr, u"Page");
    box_ = CreateWindowExW(0, u"BUTTON", u"Collate", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 80, 20, owner_,
                           nullptr, nullptr, nullptr);
    EXPECT_NE(box_, nullptr);
  }
  ~Subclassing() override { qvtest::ui::ResetUi(); }

  // Only the button's own procedure keeps a check state.
  bool ButtonStillWorks() {
    // BST_UNCHECKED is 0, which an unhandled message could also return, so the checked half is the
    // real proof. Ending unchecked lets the helper run again.
    SendMessageW(box_, BM_SETCHECK, BST_CHECKED, 0);
    const bool checked = SendMessageW(box_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(box_, BM_SETCHECK, BST_UNCHECKED, 0);
    return checked && SendMessageW(box_, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
  }

  HWND owner_ = nullptr;
  HWND box_ = nullptr;
};

TEST_F(Subclassing, TheHolderSeesTheMessagesBeforeTheWindowsOwnProcedure) {
  Watcher watcher;
  EXPECT_FALSE(watcher.SubclassWindow(nullptr));
  ASSERT_TRUE(watcher.SubclassWindow(box_));
  EXPECT_EQ(watcher.GetHwnd(), box_);
  EXPECT_TRUE(ButtonStillWorks());
  EXPECT_TRUE(watcher.Saw(BM_GETCHECK));
  EXPECT_EQ(GetPropW(box_, u"QvpfSubClassInfo"), &watcher);
}

TEST_F(Subclassing, ASecondHolderKeepsTheWindowsOwnProcedureBehindIt) {
  Watcher first;
  Watcher second;
  ASSERT_TRUE(first.SubclassWindow(box_));
  ASSERT_TRUE(second.SubclassWindow(box_));
  // Drops what arrived before the second holder took over, so the empty record below shows that
  // the second replaces the first instead of chaining to it.
  first.seen.clear();
  EXPECT_TRUE(ButtonStillWorks());
  EXPECT_TRUE(second.Saw(BM_GETCHECK));
  EXPECT_TRUE(first.seen.empty());
}

TEST_F(Subclassing, TheWindowGetsItsProcedureBackWhenDestroyedOrWhenItsHolderGoes) {
  Watcher watcher;
  ASSERT_TRUE(watcher.SubclassWindow(box_));
  // Kept to compare with the second window below: both get the same procedure, although their
  // holders differ.
  const auto subclassed = GetWindowLongPtrW(box_, GWLP_WNDPROC);
  DestroyWindow(box_);
  EXPECT_TRUE(watcher.Saw(WM_DESTROY));
  EXPECT_EQ(watcher.GetHwnd(), nullptr);

  HWND other = CreateWindowExW(0, u"BUTTON", u"Other", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 80, 20, owner_, nullptr,
                               nullptr, nullptr);
  // Must be read before the holder attaches, as it is the value its destructor has to put back.
  const auto own = GetWindowLongPtrW(other, GWLP_WNDPROC);
  {
    Watcher shortLived;
    ASSERT_TRUE(shortLived.SubclassWindow(other));
    EXPECT_EQ(GetWindowLongPtrW(other, GWLP_WNDPROC), subclassed);
  }
  EXPECT_EQ(GetWindowLongPtrW(other, GWLP_WNDPROC), own);
  EXPECT_EQ(GetPropW(other, u"QvpfSubClassInfo"), nullptr);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

}  // namespace
