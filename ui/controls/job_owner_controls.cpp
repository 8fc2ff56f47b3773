// The job-owner, billing-ID, held-job and accounting boxes: their checks of
// length, characters and minimum digits, and what each clears or enables.
#include "ui/controls/job_owner_controls.h"

#include <stdexcept>
#include <vector>

#include "framework/base/text_cleanup.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/jobcontrol/device_code_page.h"
#include "framework/model/com_class_available.h"
#include "framework/model/display_text.h"
#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/job_type_check.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

constexpr char16_t kMaskChar = u'*';
// These are control names, not item ids: NamedItem looks up the id in the layout, so a dialog that
// lacks the control simply yields null.
constexpr char kPasscodeBox[] = "EDT_D002_SecurePrintPasscode";
constexpr char kEnterUserDetailsOk[] = "BTN_D030_OK";
constexpr char kLoginNameSetting[] = "JobOwnerName_LoginName";
constexpr UINT kNoLoginNameString = 13076;

// The dialog item that the layout gives the control name's attribute
// ("Resource" for the control, "Title" for its caption); null when none.
HWND NamedItem(const CCtrlBase& control, const std::string& name, const char* attribute) {
  std::u16string module;
  UINT id = 0;
  try {
    // A name the layout cannot resolve may come back as false or as an exception. Both end as
    // null, so callers need only test the window.
    if (!control.GetDataMgr()->GetResource(name, attribute, module, id)) return nullptr;
  } catch (const std::invalid_argument&) {
    return nullptr;
  }
  return GetDlgItem(control.GetDlgHwnd(), static_cast<int>(id));
}

// `read` tells a setting that could not be read from one that is stored empty; the text returned
// is empty in both cases.
std::string OptionOf(CDataMgr& data, const std::string& feature, bool& read) {
  std::string value;
  read = data.GetCurrentOptionA(feature, value) == S_OK;
  return read ? value : std::string();
}

// For callers that compare the value with a keyword: an unreadable setting is empty here and so
// matches none.
std::string OptionOf(CDataMgr& data, const std::string& feature) {
  bool read = false;
  return OptionOf(data, feature, read);
}

// The account mode's variant of a switch: "_Admin" in the administrator's
// mode, "_User" in any other; false when the mode cannot be read.
bool ReadModeSwitch(CDataMgr& data, const std::string& stem, std::string& value) {
  bool read = false;
  const std::string mode = OptionOf(data, "AccountMode", read);
  if (!read) return false;
  // In the administrator's mode the stem "HideAccountID" becomes "HideAccountID_Admin". The result
  // is false as well when the variant itself cannot be read, and `value` is then empty.
  value = OptionOf(data, stem + (mode == "Administrator" ? "_Admin" : "_User"), read);
  return read;
}

// Sets the mask but does not take it off again. Callers run it before the stored text is put into
// the box, so that a hidden entry does not show in clear first.
void MaskWhenHidden(const CEditBox& box, const char* stem) {
  std::string hide;
  if (box.GetHwnd() != nullptr && ReadModeSwitch(*box.GetDataMgr(), stem, hide) && hide == "True")
    SendMessageW(box.GetHwnd(), EM_SETPASSWORDCHAR, kMaskChar, 0);
}

void EnableOk(const CCtrlBase& control, bool enable) {
  if (HWND ok = NamedItem(control, kEnterUserDetailsOk, "Resource")) EnableWindow(ok, enable ? TRUE : FALSE);
}

// The entry OK of the user-details dialog needs before it may be pressed;
// empty when none is needed.
std::string RequiredEntry(CDataMgr& data) {
  bool read = false;
  const std::string specify = OptionOf(data, "AccountSpecify", read);
  if (!read) return {};
  if (specify == "BillingID") return "BillingID_Popup";
  if (specify != "JobOwner") return {};
  // The job owner's name is needed only when SelectAccountingID is readable and is neither
  // "AccountID" nor "None". Billing by ID, handled above, needs its entry without this further
  // condition. An unreadable setting asks for nothing, so it cannot lock the OK button.
  const std::string accountingId = OptionOf(data, "SelectAccountingID", read);
  if (!read || accountingId == "AccountID" || accountingId == "None") return {};
  return "JobOwnerName_Popup";
}

