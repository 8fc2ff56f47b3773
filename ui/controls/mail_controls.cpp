// The e-mail confirmation and save-to-mailbox dialogs' boxes and OK button.
#include "ui/controls/mail_controls.h"

#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

std::unique_ptr<CCtrlBase> CEditBox_EmailAddress::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_EmailAddress>(args);
}

LRESULT CEditBox_EmailAddress::OnChange(CMsgInfo* message) {
  const LRESULT result = CEditBoxSBCS::OnChange(message);
  EnableWhileTyped(*this, "BTN_D027_OK");
  return result;
}

bool CEditBox_EmailAddress::ValidateOnApply() {
  // The focus is about to leave the box without its kill-focus check: the
  // address confirmed with Enter is stored here, or refused here.
  if (!CEditBoxSBCS::Validate()) return false;
  if (HWND item = GetDlgItem(GetDlgHwnd(), kEmailConfirmFocusItem)) SetFocus(item);
  return true;
}

bool CEditBox_EmailAddress::IsCancelFocus(HWND focus) {
  if (focus != nullptr && focus == GetDlgItem(GetDlgHwnd(), kEmailConfirmFocusItem)) return true;
  return CEditBoxSBCS::IsCancelFocus(focus);
}

std::unique_ptr<CCtrlBase> CButton_EmailAddressOk::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_EmailAddressOk>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

std::unique_ptr<CCtrlBase> CEditBox_MailBoxNumber::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_MailBoxNumber>(args);
}

void CEditBox_MailBoxNumber::SetText(const std::u16string& text) {
  CEditBox_Value::SetText(text == u"0" ? std::u16string() : text);
}

bool CEditBox_MailBoxNumber::FilterInput(std::u16string& text) {
  if (text.empty()) return false;
  // No sign: a mailbox number is digits alone.
  if (text.find_first_not_of(u"0123456789") != std::u16string::npos) return true;
  const CDspInfo* info = GetDspInfo();
  int number = 0;
  if (info == nullptr || !ParseDecimalText(text, number, 1, 0, {}, true)) return true;
  const int stored = ToStored(number);
  return stored < info->GetMinValue() || stored > info->GetMaxValue();
}

}  // namespace Qvpf
