// Windows and messages: the creation and destruction sequences, window
// data, focus, enabled and visible state, posted messages, timers and the
// message loop.
#include <gmock/gmock.h>

#include "ui_test_util.h"

namespace {

using testing::ElementsAre;

// Drives real window calls and checks the messages they send, in order, along with the state left
// behind. Windows of the class "Logging" run LoggingProc, which appends "caption MESSAGE" to the
// shared log and then passes the message to DefWindowProcW. Tests build a small tree with Make,
// clear the log to drop the creation messages where they don't matter, act, and compare. Because
// the log is static and outlives each test, SetUp has to empty it. Timers run on a clock the test
// sets, and messages move only when the test pumps them.
std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}

// The window's caption names it in the log; NCCREATE comes before the
// caption is readable through the window, so its name comes from the
// creation parameters.
LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  struct Named {
    UINT message;
    const char* name;
  };
  constexpr Named names[] = {{WM_NCCREATE, "NCCREATE"},
                             {WM_NCCALCSIZE, "NCCALCSIZE"},
                             {WM_CREATE, "CREATE"},
                             {WM_SIZE, "SIZE"},
                             {WM_MOVE, "MOVE"},
                             {WM_DESTROY, "DESTROY"},
                             {WM_NCDESTROY, "NCDESTROY"},
                             {WM_SETFOCUS, "SETFOCUS"},
                             {WM_KILLFOCUS, "KILLFOCUS"},
                             {WM_ENABLE, "ENABLE"},
                             {WM_SHOWWINDOW, "SHOWWINDOW"},
                             {WM_TIMER, "TIMER"},
                             {WM_APP + 1, "APP+1"},
                             {WM_PARENTNOTIFY, "PARENTNOTIFY"}};
  std::u16string caption;
  if (message == WM_NCCREATE) {
    caption = reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpszName;
  } else {
    WCHAR text[32] = {};
    // Asks the default procedure directly. GetWindowTextW would send WM_GETTEXT back to this
    // procedure, which would ask again without end.
    DefWindowProcW(window, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
    caption = text;
  }
  for (const Named& n : names)
    if (n.message == message) Seen().push_back(std::string(caption.begin(), caption.end()) + " " + n.name);
  // Returning -1 from WM_CREATE makes CreateWindowExW destroy the window and answer null. The
  // message is logged first, so "refuse CREATE" still shows.
  if (message == WM_CREATE && caption == u"refuse") return -1;
  return DefWindowProcW(window, message, wparam, lparam);
}

class WindowTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Seen().clear();
    // A class name can be registered only once per process, while SetUp runs for each test, so the
    // static keeps the first atom.
    static const ATOM atom = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = LoggingProc;
      // Room for two 8-byte values, at offsets 0 and 8.
      c.cbWndExtra = 16;
      c.lpszClassName = u"Logging";
      return RegisterClassExW(&c);
    }();
    ASSERT_NE(atom, 0);
  }

  // Every window made here sits at 10, 20 and is 200 by 100, which the rectangle checks rely on.
  // The id travels in the menu parameter, which Windows reads as a control id only for child
  // windows.
  HWND Make(const char16_t* caption, HWND parent, DWORD style = 0, int id = 0) {
    return CreateWindowExW(0, u"Logging", caption, style | (parent ? WS_CHILD : WS_OVERLAPPED), 10, 20, 200, 100,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
};

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = Make(u"top", nullptr);
  HWND child = Make(u"child", top);
  ASSERT_TRUE(top && child);
  // The child finishes its own five messages before the parent hears of it through PARENTNOTIFY.
  EXPECT_THAT(Seen(),
              ElementsAre("top NCCREATE", "top NCCALCSIZE", "top CREATE", "top SIZE", "top MOVE", "child NCCREATE",
                          "child NCCALCSIZE", "child CREATE", "child SIZE", "child MOVE", "top PARENTNOTIFY"));
  Seen().clear();
  ASSERT_TRUE(DestroyWindow(top));
  // The parent's WM_DESTROY comes first, its WM_NCDESTROY after the children's.
  EXPECT_THAT(Seen(), ElementsAre("top DESTROY", "child DESTROY", "child NCDESTROY", "top NCDESTROY"));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, AnOwnedWindowGoesBeforeItsOwner) {
  HWND owner = Make(u"owner", nullptr);
  HWND child = Make(u"child", owner);
  // A top-level window created with a child as its parent is owned by that child's top-level window.
  HWND owned = CreateWindowExW(0, u"Logging", u"owned", WS_POPUP, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  // GetParent answers the owner for a popup, whereas GA_PARENT and IsChild look only at the real
  // tree, where this window has no parent.
  EXPECT_EQ(GetParent(owned), owner);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetAncestor(owned, GA_PARENT), nullptr);
  EXPECT_FALSE(IsChild(owner, owned));
  Seen().clear();
  ASSERT_TRUE(DestroyWindow(owner));
  // The owned window is gone completely before the owner gets its first message. The child goes
  // between the owner's DESTROY and NCDESTROY.
  EXPECT_THAT(Seen(), ElementsAre("owned DESTROY", "owned NCDESTROY", "owner DESTROY", "child DESTROY",
                                  "child NCDESTROY", "owner NCDESTROY"));
}