// The Windows user name as the box bound to the login name shows it: cut to
// the setting's limit in bytes of the system code page, a double-byte
// character kept whole; the model's placeholder when there is no name.
std::u16string LoginNameWithin(CDataMgr& data, int maxBytes) {
  std::u16string name;
  // The placeholder is returned as it stands, without the cut below; if the model has no such
  // string, the name is empty.
  if (!GetCurrentUserName(name)) {
    if (!data.GetModelResourceString(kNoLoginNameString, name)) name.clear();
    return name;
  }
  // A limit of 0 means no cut. With a limit of 5 bytes, three characters of two bytes each are cut
  // to two (4 bytes), since half a character cannot be kept.
  if (maxBytes > 0) TruncateToMultiByteLength(name, CP_ACP, static_cast<unsigned>(maxBytes));
  return name;
}

bool IsAtLeastMinimum(CDataMgr& data, const std::u16string& text) {
  // The length is counted in UTF-16 units. With a minimum of 4, "123" and an empty text both fail;
  // with a minimum of 0 everything passes.
  return static_cast<int>(text.size()) >= CheckPasscodeMinDigits(data);
}

// A box whose display state or window takes no entry is not checked.
bool TakesEntry(const CEditBox& box) {
  const CDspInfo* info = box.GetDspInfo();
  return info != nullptr && info->GetState() == kDspStateNormal && IsWindowEnabled(box.GetHwnd());
}

// A box that means nothing without its companion's entry: disabled, with
// its caption, while the companion box is empty.
void DisableWithoutCompanion(const CCtrlBase& box, const std::string& companion) {
  HWND other = NamedItem(box, companion, "Resource");
  // This only ever disables. Enabling again is the work of the companion box, which calls
  // EnableItemWithTitle when its text changes or is refreshed. Where the dialog has no companion
  // box, the state is left alone.
  if (other != nullptr && GetWindowTextLengthW(other) == 0) EnableItemWithTitle(box, box.GetName(), false);
}

// The billing id box whose entry a billing-ID password box belongs to.
std::string BillingIdBoxOf(const std::string& passwordBox) {
  // One password class serves two dialogs, so the pair is told by the control's own name; any name
  // but the popup's belongs to the box EDT_D001_BillingID.
  return passwordBox == "EDT_D030_BillingIDPassword_Popup" ? "EDT_D030_BillingID_Popup" : "EDT_D001_BillingID";
}

}  // namespace

void EnableItemWithTitle(const CCtrlBase& control, const std::string& name, bool enable) {
  HWND item = NamedItem(control, name, "Resource");
  HWND title = NamedItem(control, name, "Title");
  // Both windows must exist, otherwise neither is touched: a control without a caption in the
  // layout keeps the state it has.
  if (item == nullptr || title == nullptr) return;
  EnableWindow(item, enable ? TRUE : FALSE);
  EnableWindow(title, enable ? TRUE : FALSE);
}

// -------------------------------------------------- held job's user id

std::unique_ptr<CCtrlBase> CEditBox_SecurePrintUserID::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_SecurePrintUserID>(args);
}

bool CEditBox_SecurePrintUserID::IsValueInRange(const std::u16string& text) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr || !IsTextAcceptable(text) || IsBlankText(text)) return false;
  std::u16string cut = text;
  const UINT codePage = GetDescriptionCodePage(GetDataMgr()->GetDeviceModelMgr());
  // The cut is made on a copy and only tells whether the text fits; the entry itself is not
  // shortened. The maximum is in bytes of the device's code page, the minimum below in UTF-16
  // units: with a maximum of 8, five characters of two bytes each make 10 bytes and are refused. A
  // maximum of 0 sets no limit.
  if (info->GetMaxLength() > 0 && TruncateToMultiByteLength(cut, codePage, static_cast<unsigned>(info->GetMaxLength())))
    return false;
  return text.empty() || static_cast<int>(text.size()) >= info->GetMinLength();
}

