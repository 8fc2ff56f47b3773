// The answers of `qvhost print --answer` given to the headless dialogs a
// print job opens: typed into the dialog's edit control with OK pressed,
// Cancel for "cancel", a dialog they have no control in left to its default
// answer; a malformed answer refused without its value being repeated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winuser.h>

#include "host/print/prompt_answers.h"

namespace {

namespace ui = qvtest::ui;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A modal dialog of one edit control (`edit_id`) with OK and Cancel, made
// from an in-memory DLGTEMPLATE as a resource compiler lays it out.
class EditDialog {
 public:
  // The count 3 handed to Header has to equal the number of Item calls, because the dialog manager
  // reads exactly that many item templates from the buffer.
  explicit EditDialog(int edit_id) {
    Header(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 3, u"Prompt");
    Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, edit_id, 0x0081, u"");
    Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 0x0080, u"OK");
    Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 0x0080, u"Cancel");
  }

  // The dialog's result and the edit control's text when OK closed it.
  INT_PTR Run(int edit_id, std::u16string& text) {
    // The session can live on the stack because the modal call returns only after EndDialog, so
    // the pointer held by the window stays valid throughout.
    Session session{edit_id, {}};
    const INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(words_.data()), nullptr,
                                                   Proc, reinterpret_cast<LPARAM>(&session));
    text = session.text;
    return result;
  }

 private:
  struct Session {
    int edit_id;
    std::u16string text;
  };

  static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      // The pointer from the creation parameter is parked in the dialog's own slot; WM_COMMAND
      // carries no such parameter and fetches it from there.
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      return TRUE;
    }
    if (message != WM_COMMAND || (LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL)) return FALSE;
    auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, session->edit_id, text, 64);
    // After Cancel the session text stays empty, so a caller can tell typed text that was
    // confirmed from text that was dismissed.
    if (LOWORD(wparam) == IDOK) session->text = text;
    EndDialog(dialog, LOWORD(wparam));
    return TRUE;
  }

  // A template is a sequence of 16-bit words with the low half of each DWORD first.
  void Dword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void Text(const std::u16string& text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
  }
  void Box(short x, short y, short cx, short cy) {
    words_.insert(words_.end(), {WORD(x), WORD(y), WORD(cx), WORD(cy)});
  }
  void Header(DWORD style, WORD items, const std::u16string& title) {
    Dword(style);
    Dword(0);
    words_.push_back(items);
    Box(0, 0, 200, 80);
    words_.insert(words_.end(), {0, 0});  // no menu, the standard class
    Text(title);
  }
  // Each item template must start on a DWORD boundary, hence the padding word when the count is
  // odd. The header with "Prompt" takes 18 words and needs none; the edit item's 13 words make 31,
  // so a zero goes in before the OK item.
  void Item(DWORD style, int id, WORD class_ordinal, const std::u16string& title) {
    if (words_.size() % 2) words_.push_back(0);
    Dword(style);
    Dword(0);
    Box(10, static_cast<short>(10 + 20 * items_++), 80, 14);
    words_.push_back(static_cast<WORD>(id));
    // 0xFFFF announces that a predefined class ordinal follows instead of a class name string.
    words_.insert(words_.end(), {0xFFFF, class_ordinal});
    Text(title);
    words_.push_back(0);  // no creation data
  }

  std::vector<WORD> words_;
  short items_ = 0;
};

class PromptAnswersTest : public testing::Test {
 protected:
  // The fixture's destructor also runs when an ASSERT leaves a test early, so the UI state is
  // reset in that case too.
  ~PromptAnswersTest() override { ui::ResetUi(); }
};

TEST_F(PromptAnswersTest, EachPromptGetsItsAnswerTypedInAndOkPressed) {
  for (const qvhost::PromptEntry& entry : qvhost::PromptEntries()) {
    SCOPED_TRACE(entry.name);
    ASSERT_FALSE(entry.controls.empty());
    for (int id : entry.controls) {
      qvhost::PromptAnswers answers;
      std::string error;
      // The value itself contains "=", so the test holds only if the name ends at the first one:
      // "Ab12=3" must arrive whole.
      ASSERT_TRUE(answers.Add(std::string(entry.name) + "=Ab12=3", error)) << error;
      answers.Script();
      EditDialog dialog(id);
      std::u16string text;
      EXPECT_EQ(dialog.Run(id, text), IDOK);
      EXPECT_EQ(text, u"Ab12=3");
      // An empty log shows that OK came from the scripted answer and not from the default one.
      EXPECT_TRUE(ui::DefaultAnswerLog().empty());
      // Needed inside the loop because the fixture resets only once per test, while each control
      // id scripts a new answer.
      ui::ResetUi();
    }
  }
}

TEST_F(PromptAnswersTest, CancelPressesCancelOnTheFirstPrompt) {
  qvhost::PromptAnswers answers;
  std::string error;
  ASSERT_TRUE(answers.Add("cancel", error)) << error;
  answers.Script();
  const int id = qvhost::PromptEntries().front().controls.front();
  EditDialog dialog(id);
  std::u16string text;
  EXPECT_EQ(dialog.Run(id, text), IDCANCEL);
  EXPECT_TRUE(ui::DefaultAnswerLog().empty());
}

TEST_F(PromptAnswersTest, ADialogWithoutAnAnswersControlIsLeftToItsDefaultAnswer) {
  qvhost::PromptAnswers answers;
  std::string error;
  // The answer itself is well formed; it goes unused because the dialog's only edit control has
  // the id 4242.
  ASSERT_TRUE(answers.Add("passcode=1234", error)) << error;
  answers.Script();
  EditDialog dialog(4242);
  std::u16string text;
  EXPECT_EQ(dialog.Run(4242, text), IDCANCEL);
  EXPECT_THAT(ui::DefaultAnswerLog(), ElementsAre(HasSubstr("pressing Escape")));
}

TEST_F(PromptAnswersTest, AMalformedAnswerIsRefusedWithoutItsValue) {
  // Covers a name without "=", an empty value, a value given to "cancel" and an empty name.
  // Wherever a value is present it is the same marker, which the error text is searched for.
  for (const char* answer : {"passcode", "passcode=", "account", "pin=S3cr3t", "cancel=S3cr3t", "=S3cr3t"}) {
    SCOPED_TRACE(answer);
    qvhost::PromptAnswers answers;
    std::string error;
    EXPECT_FALSE(answers.Add(answer, error));
    EXPECT_FALSE(error.empty());
    EXPECT_THAT(error, Not(HasSubstr("S3cr3t")));
    // A refused answer must leave nothing behind that a later Script call could play.
    EXPECT_TRUE(answers.empty());
  }
}

}  // namespace
