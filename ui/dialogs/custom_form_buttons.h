// The buttons and check boxes of the custom paper forms dialog: Save writes
// the fields as a stored form (asking before it replaces one, refusing what
// the user's rights or the printer's margins do not allow), Delete removes
// the chosen form, Add starts a new form within the stores' limits, Share
// chooses the store; OK and Cancel turn into a form manager's Close on the
// printer properties.
#pragma once

#include <memory>
#include <string>

#include "framework/model/forms/paper_form_info.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/dialogs/custom_form_handlers.h"

namespace Qvpf {

class CButton_SaveCustomForm : public CButton {
 public:
  using CButton::CButton;
  // 1 after a save or a refusal that showed its message; 0 when the size
  // was turned to portrait first and must be confirmed again.
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool BuildFormFromFields(PaperFormInfo& form);
  // True when the stored form of that name was rewritten.
  bool ConfirmOverwrite(const PaperFormInfo& form);
  // True when the printer's margins for the form's size do not fit it.
  bool CheckMarginsForForm(const PaperFormInfo& form);
  void FocusItem(int item) const;
};

class CButton_DeleteCustomForm : public CButton {
 public:
  using CButton::CButton;
  bool Init(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_DeleteCustomForm> m_pHandler;
};

class CCheckBox_AddCustomForm : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  bool Init(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_AddCustomForm> m_pHandler;
};

class CCheckBox_ShareCustomForm : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_ShareCustomForm> m_pHandler;
};

// Hidden on the printer properties, where the dialog applies no paper.
class CButton_CustomFormOK : public CButton {
 public:
  using CButton::CButton;
  DWORD GetState(HWND window) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// "Close" (string 4008) on the printer properties.
class CButton_CustomFormCancel : public CButton {
 public:
  using CButton::CButton;
  std::u16string BuildDisplayText() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A failed write of the forms store, told to the user: message 81 when the
// forms database refused the user's rights, message 68 otherwise.
void ShowFormStoreFailure(CDataMgr& dataMgr, HWND owner);

// The sheet that opened the dialog is the printer properties.
bool IsOnDeviceSheet(const CCtrlBase& control);

}  // namespace Qvpf
