// What the window layer asks of the automation: the scripted answers of
// message boxes, menus, file dialogs and modal windows, and the log of the
// answers taken by default when no script gave one.
#pragma once

#include <optional>
#include <string>

#include <win/testing.h>
#include <win/winuser.h>

namespace qvplat::ui {

// A modal loop of `window` ran dry (`round` counts from 0): runs the script
// waiting for the next modal window once; later rounds, or no script, give
// the default answer (Escape, then closing the window). False when the loop
// cannot go on.
bool AnswerIdleWindow(HWND window, int round);
// GetMessageW ran dry: false when no script is waiting.
bool AnswerIdleThread(int round);

enum class AnswerKind { kMessageBox, kMenu, kFileDialog, kFontDialog, kColorDialog };
struct ScriptedAnswer {
  int value = 0;
  std::u16string text;
  bool tick = false;  // a message box's check box, when it has one
};
// The next answer a script gave for this kind of question, if any.
std::optional<ScriptedAnswer> TakeAnswer(AnswerKind kind);
// Records (and writes to standard error) that a question got its default answer.
void LogDefaultAnswer(const std::string& what);

// A message box's question and answer, for the automation's log.
void RecordMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type, int answer,
                      bool by_default, bool check_box, bool checked);
// How many of the newest message boxes in a row were this box answered by
// default.
int DefaultAnswersInARow(const std::u16string& text, const std::u16string& caption, UINT type);

// The window that takes the mouse over the control: the control, or its
// nearest enabled ancestor while it is disabled; null when none is enabled.
HWND MouseTarget(HWND control);

// A help topic shown (its help file, "::" and the topic), for the log.
void RecordHelpTopic(std::u16string topic);

// A popup menu as it was tracked, for the automation's log.
void RecordPopupMenu(qvtest::ui::PopupMenuRecord record);

// A file dialog as it opened, for the automation's log.
void RecordFileDialog(qvtest::ui::FileDialogRecord record);

}  // namespace qvplat::ui
