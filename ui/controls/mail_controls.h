// The e-mail job-confirmation dialog's address box and OK button, and the
// save-to-mailbox dialog's mailbox number, where an empty box stands for 0.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/edit_box.h"
#include "ui/controls/job_owner_controls.h"

namespace Qvpf {

// The item that takes the focus when the address is confirmed, so that
// leaving the box starts no second check.
inline constexpr int kEmailConfirmFocusItem = 3604;

class CEditBox_EmailAddress : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;

  // OK follows the text as it is typed.
  LRESULT OnChange(CMsgInfo* message) override;
  // Stores the typed address, then moves the focus away from the box.
  bool ValidateOnApply() override;
  bool IsCancelFocus(HWND focus) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CCstHandler_EmailAddressOk : public CCstHandler_DimWhileEmpty {
 public:
  using CCstHandler_DimWhileEmpty::CCstHandler_DimWhileEmpty;
  std::string GetRequiredEntry() override { return "EMailAddress"; }
};

class CButton_EmailAddressOk : public CCstWrappedControl<CButton, CCstHandler_EmailAddressOk> {
 public:
  using CCstWrappedControl::CCstWrappedControl;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Digits only, at most the maximum; an empty box stores 0 and 0 shows as an
// empty box.
class CEditBox_MailBoxNumber : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;

  void SetText(const std::u16string& text) override;
  bool FilterInput(std::u16string& text) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