LRESULT CEditBox_SecurePrintUserID::OnChange(CMsgInfo* message) {
  const LRESULT result = CEditBoxMBCS_UserID::OnChange(message);
  // Read after the base class has handled the change, so the passcode box follows the text that is
  // left in this box.
  const bool hasUserId = !GetText().empty();
  if (!hasUserId) {
    // A passcode without its user id is no use to anyone: it goes at once,
    // from the setting and from its box.
    GetDataMgr()->SetCurrentOptionW("SecurePrintPasscode", u"");
    if (HWND passcode = NamedItem(*this, kPasscodeBox, "Resource")) SetWindowTextW(passcode, u"");
  }
  EnableItemWithTitle(*this, kPasscodeBox, hasUserId);
  return result;
}

void CEditBox_SecurePrintUserID::RefreshFromSetting(CMsgInfo* message) {
  CEditBoxMBCS_UserID::RefreshFromSetting(message);
  // The same link as in OnChange, for text that comes from the setting and not from the keyboard.
  // Here the passcode is not cleared, only its box enabled or disabled.
  EnableItemWithTitle(*this, kPasscodeBox, !GetText().empty());
}

// -------------------------------------------------- held job's passcode

bool CEditBox_SecurePrintPasscode::Validate() {
  if (!TakesEntry(*this)) return true;
  // Only a text that is otherwise acceptable is tested for the minimum here; wrong characters are
  // left to the base class. ShowInputWarning picks its message from the text still in the box, so
  // the last stored text is put back only after the warning.
  if (IsValueInRange(GetText()) && !IsAtLeastMinimum(*GetDataMgr(), GetText())) {
    WarnWhileValidating();
    KeepFocus();
    SetText(LastStoredText());
    return false;
  }
  return CEditBox_Secret::Validate();
}

void CEditBox_SecurePrintPasscode::RefreshState() {
  CEditBox_Secret::RefreshState();
  // Must follow the base class's refresh, which sets the box's state from the setting and could
  // otherwise leave it enabled beside an empty user ID.
  DisableWithoutCompanion(*this, "EDT_D002_SecurePrintUserID");
}

void CEditBox_SecurePrintPasscode::ShowInputWarning() {
  // A character the device cannot take is the family's message; a passcode
  // too short names the minimum.
  if (!IsValueInRange(GetText())) {
    CEditBox_Secret::ShowInputWarning();
    return;
  }
  CCstMessage_55(GetDataMgr(), StringModule(), GetDlgHwnd())
      .ShowWithValues(GetKeyword(), CheckPasscodeMinDigits(*GetDataMgr()));
}

// -------------------------------------------------- job owner and billing

bool CEditBox_JobOwnerName::IsValueInRange(const std::u16string& text) {
  // Only the characters and blankness are judged here; length is not.
  return IsTextAcceptable(text) && !IsBlankText(text);
}

std::unique_ptr<CCtrlBase> CEditBox_JobOwnerName_Init::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_JobOwnerName_Init>(args);
}

// The keyword the box is bound to decides its nature. Bound to the login name setting, it shows
// the Windows user name, is read-only and passes validation unchecked; bound to any other setting,
// it is an ordinary entry.
bool CEditBox_JobOwnerName_Init::ShowsLoginName() const { return GetKeyword() == kLoginNameSetting; }

void CEditBox_JobOwnerName_Init::UpdateDisplay(BYTE flags, bool valueChanged) {
  CEditBox_JobOwnerName::UpdateDisplay(flags, valueChanged);
  const CDspInfo* info = GetDspInfo();
  // Fetched on every display update, since the feature the box is bound to, and with it the length
  // limit, may have changed. Without a display info the limit is 0 and the name stays whole.
  m_loginName = LoginNameWithin(*GetDataMgr(), info != nullptr ? info->GetMaxLength() : 0);
  RememberStoredText();
}

