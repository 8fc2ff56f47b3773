// Message boxes: answered at once by the script or by the default button,
// and logged either way; nothing waits for a person.
#include "ui/message_box.h"

#include <win/winuser.h>

#include "base/string_out.h"
#include "text/utf.h"
#include "ui/automation.h"

namespace qvplat::ui {
namespace {

// The buttons of each MB_ type, in order.
struct ButtonSet {
  UINT type;
  int buttons[3];
  int count;
};
constexpr ButtonSet kButtonSets[] = {
    {MB_OK, {IDOK}, 1},
    {MB_OKCANCEL, {IDOK, IDCANCEL}, 2},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, 3},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, 3},
    {MB_YESNO, {IDYES, IDNO}, 2},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, 2},
    {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, 3},
};

const ButtonSet* ButtonsOf(UINT type) {
  for (const ButtonSet& set : kButtonSets)
    if (set.type == (type & MB_TYPEMASK)) return &set;
  return nullptr;
}

bool Offers(const ButtonSet& set, int answer) {
  for (int i = 0; i < set.count; ++i)
    if (set.buttons[i] == answer) return true;
  return false;
}

// A box that comes back the moment its default answer is taken (try again
// on a full disk) would loop for ever with nobody to answer it: after this
// many default answers in a row, the box is cancelled where it can be.
constexpr int kDefaultAnswersBeforeCancel = 3;

int DefaultAnswer(const ButtonSet& set, UINT type, const std::u16string& body, const std::u16string& title) {
  const int default_index = std::min(static_cast<int>((type & MB_DEFMASK) >> 8), set.count - 1);
  const int answer = set.buttons[default_index];
  if (answer == IDCANCEL || !Offers(set, IDCANCEL) ||
      DefaultAnswersInARow(body, title, type) < kDefaultAnswersBeforeCancel)
    return answer;
  LogDefaultAnswer("message box \"" + Utf16ToUtf8(title) + "\" came back " +
                   std::to_string(kDefaultAnswersBeforeCancel) + " times with nobody to answer it: cancelled");
  return IDCANCEL;
}

}  // namespace

int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, bool* checked) {
  const ButtonSet* set = ButtonsOf(type);
  if (!set) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const std::u16string body(WideArg(text));
  const std::u16string title = caption ? std::u16string(WideArg(caption)) : std::u16string(u"Error");
  int answer = 0;
  bool by_default = true;
  bool ticked = false;
  if (auto scripted = TakeAnswer(AnswerKind::kMessageBox)) {
    // An answer the box does not offer is a script's mistake: the box
    // still closes the way a person could close it.
    if (Offers(*set, scripted->value)) {
      answer = scripted->value;
      by_default = false;
      ticked = checked && scripted->tick;
    } else {
      LogDefaultAnswer("message box \"" + Utf16ToUtf8(title) + "\" offers no button " +
                       std::to_string(scripted->value));
    }
  }
  if (by_default) {
    answer = DefaultAnswer(*set, type, body, title);
    LogDefaultAnswer("message box \"" + Utf16ToUtf8(title) + "\": " + Utf16ToUtf8(body) + " -> button " +
                     std::to_string(answer));
  }
  RecordMessageBox(owner, body, title, type, answer, by_default, checked != nullptr, ticked);
  if (checked) *checked = ticked;
  return answer;
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return ShowMessageBox(owner, text, caption, type, nullptr);
}

int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD) {
  return MessageBoxW(owner, text, caption, type);
}
