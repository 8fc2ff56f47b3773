// The accounting, secure and sample print, user-details dialogs and the
// Configuration page: their OK rules and the settings each resets.
#include "ui/dialogs/job_owner_dialogs.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/base/settings_kind.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/model/customize_info.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/job_type_check.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// Guards the closing of the job owner dialogs and keeps their settings consistent. The OnOK
// handlers run Validate and their own checks, and call EndDialog only when these pass; otherwise a
// message is shown or the dialog simply stays open. The user-details popup prepares its settings
// before the base class initializes it, and the Configuration page resets and stores the same
// popup's entries when its display options change. RegisterJobOwnerDialogs ties the layout names
// to the classes.
constexpr char kEnterUserDetails[] = "DLG_D030_EnterUserDetails";
constexpr size_t kEntryLimit = 255;

// The read flag tells a setting that could not be read from one that is empty, since both come
// back as an empty string.
std::string ReadOption(CDataMgr& data, const std::string& feature, bool& read) {
  std::string value;
  read = data.GetCurrentOptionA(feature, value) == S_OK;
  return read ? value : std::string();
}

std::string ReadOption(CDataMgr& data, const std::string& feature) {
  bool read = false;
  return ReadOption(data, feature, read);
}

// An AccountMode that cannot be read counts as not administrator.
bool IsAdministratorMode(CDataMgr& data) { return ReadOption(data, "AccountMode") == "Administrator"; }

// The named control's enabled window in the dialog; null when the layout
// or the dialog has none, or it is disabled.
HWND EnabledItem(CDspBasic& dialog, const std::string& name) {
  std::u16string module;
  UINT id = 0;
  try {
    if (!dialog.GetDataMgr()->GetResource(name, "Resource", module, id)) return nullptr;
  } catch (const std::invalid_argument&) {
    // A name the data manager rejects by throwing is treated like a control the layout lacks.
    return nullptr;
  }
  HWND item = GetDlgItem(dialog.GetHwnd(), static_cast<int>(id));
  // A disabled box is reported as absent, so the OK rules skip it: the user could not correct an
  // entry there.
  return item != nullptr && IsWindowEnabled(item) ? item : nullptr;
}

std::u16string ItemText(HWND item) {
  // Room for 255 characters and the terminator; GetWindowTextW cuts longer text, and the resize
  // then drops the unused end.
  std::u16string text(kEntryLimit + 1, u'\0');
  const int length = GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(length, 0)));
  return text;
}

// A billing-ID password shorter than the device's minimum names the
// setting it would go into and keeps the dialog open.
bool IsBillingPasswordLongEnough(CDspBasic& dialog, const std::string& box, const std::string& setting) {
  HWND item = EnabledItem(dialog, box);
  // With no enabled box there is nothing to check, and OK may go on.
  if (item == nullptr) return true;
  CDataMgr& data = *dialog.GetDataMgr();
  const int minimum = CheckPasscodeMinDigits(data);
  // With a minimum of 4, "1234" passes and "123" brings the message. An empty entry has length 0
  // and passes only when the minimum is not above 0.
  if (static_cast<int>(ItemText(item).size()) >= minimum) return true;
  CCstMessage_55(&data, StringModuleOf(data), dialog.GetHwnd()).ShowWithValues(setting, minimum);
  SetFocus(item);
  return false;
}

}  // namespace

// Walks the dialog's layout entries and puts the feature behind each back to its default. A dialog
// whose layout cannot be listed is left as it is.
void ResetDialogEntriesToDefaults(CDataMgr& dataMgr, const std::string& dialog) {
  LayoutNames entries;
  try {
    if (!dataMgr.EnumLayout(dialog, entries, true)) return;
  } catch (const std::invalid_argument&) {
    return;
  }
  for (const std::string& entry : entries) {
    std::string feature;
    std::vector<std::string> defaults;
    if (!dataMgr.GetFeature(entry, feature) || feature.empty()) continue;
    // Only a feature with exactly one default is reset; with none or several there is no single
    // value to choose, and the current one stays.
    if (dataMgr.GetTextEntryAttributes(feature, "DefaultOption", defaults) != S_OK || defaults.size() != 1) continue;
    dataMgr.SetCurrentOptionA(feature, defaults.front());
  }
}