LRESULT CEditBox_JobOwnerName_Init::Refresh(CMsgInfo* message) {
  const LRESULT result = CEditBox_JobOwnerName::Refresh(message);
  const bool loginName = ShowsLoginName();
  CDspInfo* info = GetDspInfo();
  if (loginName && info != nullptr) {
    // A box bound at its first Init has had no display update yet.
    if (m_loginName.empty()) m_loginName = LoginNameWithin(*GetDataMgr(), info->GetMaxLength());
    // The name goes into both the display info and the box, after the base class's refresh, so
    // that it replaces whatever stored text the refresh showed.
    info->SetText(m_loginName);
    SetText(m_loginName);
  }
  // Sent in both directions on every refresh, so a box that moves from the login name to an
  // entered one can be typed in again.
  SendMessageW(GetHwnd(), EM_SETREADONLY, loginName ? TRUE : FALSE, 0);
  return result;
}

bool CEditBox_JobOwnerName_Init::Validate() {
  // The login name is the system's, not an entry to check.
  return ShowsLoginName() || CEditBox_JobOwnerName::Validate();
}

std::unique_ptr<CCtrlBase> CEditBox_JobOwnerName_Popup::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_JobOwnerName_Popup>(args);
}

void CEditBox_JobOwnerName_Popup::RefreshFromSetting(CMsgInfo* message) {
  // The mask comes before the base class fills in the text, so a hidden name is already masked
  // when it appears.
  MaskWhenHidden(*this, "HideJobOwnerName");
  CEditBox_JobOwnerName::RefreshFromSetting(message);
}

LRESULT CEditBox_JobOwnerName_Popup::OnChange(CMsgInfo* message) {
  const LRESULT result = CEditBox_JobOwnerName::OnChange(message);
  CDataMgr& data = *GetDataMgr();
  // The OK button belongs to this box only while the account is specified by job owner; under
  // "BillingID" the billing box decides it.
  if (OptionOf(data, "AccountSpecify") != "JobOwner") return result;
  // OK stays enabled with an empty box when no name is required, as with SelectAccountingID set to
  // "None". Otherwise it follows the text at each keystroke.
  EnableOk(*this, RequiredEntry(data).empty() || !GetText().empty());
  return result;
}

std::unique_ptr<CCtrlBase> CEditBox_AccountID_Popup::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_AccountID_Popup>(args);
}

void CEditBox_AccountID_Popup::RefreshFromSetting(CMsgInfo* message) {
  // The account ID has a hide switch of its own, apart from the one for the job owner's name.
  MaskWhenHidden(*this, "HideAccountID");
  CEditBoxSBCS::RefreshFromSetting(message);
}

std::unique_ptr<CCtrlBase> CEditBox_BillingID::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_BillingID>(args);
}

bool CEditBox_BillingID::IsValueInRange(const std::u16string& text) {
  return IsTextAcceptable(text) && !IsBlankText(text);
}

LRESULT CEditBox_BillingID::OnChange(CMsgInfo* message) {
  const LRESULT result = CEditBoxMBCS_UserID::OnChange(message);
  // A password without its ID has no meaning, so its box is usable only while this one holds text.
  // Unlike the held job's passcode, the password is not emptied here when the ID goes.
  EnableItemWithTitle(*this, GetPasswordBoxName(), !GetText().empty());
  return result;
}

void CEditBox_BillingID::RefreshFromSetting(CMsgInfo* message) {
  CEditBoxMBCS_UserID::RefreshFromSetting(message);
  // Repeats the link for text loaded from the setting, for which no typing has set the password
  // box's state.
  EnableItemWithTitle(*this, GetPasswordBoxName(), !GetText().empty());
}

std::unique_ptr<CCtrlBase> CEditBox_BillingID_Popup::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_BillingID_Popup>(args);
}

void CEditBox_BillingID_Popup::RefreshFromSetting(CMsgInfo* message) {
  // The billing ID shares the job owner's hide switch: hiding the owner name masks this box too.
  MaskWhenHidden(*this, "HideJobOwnerName");
  CEditBox_BillingID::RefreshFromSetting(message);
}

LRESULT CEditBox_BillingID_Popup::OnChange(CMsgInfo* message) {
  const LRESULT result = CEditBox_BillingID::OnChange(message);
  // The base class has already dealt with the password box. OK is touched only while billing by ID
  // is in force, and then an empty ID always disables it, matching what RequiredEntry asks for.
  if (OptionOf(*GetDataMgr(), "AccountSpecify") == "BillingID") EnableOk(*this, !GetText().empty());
  return result;
}

