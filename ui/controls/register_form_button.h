// The Watermark/Form page's buttons: registering a form overlay from a form
// file, and the secure-marking settings, which show only where the
// secure-marking module is installed.
#pragma once

#include <memory>
#include <string>

#include "framework/jobcontrol/slw_handler.h"
#include "ui/controls/button.h"
#include "ui/controls/comm_file_dlg.h"

namespace Qvpf {

// The open-file dialog of a form file, whose OK button says what it does
// (string 23083) in place of the system's "Open".
class CCommOpenFileDlg_SubmitForm : public CCommOpenFileDlg {
 public:
  using CCommOpenFileDlg::CCommOpenFileDlg;

  bool PrepareClassicDialog(CClassicDialogBlock& block, OPENFILENAMEW& record) override;
  bool PrepareShellDialog(IFileDialog* dialog) override;
  // String 23083; empty when the model has none.
  std::u16string OkLabel() const;
};

// The classic dialog's hook: keeps the dialog object at its initialisation
// and labels the OK button once the dialog is ready. Always 0.
UINT_PTR CALLBACK SubmitFormDialogHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class CButton_OpenRegisterForm : public CButton {
 public:
  using CButton::CButton;

  // Chooses a form file, sends it and, when the user confirms, keeps its
  // name as the form overlay. A form that could not be sent says so.
  LRESULT OnCommand(CMsgInfo* message) override;
  // True when a file was chosen: its full path and its name.
  bool ChooseFormFile(std::u16string& path, std::u16string& fileName);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CButton_OpenSealwiseSettings : public CButton {
 public:
  CButton_OpenSealwiseSettings(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                               std::string pageName);

  // Hidden whatever the page asks while the module is not available.
  void SetState(DWORD state, HWND window) override;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CSlwHandler> m_pSlwHandler;
};

}  // namespace Qvpf