// ---------------------------------------------------------- accounting

void CDlgAccounting::OnOK() {
  CDataMgr& data = *GetDataMgr();
  // The owner name is checked ahead of Validate, and only when its box is enabled; the focus
  // returns to the box so that the user can type at once.
  if (HWND owner = EnabledItem(*this, "EDT_D001_JobOwnerName"); owner != nullptr && ItemText(owner).empty()) {
    CCstMessage_75(&data, StringModuleOf(data), GetHwnd()).Show();
    SetFocus(owner);
    return;
  }
  if (!Validate()) return;
  // The same minimum the password box itself checks: "MinDigitPasscode"
  // read as a number would let a 13 through that the box reads as none.
  const char* setting = IsAdministratorMode(data) ? "BillingIDPassword_Admin" : "BillingIDPassword_User";
  if (!IsBillingPasswordLongEnough(*this, "EDT_D001_BillingIDPassword", setting)) return;
  EndDialog(GetHwnd(), IDOK);
}

// ---------------------------------------------------------- held jobs

CDlgHeldJob::CDlgHeldJob(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name, std::string jobType)
    : CDspDlg(info, dataMgr, editable, std::move(name)), m_jobType(std::move(jobType)) {}

LRESULT CDlgHeldJob::OnInitDialog(CMsgInfo& message) {
  // Kept as it was before any editing, because OnCancel decides by the user ID the dialog opened
  // with.
  if (GetDataMgr()->GetCurrentOptionW("SecurePrintUserID", m_userIdAtOpen) != S_OK) return 0;
  return CDspDlg::OnInitDialog(message);
}

void CDlgHeldJob::OnOK() {
  if (!Validate()) return;
  CDataMgr& data = *GetDataMgr();
  std::u16string userId;
  data.GetCurrentOptionW("SecurePrintUserID", userId);
  // Only the MRQ language insists on a user ID. With an empty one there, the dialog stays open and
  // the message names the job type.
  if (!userId.empty() || ReadOption(data, "PDLKind") != "MRQ") {
    EndDialog(GetHwnd(), IDOK);
    return;
  }
  CCstMessage_07_forNullUserID(&data, StringModuleOf(data), GetHwnd()).ShowWithValues("JobType", m_jobType);
}

void CDlgHeldJob::OnCancel() {
  CDataMgr& data = *GetDataMgr();
  // Cancelling without a user ID from the start, under MRQ, would leave a held job type with no
  // owner, so a message listing JobType as NormalPrint is shown. A locked JobType gets no such
  // message. The base class cancels in each case.
  if (m_userIdAtOpen.empty() && ReadOption(data, "PDLKind") == "MRQ" &&
      !CCustomizeInfo(data.GetDeviceModelMgr()).IsLocked("JobType")) {
    CCstMessage_16 changed(&data, StringModuleOf(data), GetHwnd());
    changed.List().push_back(CstFeatureOption{"JobType", "NormalPrint"});
    changed.Show();
  }
  CDspDlg::OnCancel();
}

// ---------------------------------------------------------- user details