bool CEditBox_BillingIDPassword::Validate() {
  if (!TakesEntry(*this)) return true;
  // The length is tested first, and only a text long enough reaches the base class's checks. With
  // a minimum of 4, three characters bring the message, keep the focus in the box and restore the
  // last stored text. An empty password fails too unless the minimum is 0.
  if (IsAtLeastMinimum(*GetDataMgr(), GetText())) return CEditBox_Secret::Validate();
  CCstMessage_55(GetDataMgr(), StringModule(), GetDlgHwnd())
      .ShowWithValues(GetKeyword(), CheckPasscodeMinDigits(*GetDataMgr()));
  KeepFocus();
  SetText(LastStoredText());
  return false;
}

void CEditBox_BillingIDPassword::RefreshState() {
  CEditBox_Secret::RefreshState();
  // Runs after the base class's refresh so that an empty billing ID has the last word on the
  // state.
  DisableWithoutCompanion(*this, BillingIdBoxOf(GetName()));
}

bool CEditBox_JobOwnerNamePassword::IsValueInRange(const std::u16string& text) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr || !IsTextAcceptable(text)) return false;
  const auto length = static_cast<int>(text.size());
  if (info->GetMaxLength() > 0 && length > info->GetMaxLength()) return false;
  // An empty password is accepted whatever the minimum, which lets an owner have none. With limits
  // of 4 and 12, an empty text and "1234" pass, while "123" and a text of 13 characters fail.
  // Lengths are in UTF-16 units, and a maximum of 0 sets no upper limit.
  return text.empty() || length >= info->GetMinLength();
}

// -------------------------------------------------- user-details OK

DWORD CCstHandler_DimWhileEmpty::GetFeatureConstraintLevel(const std::string& feature) {
  const DWORD kind = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  const std::string required = GetRequiredEntry();
  if (required.empty()) return kind;
  std::u16string entry;
  // The base class's level stands unless the required entry can be read and is empty; then dimming
  // replaces it, whatever it was. An entry that cannot be read does not dim the button.
  if (m_pDataMgr->GetCurrentOptionW(required, entry) == S_OK && entry.empty()) return kCstDimout;
  return kind;
}

// Uses the same rule as the job owner popup's OnChange. The box switches the window directly while
// the user types, and this handler gives the level when constraints are evaluated, so the two
// agree as long as both go through RequiredEntry.
std::string CCstHandler_EnterUserDetailsOk::GetRequiredEntry() { return RequiredEntry(*GetDataMgr()); }

std::unique_ptr<CCtrlBase> CButton_EnterUserDetailsOk::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_EnterUserDetailsOk>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

// -------------------------------------------------- accounting system

bool CCstHandler_AccountingSystem::CollectConstrainedOptionsFor(DWORD_PTR context1, DWORD_PTR context2,
                                                                const std::string& feature, CCstOptionsInfo& options) {
  if (!CCstHandler_Override::CollectConstrainedOptionsFor(context1, context2, feature, options)) return false;
  // Added on top of the base class's constraints, so the tool's option is hidden even where no
  // other rule restricts it.
  if (!m_bToolAvailable) options.Add("UseTool", kCstHide, "");
  return true;
}

std::unique_ptr<CCtrlBase> CComboBox_AccountingSystem::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_AccountingSystem>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_AccountingSystem::Init(CToolTip* toolTip) {
  // A control that already has its display info is not set up again, which keeps the handler that
  // the info points to.
  if (HasDspInfo()) return true;
  CDataMgr& data = *GetDataMgr();
  // Only this driver edition runs the accounting tool, and only where the
  // tool is installed.
  const bool toolAvailable = OptionOf(data, "pfsst_FeatureSet") == "QV" && IsComClassAvailable();
  // A stored "UseTool" is replaced before the display info is made; otherwise the current value
  // would be an option that the handler hides.
  if (!toolAvailable && OptionOf(data, "AccountingSystem") == "UseTool")
    data.SetCurrentOptionA("AccountingSystem", "None");
  return InitWith(
      [&] {
        // The handler is held by the control because the display info gets only a plain pointer to
        // it. It must be made first and must live as long as the info uses it.
        m_pCstHandler = std::make_unique<CCstHandler_AccountingSystem>(data.GetCstHandler(), toolAvailable);
        std::string keyword;
        // If the layout names no feature, the keyword is made empty, so no partly filled text is
        // passed on.
        if (!data.GetFeature(GetName(), keyword)) keyword.clear();
        return CreateDspInfo(&data, keyword, m_pCstHandler.get());
      },
      toolTip);
}

