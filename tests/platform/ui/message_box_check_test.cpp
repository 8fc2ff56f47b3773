// The shell's message box that the user may stop from showing again: what
// it shows, when the user's choice is kept, where it is kept and what a box
// that stays away answers.
#include <string>

#include <win/shlwapi.h>
#include <win/testing.h>
#include <win/winreg.h>
#include <win/winuser.h>

#include "support/machine_root.h"
#include "ui_test_util.h"

namespace {

// The path is relative to HKEY_CURRENT_USER. Reading it directly checks where the choice is kept,
// apart from what the function answers.
constexpr char16_t kKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";

class MessageBoxCheckTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    qvtest::UiTest::SetUp();
    // The choice is kept per user, so each test starts from a known one.
    qvtest::SetUserName(u"alice");
  }
  void TearDown() override {
    qvtest::UiTest::TearDown();
    qvtest::Reset();
  }

  // The default answer is IDOK, which a Yes/No box has no button for. With the default type, a
  // result of IDOK therefore means that the box was not shown.
  static int Show(const char16_t* value_name, UINT type = MB_YESNO | MB_ICONINFORMATION, int default_answer = IDOK) {
    return SHMessageBoxCheckW(nullptr, u"Paper Type changes 2-Sided Printing.", u"Settings Will Change", type,
                              default_answer, value_name);
  }
  // The text the shell keeps for the value name; false when it keeps none.
  static bool Stored(const char16_t* value_name, std::u16string& text) {
    HKEY key = nullptr;
    // The key is missing until a choice has been kept, so failing to open it counts as nothing
    // stored, and text is left as it was.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    WCHAR buffer[64] = {};
    // The size is in bytes, not characters. A value that does not fit makes the query fail and is
    // reported as not stored.
    DWORD type = 0, size = sizeof(buffer);
    const LSTATUS status = RegQueryValueExW(key, value_name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    // Closed before the status is looked at, so the failing path releases the key too.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    text = buffer;
    return true;
  }

  // As a member it is set up before SetUp runs and lasts until after TearDown.
  qvtest::TempMachineRoot root_;
};

TEST_F(MessageBoxCheckTest, ShowsTheBoxWithItsCheckBoxAndAnswersTheButton) {
  // The answer has to be queued first, because the call that shows the box returns only once it is
  // answered.
  qvtest::ui::AnswerNextMessageBox(IDNO);
  EXPECT_EQ(Show(u"{printer-1}"), IDNO);
  const auto boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Settings Will Change");
  EXPECT_EQ(boxes[0].text, u"Paper Type changes 2-Sided Printing.");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
  EXPECT_TRUE(boxes[0].check_box);
  EXPECT_FALSE(boxes[0].checked);

  // A plain message box has no check box to tick.
  qvtest::ui::AnswerNextMessageBox(IDOK, true);
  EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OK), IDOK);
  EXPECT_FALSE(qvtest::ui::MessageBoxLog().back().check_box);
  EXPECT_FALSE(qvtest::ui::MessageBoxLog().back().checked);

  // Without a caption the box is titled as an error.
  SHMessageBoxCheckW(nullptr, u"Text", nullptr, MB_OK, IDOK, u"{printer-1}");
  EXPECT_EQ(qvtest::ui::MessageBoxLog().back().caption, u"Error!");
}

TEST_F(MessageBoxCheckTest, ATickedBoxTheUserWentAlongWithStaysAwayAndAnswersTheDefault) {
  // Ticking the box is not enough: only Yes and OK keep the choice, while No and Cancel leave the
  // box to come back.
  const struct {
    const char16_t* value_name;
    UINT type;
    int answer;
    bool kept;
  } cases[] = {{u"{yes}", MB_YESNO, IDYES, true},
               {u"{no}", MB_YESNO, IDNO, false},
               {u"{ok}", MB_OKCANCEL, IDOK, true},
               {u"{cancel}", MB_OKCANCEL, IDCANCEL, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The log starts empty for each case, so its size at the end counts this case's boxes only.
    qvtest::ui::ResetUi();
    qvtest::ui::AnswerNextMessageBox(c.answer, true);
    EXPECT_EQ(Show(c.value_name, c.type), c.answer);
    EXPECT_TRUE(qvtest::ui::MessageBoxLog().back().checked);
    std::u16string text;
    EXPECT_EQ(Stored(c.value_name, text), c.kept);
    if (c.kept) {
      EXPECT_EQ(text, u"no");
    }

    qvtest::ui::AnswerNextMessageBox(c.answer);
    // 77 is no button's id, so getting it back shows that the default was passed through. For
    // "{yes}" the calls give IDYES and then 77 with one box logged; for "{no}" both give IDNO with
    // two logged.
    EXPECT_EQ(Show(c.value_name, c.type, 77), c.kept ? 77 : c.answer);
    EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), c.kept ? 1u : 2u);
  }
}

TEST_F(MessageBoxCheckTest, TheChoiceBelongsToItsValueNameAndItsUser) {
  qvtest::ui::AnswerNextMessageBox(IDYES, true);
  Show(u"{printer-1}");
  // The default answer, not a button: this call shows nothing.
  EXPECT_EQ(Show(u"{printer-1}"), IDOK);
  EXPECT_EQ(Show(u"{printer-2}"), IDYES);  // the default button
  qvtest::SetUserName(u"bob");
  EXPECT_EQ(Show(u"{printer-1}"), IDYES);
  // Three of the four calls showed a box: the first for alice, the one for the other printer, and
  // the one for bob.
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 3u);
  EXPECT_FALSE(qvtest::ui::MessageBoxLog().back().checked);  // no answer given: left unticked
}

TEST_F(MessageBoxCheckTest, RefusesWhatItCannotShowOrKeep) {
  // A name of exactly the limit's length is already expected to be refused.
  const std::u16string too_long(REGSTR_MAX_VALUE_LENGTH, u'x');
  const struct {
    const char* name;
    HWND owner;
    UINT type;
    const char16_t* value_name;
  } cases[] = {{"buttons it does not offer", nullptr, MB_YESNOCANCEL, u"{v}"},
               {"retry buttons", nullptr, MB_RETRYCANCEL, u"{v}"},
               {"no value name", nullptr, MB_OK, nullptr},
               {"an empty value name", nullptr, MB_OK, u""},
               {"a value name too long to keep", nullptr, MB_OK, too_long.c_str()},
               {"an owner that is no window", reinterpret_cast<HWND>(0x5), MB_OK, u"{v}"}};
  for (const auto& c : cases) {
    // A ticked OK is waiting, so a box shown by mistake would be answered and logged instead of
    // going unnoticed.
    qvtest::ui::AnswerNextMessageBox(IDOK, true);
    // -1 is no button's id, so a caller can tell a refusal from an answer.
    EXPECT_EQ(SHMessageBoxCheckW(c.owner, u"Text", u"Caption", c.type, IDOK, c.value_name), -1) << c.name;
    EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty()) << c.name;
    qvtest::ui::ResetUi();
  }
  std::u16string text;
  // Three of the refused calls used this name, and none of them may have left a value behind.
  EXPECT_FALSE(Stored(u"{v}", text));
}

}  // namespace