LRESULT CDlgEnterUserDetails::OnInitDialog(CMsgInfo& message) {
  CDataMgr& data = *GetDataMgr();
  bool read = false;
  const std::string mode = ReadOption(data, "AccountMode", read);
  // Only the exact value "False" in the option for the current mode brings the defaults back; if
  // AccountMode cannot be read, the previous entries stay.
  if (read && ReadOption(data, mode == "Administrator" ? "DisplayPreviousAccountSettings_Admin"
                                                       : "DisplayPreviousAccountSettings_User") == "False")
    ResetDialogEntriesToDefaults(data, GetName());
  // Whatever the last job left, a password is typed again for each job.
  for (const char* password : kPopupPasswordFeatures) data.SetCurrentOptionW(password, u"");
  // AccountSpecify follows from the selection: "UserID_AccountID" gives "JobOwner", "BillingID"
  // gives "BillingID", and "UseAll" gives "BillingID" only when SelectAccountingID is "None".
  // Otherwise it is left alone. This comes after the reset above, which could otherwise overwrite
  // the choice with a default.
  bool readSelection = false;
  const std::string selection = ReadOption(data, "AccountIDSelection", readSelection);
  if (readSelection && selection == "UserID_AccountID") data.SetCurrentOptionA("AccountSpecify", "JobOwner");
  if (readSelection && selection == "BillingID") data.SetCurrentOptionA("AccountSpecify", "BillingID");
  bool readAccountingId = false;
  const std::string accountingId = ReadOption(data, "SelectAccountingID", readAccountingId);
  if (readSelection && readAccountingId && selection == "UseAll" && accountingId == "None")
    data.SetCurrentOptionA("AccountSpecify", "BillingID");
  // Called last, so that the base class starts from the settings already adjusted.
  return CDspDlg::OnInitDialog(message);
}

void CDlgEnterUserDetails::OnOK() {
  if (!Validate()) return;
  // Runs after Validate, so the length message comes up only for entries that have passed the
  // general check.
  if (!IsBillingPasswordLongEnough(*this, "EDT_D030_BillingIDPassword_Popup", "BillingIDPassword_Popup")) return;
  EndDialog(GetHwnd(), IDOK);
}

// ---------------------------------------------------------- configuration

LRESULT CTabConfiguration::OnInitDialog(CMsgInfo& message) {
  // Both values are remembered as the baseline that OnApply compares with.
  m_displayPreviousAdmin = ReadOption(*GetDataMgr(), "DisplayPreviousAccountSettings_Admin");
  m_displayPreviousUser = ReadOption(*GetDataMgr(), "DisplayPreviousAccountSettings_User");
  return CDspTab::OnInitDialog(message);
}

LRESULT CTabConfiguration::OnApply(CMsgInfo& message) {
  CDataMgr& data = *GetDataMgr();
  const std::string admin = ReadOption(data, "DisplayPreviousAccountSettings_Admin");
  const std::string user = ReadOption(data, "DisplayPreviousAccountSettings_User");
  // A change to either option is enough, whichever account mode is in use.
  if (admin != m_displayPreviousAdmin || user != m_displayPreviousUser) {
    ResetDialogEntriesToDefaults(data, kEnterUserDetails);
    // The popup's settings are stored here under their own kind, apart from the page's own apply
    // below. The printer comes from the UI information when there is one, else from the data
    // manager.
    data.StoreSettings(GetUIInfo() != nullptr ? GetUIInfo()->GetPrinter() : data.GetPrinter(), SettingsKind::kJobPopup);
    // The baseline moves on, so a second Apply without a further change does not reset the popup's
    // entries again.
    m_displayPreviousAdmin = admin;
    m_displayPreviousUser = user;
  }
  return CDspTab::OnApply(message);
}

void RegisterJobOwnerDialogs() {
  CDspCreator::RegisterDialog("DLG_D001_Accounting", &CDspCreator::Make<CDspBasic, CDlgAccounting>);
  CDspCreator::RegisterDialog("DLG_D002_SecurePrint", &CDspCreator::Make<CDspBasic, CDlgSecurePrint>);
  CDspCreator::RegisterDialog("DLG_D003_SamplePrint", &CDspCreator::Make<CDspBasic, CDlgSamplePrint>);
  // Uses the same constant as the reset in OnApply, so the layout name registered and the one
  // reset cannot drift apart.
  CDspCreator::RegisterDialog(kEnterUserDetails, &CDspCreator::Make<CDspBasic, CDlgEnterUserDetails>);
  CDspCreator::RegisterTab("TAB_T001_Configuration", &CDspCreator::Make<CDspBase, CTabConfiguration>);
}

}  // namespace Qvpf