// -------------------------------------------------- owner name source

bool CCstHandler_SpecifyJobOwnerName_ComboBox::CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2,
                                                                  const std::string& feature, const std::string& value,
                                                                  CWhyCstInfo& why) {
  // The level is changed only when the base class has reported a constraint; a false from it is
  // passed on with `why` as it left it.
  if (!CCstHandler_Override::CheckChangeDefault(context1, context2, feature, value, why)) return false;
  // Silently, so that the resolution below clears the password unasked.
  why.SetLevel(kCstSilentChange);
  return true;
}

bool CCstHandler_SpecifyJobOwnerName_ComboBox::ResolveChange(DWORD_PTR context1, DWORD_PTR context2,
                                                             const std::string& feature, const std::string& value,
                                                             CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::ResolveChange(context1, context2, feature, value, solutions)) return false;
  // Only the password of the mode in force is emptied, as one more entry in the base class's
  // solutions; the other mode's password is left alone. A mode that cannot be read counts as the
  // user's.
  const bool admin = OptionOf(*m_pDataMgr, "AccountMode") == "Administrator";
  solutions.SetSolution(admin ? "JobOwnerNamePassword_Admin" : "JobOwnerNamePassword_User", "");
  return true;
}

std::unique_ptr<CCtrlBase> CComboBox_SpecifyJobOwnerName::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_SpecifyJobOwnerName>(args.info, args.dataMgr, args.dialog, args.name);
}

// -------------------------------------------------- accounting defaults

namespace {

// In the order they are reset: the switches take their default, the
// entries are emptied.
constexpr const char* kOwnAccountSwitches[] = {"AccountPopup_User", "DisplayPreviousAccountSettings_User",
                                               "HideJobOwnerName_User", "HideAccountID_User",
                                               "SpecifyJobOwnerName_User"};
constexpr const char* kOwnAccountEntries[] = {"JobOwnerName_User", "JobOwnerNamePassword_User", "AccountID_User",
                                              "BillingID_User", "BillingIDPassword_User"};

}  // namespace

std::unique_ptr<CCtrlBase> CButton_DefaultAccounting::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DefaultAccounting>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

bool CButton_DefaultAccounting::ResetsOwnAccountOnly() {
  const bool mayChange = GetUIInfo() != nullptr && GetUIInfo()->IsEditable();
  // True only when the settings are not editable and the mode is exactly "User". A missing UI info
  // counts as not editable, while an unreadable mode gives false and so leads to the base class's
  // full reset.
  return !mayChange && OptionOf(*GetDataMgr(), "AccountMode") == "User";
}

DWORD CButton_DefaultAccounting::GetExternalDataState(DWORD state) {
  // A user's own account stays the user's to reset.
  return ResetsOwnAccountOnly() ? state : CButton::GetExternalDataState(state);
}

LRESULT CButton_DefaultAccounting::ApplyDefaults() {
  // Whoever may edit the settings gets the base class's reset. The rest of this method touches
  // only "_User" settings, so the administrator's values stay as they are.
  if (!ResetsOwnAccountOnly()) return CButton::ApplyDefaults();
  CDataMgr& data = *GetDataMgr();
  for (const char* feature : kOwnAccountSwitches) {
    std::vector<std::string> defaults;
    if (data.GetTextEntryAttributes(feature, "DefaultOption", defaults) != S_OK || defaults.empty()) continue;
    // Written only when the value differs, which spares a change where the switch already has its
    // default. A switch without a default in its description was passed over above and keeps its
    // value.
    if (OptionOf(data, feature) != defaults.front()) data.SetCurrentOptionA(feature, defaults.front());
  }
  for (const char* feature : kOwnAccountEntries) data.SetCurrentOptionW(feature, u"");
  return 1;
}

}  // namespace Qvpf
