// The form and form-overlay file controls: the browse button of the
// background-form and form-overlay dialogs, which runs the file dialog until
// the user picks a file whose folder and name fit their settings or
// cancels, and the two name boxes.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

#include "ui/controls/button.h"
#include "ui/controls/edit_box.h"

namespace Qvpf {

class CCommOpenFileDlg;
class CDataMgr;

// Points a file dialog at the form files: their filter and title from the
// description, the form folder to start in, and `flags` (the read-only box
// hidden where the system still offers it).
void PrepareFormFileDialog(CCommOpenFileDlg& dialog, CDataMgr& dataMgr, DWORD flags);

class CButton_BrowseForm : public CButton {
 public:
  using CButton::CButton;

  LRESULT OnCommand(CMsgInfo* message) override;
  // Runs the dialog; the settings change only after an accepted choice.
  void Browse();
  // Whether the folder and the name fit their settings' limits and the
  // name the device's characters; an empty pair always does.
  bool CheckName(const std::u16string& folder, const std::u16string& name);
  // "FormName" or "FormOverlayName" by the button's name; empty for another.
  std::string GetNameKeyword() const;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The background form's name; an empty name is accepted.
class CEditBox_FormName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;

  bool IsValueInRange(const std::u16string& text) override;
  void ShowInputWarning() override;
};

// The overlay's name: what is typed is kept when the box is left, and
// checked when the page or dialog is applied.
class CEditBox_FormOverlayName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;

  LRESULT OnKillFocus(CMsgInfo* message) override;
  void ShowInputWarning() override;
  LRESULT WindowProc(CMsgInfo* message) override;
};

// A feature's "*MaxLength:" on its own; -1 when it has none (no limit).
int ReadMaxLength(CDataMgr& dataMgr, const std::string& feature);
// Whether a chosen form file's folder and name (without extension) fit:
// the folder an absolute local one within the limit of "FormFolder", the
// name within its setting's limit and the device's characters. An empty
// pair always does.
bool CheckFormFileName(CDataMgr& dataMgr, const std::u16string& folder, const std::u16string& name,
                       const std::string& nameKeyword);

}  // namespace Qvpf
