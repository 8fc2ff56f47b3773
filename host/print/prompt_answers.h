// The answers `qvhost print --answer` gives the prompts a job opens while it
// is printed (the secure-print passcode, the accounting code, or a cancel):
// each dialog shown at print time gets the answers it has an entry for
// typed in and OK pressed, or Cancel when the answer is to cancel it. The
// answers are secrets: nothing here writes them anywhere but into the
// dialog's edit control.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qvhost {

// An answer's name and the edit controls (by id) of the print-time dialogs
// that take it.
struct PromptEntry {
  const char* name;
  std::vector<int> controls;
};
const std::vector<PromptEntry>& PromptEntries();

class PromptAnswers {
 public:
  // One --answer: "passcode=CODE", "account=CODE", "ok" or "cancel" (also
  // the answer to the renderer's message box). False with
  // `error` set, which names the answer but never repeats its value.
  bool Add(const std::string& answer, std::string& error);
  bool empty() const { return answers_.empty() && !cancel_ && !ok_; }

  // Scripts the headless dialogs opened from now on: Cancel for the first
  // when the answer is to cancel, else one dialog for each answer given,
  // each taking every answer it has a control for.
  void Script() const;
  // The names of the answers no dialog scripted since took, in the order
  // given: a prompt the job never opened.
  std::vector<std::string> Unused() const;

 private:
  struct Answer {
    const char* name;
    std::vector<int> controls;  // the edit controls of the prompts that take it
    std::u16string value;
  };

  std::vector<Answer> answers_;
  // Which answers a dialog took, shared with the scripts it hands out.
  std::shared_ptr<std::vector<bool>> taken_ = std::make_shared<std::vector<bool>>();
  bool cancel_ = false;
  bool ok_ = false;
};

}  // namespace qvhost