TEST_F(WindowTest, ACreationTheProcedureRefusesLeavesNoWindow) {
  EXPECT_EQ(Make(u"refuse", nullptr), nullptr);
  // SIZE and MOVE are missing because they follow a successful CREATE; the two destroy messages
  // still come, so a procedure can free what it set up.
  EXPECT_THAT(Seen(), ElementsAre("refuse NCCREATE", "refuse NCCALCSIZE", "refuse CREATE", "refuse DESTROY",
                                  "refuse NCDESTROY"));
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  // A child window must have a parent, so WS_CHILD with a null one fails although the class
  // exists.
  EXPECT_EQ(CreateWindowExW(0, u"Logging", u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, KeepsWindowDataTextPropertiesAndTheTree) {
  HWND top = Make(u"top", nullptr);
  HWND child = Make(u"child", top, WS_VISIBLE, 42);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  EXPECT_EQ(GetDlgItem(top, 42), child);
  EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), 42);
  EXPECT_EQ(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD, WS_CHILD);
  // The class's extra bytes, then an index past them.
  EXPECT_EQ(SetWindowLongPtrW(child, 8, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(child, 8), 0x1234);
  // The class has 16 extra bytes, so offset 8 is the last that holds an 8-byte value. Reading at
  // 16 gives 0, which could also be a stored value; only the last error tells them apart.
  EXPECT_EQ(GetWindowLongPtrW(child, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // Subclassing: the old procedure is answered and called through.
  const auto old =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW)));
  EXPECT_EQ(old, LoggingProc);
  // The window now runs DefWindowProcW, yet the old procedure can still be called for it and gives
  // the length of "child", 5.
  EXPECT_EQ(CallWindowProcW(old, child, WM_GETTEXTLENGTH, 0, 0), 5);

  WCHAR text[8] = {};
  // The size counts the terminator, so 4 leaves room for "chi" and the answer is 3.
  EXPECT_EQ(GetWindowTextW(child, text, 4), 3);
  EXPECT_EQ(std::u16string(text), u"chi");
  EXPECT_TRUE(SetWindowTextW(child, u"renamed"));
  EXPECT_EQ(GetWindowTextLengthW(child), 7);

  EXPECT_TRUE(SetPropW(child, u"QvpfSubClassInfo", reinterpret_cast<HANDLE>(7)));
  // Property names ignore case, as the class name does in the FindWindowExW call below.
  EXPECT_EQ(GetPropW(child, u"qvpfsubclassinfo"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(RemovePropW(child, u"QvpfSubClassInfo"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetPropW(child, u"QvpfSubClassInfo"), nullptr);

  WCHAR name[16] = {};
  EXPECT_EQ(GetClassNameW(child, name, 16), 7);
  EXPECT_EQ(std::u16string(name), u"Logging");
  EXPECT_EQ(FindWindowExW(top, nullptr, u"logging", nullptr), child);

  RECT rect{};
  ASSERT_TRUE(GetWindowRect(child, &rect));
  // The child is at 10, 20 inside a parent that is itself at 10, 20: 10 + 10 = 20 across and 20 +
  // 20 = 40 down.
  EXPECT_EQ(rect.left, 20);  // the child's x plus its parent's
  EXPECT_EQ(rect.top, 40);
  // SWP_NOMOVE makes the two zeros meaningless, so only the size changes.
  ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER));
  ASSERT_TRUE(GetClientRect(child, &rect));
  EXPECT_EQ(rect.right, 50);
  EXPECT_EQ(rect.bottom, 60);
}

TEST_F(WindowTest, FocusEnabledAndVisibleStateSendTheirMessages) {
  HWND top = Make(u"top", nullptr, WS_VISIBLE);
  HWND a = Make(u"a", top, WS_VISIBLE);
  HWND b = Make(u"b", top, WS_VISIBLE);
  SetFocus(a);
  // Clearing after the first SetFocus leaves just the change from a to b in the log.
  Seen().clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_THAT(Seen(), ElementsAre("a KILLFOCUS", "b SETFOCUS"));
  EXPECT_EQ(GetFocus(), b);

  Seen().clear();
  // EnableWindow answers whether the window was disabled before, so FALSE is the expected result
  // here and TRUE when it is enabled again.
  EXPECT_FALSE(EnableWindow(b, FALSE));  // it was enabled
  // Disabling the focused window takes its focus away first, and no other window gets it.
  EXPECT_THAT(Seen(), ElementsAre("b KILLFOCUS", "b ENABLE"));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(b), nullptr);  // a disabled window takes no focus
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(EnableWindow(b, TRUE));

  EXPECT_TRUE(ShowWindow(a, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_TRUE(IsWindowVisible(b));
  ShowWindow(top, SW_HIDE);
  // b still has its own visible style, but IsWindowVisible also looks at its parents.
  EXPECT_FALSE(IsWindowVisible(b));  // a child shows only with its parent
}

TEST_F(WindowTest, PostedMessagesAndTimersArriveThroughTheQueue) {
  // With the clock fixed, the 5000 ms timer falls due only when the test moves the time, however
  // long the test really takes.
  SYSTEMTIME start{2026, 12, 2, 15, 12, 0, 0, 0};
  qvtest::SetClock(start);
  HWND top = Make(u"top", nullptr);
  ASSERT_TRUE(PostMessageW(top, WM_APP + 1, 1, 2));
  ASSERT_EQ(SetTimer(top, 1, 5000, nullptr), 1u);
  qvtest::ui::PumpMessages();
  EXPECT_THAT(Seen(), testing::Contains("top APP+1"));
  EXPECT_THAT(Seen(), testing::Not(testing::Contains("top TIMER")));  // not due yet

  Seen().clear();
  qvtest::AdvanceClock(5000);
  qvtest::ui::PumpMessages();
  // The second pump, with no time passed, must not deliver the timer again.
  qvtest::ui::PumpMessages();
  EXPECT_THAT(Seen(), ElementsAre("top TIMER"));  // once, until the period has passed again
  EXPECT_TRUE(KillTimer(top, 1));
  EXPECT_FALSE(KillTimer(top, 1));

  PostQuitMessage(3);
  MSG msg{};
  // GetMessageW answers 0 for WM_QUIT, which ends a message loop, and the exit code 3 arrives in
  // wParam.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), WM_APP, 0, 0));
  qvtest::Reset();
}

TEST_F(WindowTest, TestWindowsKeepTheirInstanceAndCaption) {
  HWND top = qvtest::CreateTestWindow(nullptr, reinterpret_cast<HINSTANCE>(0x1234), u"Sheet");
  HWND child = qvtest::CreateTestWindow(top, reinterpret_cast<HINSTANCE>(0x5678), u"Page");
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetWindowLongPtrW(child, GWLP_HINSTANCE), 0x5678);
  // The handle belongs to no window, so no child can be made under it.
  EXPECT_EQ(qvtest::CreateTestWindow(reinterpret_cast<HWND>(0x99), nullptr, u"x"), nullptr);
}

}  // namespace
