// The boxes in which a user says whom a job belongs to and how it is held
// or charged: the held job's user id and passcode, the job owner's name and
// password, the billing id and its password, and the print-time
// user-details dialog's entries and OK button. Passwords and passcodes are
// masked, and their text is never shown or written anywhere else.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/button.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/cst_wrapped_control.h"
#include "ui/controls/edit_box.h"

namespace Qvpf {

// Enables or disables the named control's item together with its caption;
// nothing changes unless the dialog holds both.
void EnableItemWithTitle(const CCtrlBase& control, const std::string& name, bool enable);

// A user id of a held job: no blanks-only id, and its length counted in
// bytes of the description's code page. An empty id clears the passcode and
// disables its box and caption.
class CEditBox_SecurePrintUserID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;

  bool IsValueInRange(const std::u16string& text) override;
  LRESULT OnChange(CMsgInfo* message) override;
  // The passcode box opens usable only beside a user id.
  void RefreshFromSetting(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The held job's passcode: at least the device's minimum length when the
// dialog is accepted.
class CEditBox_SecurePrintPasscode : public CEditBox_Secret {
 public:
  using CEditBox_Secret::CEditBox_Secret;

  bool Validate() override;
  void ShowInputWarning() override;
  // Stays disabled, whatever its state, while the user id box is empty.
  void RefreshState() override;
};

// A job owner's name: an entry of blanks only is refused.
class CEditBox_JobOwnerName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;

  bool IsValueInRange(const std::u16string& text) override;
};

// The accounting dialog's name box. Bound to the login name (the owner is
// not entered by name), it shows the Windows user name and takes no typing;
// bound to an entered name it is an ordinary name box.
class CEditBox_JobOwnerName_Init : public CEditBox_JobOwnerName {
 public:
  using CEditBox_JobOwnerName::CEditBox_JobOwnerName;

  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  LRESULT Refresh(CMsgInfo* message) override;
  bool Validate() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool ShowsLoginName() const;

  std::u16string m_loginName;
};

// The user-details dialog's name box: masked when the account mode's
// "HideJobOwnerName" setting says so; typing decides whether OK may be
// pressed.
class CEditBox_JobOwnerName_Popup : public CEditBox_JobOwnerName {
 public:
  using CEditBox_JobOwnerName::CEditBox_JobOwnerName;

  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT OnChange(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The user-details dialog's account id, masked by "HideAccountID".
class CEditBox_AccountID_Popup : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;

  void RefreshFromSetting(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A billing id: no blanks-only id; its password box and caption are usable
// only while a billing id is typed.
class CEditBox_BillingID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;

  bool IsValueInRange(const std::u16string& text) override;
  LRESULT OnChange(CMsgInfo* message) override;
  // The password box opens usable only beside a billing id.
  void RefreshFromSetting(CMsgInfo* message) override;
  virtual std::string GetPasswordBoxName() const { return "EDT_D001_BillingIDPassword"; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The user-details dialog's billing id: masked as the name box is, and with
// "AccountSpecify" "BillingID" OK needs it.
class CEditBox_BillingID_Popup : public CEditBox_BillingID {
 public:
  using CEditBox_BillingID::CEditBox_BillingID;

  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT OnChange(CMsgInfo* message) override;
  std::string GetPasswordBoxName() const override { return "EDT_D030_BillingIDPassword_Popup"; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A billing id's password: at least the device's minimum length while its
// box is usable.
class CEditBox_BillingIDPassword : public CEditBox_Secret {
 public:
  using CEditBox_Secret::CEditBox_Secret;

  bool Validate() override;
  // Stays disabled, whatever its state, while the billing id box is empty.
  void RefreshState() override;
};

// A job owner's password: empty, or between the setting's length limits.
class CEditBox_JobOwnerNamePassword : public CEditBox_Secret {
 public:
  using CEditBox_Secret::CEditBox_Secret;

  bool IsValueInRange(const std::u16string& text) override;
};

// A wrapper that dims its feature (the button shows disabled) while the
// entry it requires is empty; an entry that cannot be read dims nothing.
class CCstHandler_DimWhileEmpty : public CCstHandler_Override {
 public:
  CCstHandler_DimWhileEmpty(ICstHandler* inner, CDataMgr* dataMgr) : CCstHandler_Override(inner), m_pDataMgr(dataMgr) {}

  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
  // The setting that must not be empty; empty when none is required.
  virtual std::string GetRequiredEntry() = 0;

 protected:
  CDataMgr* GetDataMgr() const { return m_pDataMgr; }

 private:
  CDataMgr* m_pDataMgr;
};

// OK of the user-details dialog waits for the entry "AccountSpecify" asks
// for.
class CCstHandler_EnterUserDetailsOk : public CCstHandler_DimWhileEmpty {
 public:
  using CCstHandler_DimWhileEmpty::CCstHandler_DimWhileEmpty;
  std::string GetRequiredEntry() override;
};

class CButton_EnterUserDetailsOk : public CCstWrappedControl<CButton, CCstHandler_EnterUserDetailsOk> {
 public:
  using CCstWrappedControl::CCstWrappedControl;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The accounting systems a job may use: "UseTool" is offered only where the
// accounting tool can run.
class CCstHandler_AccountingSystem : public CCstHandler_Override {
 public:
  CCstHandler_AccountingSystem(ICstHandler* inner, bool toolAvailable)
      : CCstHandler_Override(inner), m_bToolAvailable(toolAvailable) {}

  bool CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                    CCstOptionsInfo& options) override;

 private:
  bool m_bToolAvailable;
};

// Decides once, as it starts, whether the accounting tool is there; a
// stored "UseTool" without it becomes "None".
class CComboBox_AccountingSystem : public CComboBox {
 public:
  using CComboBox::CComboBox;
  // The display information goes before the handler it points to.
  ~CComboBox_AccountingSystem() override { SetDspInfo(nullptr); }

  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_AccountingSystem> m_pCstHandler;
};

// Whichever way the owner name is given from now on, the password that
// went with the old way no longer belongs to it: a change of the choice
// clears the current account mode's job-owner password.
class CCstHandler_SpecifyJobOwnerName_ComboBox : public CCstHandler_Override {
 public:
  CCstHandler_SpecifyJobOwnerName_ComboBox(ICstHandler* inner, CDataMgr* dataMgr)
      : CCstHandler_Override(inner), m_pDataMgr(dataMgr) {}

  bool CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                          CWhyCstInfo& why) override;
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;

 private:
  CDataMgr* m_pDataMgr;
};

class CComboBox_SpecifyJobOwnerName : public CCstWrappedControl<CComboBox, CCstHandler_SpecifyJobOwnerName_ComboBox> {
 public:
  using CCstWrappedControl::CCstWrappedControl;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The accounting dialog's defaults: a user who may not change the
// printer's settings resets only the entries of the user's own account.
class CButton_DefaultAccounting : public CButton {
 public:
  using CButton::CButton;

  DWORD GetExternalDataState(DWORD state) override;
  LRESULT ApplyDefaults() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool ResetsOwnAccountOnly();
};

}  // namespace Qvpf
