// The dialog manager's state of a dialog window, shared with the property
// sheet, which builds its frame and pages as dialogs.
#pragma once

#include <win/winuser.h>

#include "ui/dialog_template.h"
#include "ui/window.h"

namespace qvplat::ui {

class DialogState : public ControlState {
 public:
  ~DialogState() override;

  HFONT font = nullptr;
  bool own_font = false;
  SIZE base_units{8, 16};  // the dialog font's average character width and height
  bool ended = false;
  INT_PTR result = 0;
};

// The dialog of a template: WM_SETFONT, its controls, WM_INITDIALOG, shown
// when the template says so. Null with the last error when a control fails.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog_template, HWND parent, DLGPROC proc,
                              LPARAM param);
// The template of a resource of the module; null with the last error.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name);
// Runs the dialog modally with its owner disabled, destroys it and answers
// EndDialog's value.
INT_PTR RunModalDialog(HWND dialog, HWND owner);

}  // namespace qvplat::ui
