// The date-time picker: its format with quoted text, the time read back,
// the fields a person steps through its inner arrows and keys, the change
// notifications and what it paints.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <utility>

#include <win/commctrl.h>

#include "ui_test_util.h"

namespace {

// Builds a time-only picker with inner arrows inside a parent window and checks the time it holds,
// the changes it reports and the columns its text covers. The parent's window procedure copies
// each DTN_DATETIMECHANGE into one static list, which the fixture empties before a test and the
// stepping test empties again before each step. Setup sets the time first and the format after it,
// so a test starts at 09:05 on 15 March 2024. Programmatic sets must leave the list empty; clicks
// and keys must fill it.
std::vector<NMDATETIMECHANGE>& Changes() {
  static std::vector<NMDATETIMECHANGE> changes;
  return changes;
}

LRESULT CALLBACK PickerParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The lparam of WM_NOTIFY points at an NMHDR that heads a larger structure, so the code is
  // checked before the cast to NMDATETIMECHANGE. The structure is copied because the sender's own
  // lasts only for the message.
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == DTN_DATETIMECHANGE)
    Changes().push_back(*reinterpret_cast<NMDATETIMECHANGE*>(lparam));
  return DefWindowProcW(window, message, wparam, lparam);
}

class DateTimePickerTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Changes().clear();
    // Registered once per process: a second registration of the same class name would fail and
    // give 0, which the assertion below refuses.
    static const ATOM atom = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = PickerParentProc;
      c.lpszClassName = u"PickerParent";
      return RegisterClassExW(&c);
    }();
    ASSERT_NE(atom, 0);
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_DATE_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    parent_ = CreateWindowExW(0, u"PickerParent", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                              nullptr, nullptr);
    picker_ = CreateWindowExW(0, DATETIMEPICK_CLASSW, u"", WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT | DTS_UPDOWN, 10, 10,
                              160, 22, parent_, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(picker_, nullptr);
    // The fields run year, month, day of week, day, hour, minute. The day of week is left 0, and
    // the first test expects 5 back.
    SYSTEMTIME time{2024, 3, 0, 15, 9, 5, 0, 0};
    ASSERT_TRUE(SendMessageW(picker_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)));
    ASSERT_TRUE(SendMessageW(picker_, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"' 'HH' : 'mm")));
  }

  SYSTEMTIME Time() {
    SYSTEMTIME time{};
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that gives
    // a value.
    EXPECT_EQ(SendMessageW(picker_, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)), GDT_VALID);
    return time;
  }

  HWND parent_ = nullptr;
  HWND picker_ = nullptr;
};

TEST_F(DateTimePickerTest, TheTimeSetIsReadBackAndABadOneIsRefused) {
  const SYSTEMTIME time = Time();
  EXPECT_EQ(time.wHour, 9);
  EXPECT_EQ(time.wMinute, 5);
  EXPECT_EQ(time.wYear, 2024);
  EXPECT_EQ(time.wDayOfWeek, 5) << "15 March 2024 was a Friday";
  EXPECT_TRUE(Changes().empty()) << "only a person's change is notified";
  // 30 February and hour 24: one bad date, one bad time. The last line of the test shows that
  // neither replaced 9 o'clock.
  for (SYSTEMTIME bad : {SYSTEMTIME{2024, 2, 0, 30, 9, 5, 0, 0}, SYSTEMTIME{2024, 3, 0, 15, 24, 0, 0, 0}})
    EXPECT_FALSE(SendMessageW(picker_, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  EXPECT_FALSE(SendMessageW(picker_, DTM_SETSYSTEMTIME, GDT_NONE, 0)) << "no DTS_SHOWNONE";
  EXPECT_EQ(SendMessageW(picker_, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);
  EXPECT_EQ(Time().wHour, 9);
}

TEST_F(DateTimePickerTest, TheInnerArrowsAndTheKeysStepTheSelectedFieldWithANotification) {
  HWND inner = GetWindow(picker_, GW_CHILD);
  ASSERT_NE(inner, nullptr);
  struct Step {
    const char* what;
    std::function<bool()> act;
    WORD hour;
    WORD minute;
  };
  // The steps build on each other, so their order matters: 9:05 goes to 10:05, back to 9:05, then
  // right selects the minutes for 9:06 and 9:45. The last one types hour 0 and steps down to 23,
  // leaving the minutes at 45.
  const Step steps[] = {
      {"inner up", [&] { return qvtest::ui::ClickUpDown(inner, true); }, 10, 5},
      {"key down", [&] { return qvtest::ui::PressKey(picker_, VK_DOWN); }, 9, 5},
      {"right, then up",
       [&] { return qvtest::ui::PressKey(picker_, VK_RIGHT) && qvtest::ui::PressKey(picker_, VK_UP); }, 9, 6},
      {"minutes typed", [&] { return qvtest::ui::Type(picker_, u"45"); }, 9, 45},
      {"left, down past midnight",
       [&] {
         return qvtest::ui::PressKey(picker_, VK_LEFT) && qvtest::ui::Type(picker_, u"0") &&
                qvtest::ui::PressKey(picker_, VK_DOWN);
       },
       23, 45},
  };
  for (const Step& s : steps) {
    Changes().clear();
    ASSERT_TRUE(s.act()) << s.what;
    EXPECT_EQ(Time().wHour, s.hour) << s.what;
    EXPECT_EQ(Time().wMinute, s.minute) << s.what;
    ASSERT_FALSE(Changes().empty()) << s.what;
    // 7 is the child id passed in the menu argument when the picker was created.
    EXPECT_EQ(Changes().back().nmhdr.idFrom, 7u);
    EXPECT_EQ(Changes().back().dwFlags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(Changes().back().st.wHour, s.hour) << s.what;
  }
}

// The leftmost and rightmost columns of dark (text) pixels left of the
// inner arrows.
std::pair<LONG, LONG> TextColumns(HWND picker) {
  HBITMAP picture = qvtest::ui::CaptureWindow(picker);
  BITMAP info{};
  GetObjectW(picture, sizeof(info), &info);
  const auto* bits = static_cast<const DWORD*>(info.bmBits);
  // With no dark pixel these starting values stay, so left ends up greater than right and the
  // caller's ASSERT_LT fails.
  LONG left = info.bmWidth;
  LONG right = -1;
  // Three pixels are left out on each edge against the border, and 24 on the right against the
  // arrows.
  for (LONG y = 3; y < info.bmHeight - 3; ++y)
    for (LONG x = 3; x < info.bmWidth - 24; ++x) {
      const DWORD p = bits[y * info.bmWidth + x];
      if ((p & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && ((p >> 16) & 0xFF) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  DeleteObject(picture);
  return {left, right};
}

TEST_F(DateTimePickerTest, ItPaintsTheFieldsWithTheQuotedTextBetweenThem) {
  const auto format = [&](const char16_t* text) {
    SendMessageW(picker_, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(text));
    return TextColumns(picker_);
  };
  const auto hour = format(u"HH");
  ASSERT_LT(hour.first, hour.second) << "the hour shows";
  EXPECT_GT(format(u"' 'HH").first, hour.first) << "the quoted space comes first";
  // Both formats show the same digits, so only the quoted text can push the right edge further
  // out.
  EXPECT_GT(format(u"HH' : 'mm").second, format(u"HHmm").second) << "the quoted colon sits between the fields";
}

}  // namespace
