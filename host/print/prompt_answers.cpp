// The answers `qvhost print --answer` gives the prompts a job opens while it is
// printed (the secure-print passcode, the accounting code, or a cancel).
#include "host/print/prompt_answers.h"

#include <win/testing.h>
#include <win/windows.h>
#include <win/winuser.h>

#include "framework/base/text_convert.h"

namespace qvhost {

namespace ui = qvtest::ui;

namespace {

constexpr char kCancel[] = "cancel";
constexpr char kOk[] = "ok";

}  // namespace

const std::vector<PromptEntry>& PromptEntries() {
  static const std::vector<PromptEntry> kEntries = {
      // The held job's password of the secure-print dialog.
      {"passcode", {5022}},
      // The account id of the user-details dialog an accounting device asks.
      {"account", {5305}},
      // The job owner of the same dialog.
      {"owner", {5301}},
      // The job owner's password of the same dialog.
      {"ownerpassword", {5303}},
  };
  return kEntries;
}

bool PromptAnswers::Add(const std::string& answer, std::string& error) {
  if (answer == kCancel) {
    cancel_ = true;
    return true;
  }
  if (answer == kOk) {
    ok_ = true;
    return true;
  }
  const size_t equals = answer.find('=');
  const std::string name = answer.substr(0, equals);
  for (const PromptEntry& entry : PromptEntries()) {
    if (name != entry.name) continue;
    if (equals == std::string::npos || equals + 1 == answer.size()) {
      error = "the answer " + name + " needs a value (" + name + "=VALUE)";
      return false;
    }
    answers_.push_back(Answer{entry.name, entry.controls, Qvpf::Utf8ToWide(answer.substr(equals + 1))});
    return true;
  }
  error = "no prompt takes the answer " + name +
          " (passcode=VALUE, account=VALUE, owner=VALUE, ownerpassword=VALUE, ok or cancel)";
  return false;
}

// A dialog with none of the answers' controls is left to its default
// answer, which cancels it.
void PromptAnswers::Script() const {
  // The renderer's questions (an unusable colour profile, a temporary file
  // to retry) come as message boxes with OK and Cancel.
  if (cancel_ || ok_) ui::AnswerNextMessageBox(cancel_ ? IDCANCEL : IDOK);
  if (cancel_) {
    ui::AnswerNextDialog([](HWND dialog) { ui::Click(ui::FindById(dialog, IDCANCEL)); });
    return;
  }
  taken_->assign(answers_.size(), false);
  for (size_t i = 0; i < answers_.size(); ++i) {
    ui::AnswerNextDialog([answers = answers_, taken = taken_](HWND dialog) {
      bool answered = false;
      for (size_t a = 0; a < answers.size(); ++a)
        for (int id : answers[a].controls)
          if (HWND edit = ui::FindById(dialog, id)) {
            // What leaving the last box posted runs before this one is typed
            // into, as it does between a person's keystrokes.
            SetFocus(edit);
            ui::PumpMessages();
            SetWindowTextW(edit, u"");
            const bool typed = ui::Type(edit, answers[a].value);
            (*taken)[a] = (*taken)[a] || typed;
            answered = typed || answered;
          }
      if (answered) ui::Click(ui::FindById(dialog, IDOK));
    });
  }
}

std::vector<std::string> PromptAnswers::Unused() const {
  std::vector<std::string> unused;
  for (size_t a = 0; a < answers_.size(); ++a)
    if (a >= taken_->size() || !(*taken_)[a]) unused.push_back(answers_[a].name);
  return unused;
}

}  // namespace qvhost
