// The check that a job type has every value it needs before a page may be
// left.
#include "ui/host/job_type_check.h"

#include "framework/constraints/cst_message_kinds.h"
#include "framework/description/pre_config_info.h"
#include "framework/model/customize_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace Qvpf {
namespace {

// Finds the first value the current job type lacks, explains it with a message and opens the
// dialog where it can be filled. CheckJobTypeSettings reads the job type once and takes its
// branch; the lambdas there pair a failure with a dialog and a focus control and hand both to
// OpenJobTypeDialog. That function picks between two dialog commands, asking HeldJobTypeIsFixed
// about the two held-job dialogs. The settings are read afresh from the data manager at each call.
constexpr UINT kRetrieveDocTypeLabel = 12300;

// Whether the held-job dialogs run with the job-type command: under "MRQ"
// when the job type is held fixed by a customized or pre-configured default.
bool HeldJobTypeIsFixed(CDataMgr& dataMgr) {
  // The same answer serves both dialogs: a fixed default of either job type counts, whichever
  // dialog is opening. Customized defaults are asked first, pre-configured ones only when neither
  // matched.
  if (!IsFeatureValue(dataMgr, "PDLKind", "MRQ")) return false;
  CCustomizeInfo customize(dataMgr.GetDeviceModelMgr());
  const CPreConfigInfo preConfig(dataMgr.GetPrinter(), nullptr);
  for (const char* jobType : {"SamplePrint", "SecurePrint"})
    if (customize.IsCurrentDefaultOption("JobType", jobType)) return true;
  for (const char* jobType : {"SamplePrint", "SecurePrint"})
    if (IsPreConfigDefaultInEffect(preConfig, "JobType", jobType, &dataMgr)) return true;
  return false;
}

// Where a missing value is filled: its job type's dialog and the field.
struct MissingValue {
  const char* dialog;
  const char* focus;
};

}  // namespace

int CheckPasscodeMinDigits(IDataMgr& dataMgr) {
  // Comparing with each number's text makes the match exact: "4" gives 4, while "04", "13" and an
  // empty text fall through to 0, which demands no passcode length at all.
  const std::string text = ReadOptionText(dataMgr, "MinDigitPasscode");
  for (int digits = 0; digits <= 12; ++digits)
    if (text == std::to_string(digits)) return digits;
  return 0;
}

bool CheckJobTypeSettings(CDataMgr& dataMgr, CSystemUIInfo* info, HWND* owner) {
  std::u16string module;
  dataMgr.GetDefaultResourceDllName("String", module);
  const HWND window = owner == nullptr ? nullptr : *owner;
  const std::string jobType = ReadOptionText(dataMgr, "JobType");
  // The result is false even when the user fills the value in the dialog: the page stays until a
  // later check passes.
  const auto missing = [&](const MissingValue& where) {
    OpenJobTypeDialog(dataMgr, info, owner, where.dialog, where.focus);
    return false;
  };
  const auto missingUserId = [&](const MissingValue& where) {
    CCstMessage_07_forNullUserID(&dataMgr, module, window).ShowWithValues("JobType", jobType);
    return missing(where);
  };

  if (jobType == "SaveToMailBox") {
    int number = 0;
    if (dataMgr.GetCurrentOptionInt("MailboxNumber", number) != S_OK) return false;
    if (number == 0) {
      CCstMessage_42_forNullMailboxNumber(&dataMgr, module, window).ShowWithValues("JobType", jobType);
      return missing({"DLG_D005_SaveToMailbox", "EDT_D005_MailboxNumber"});
    }
    // The name counts only for a manual retrieval, and only after the number is set; with both
    // missing the user is led to the number first.
    if (ReadOptionText(dataMgr, "RetrieveDocType") == "Manual" && ReadOptionText(dataMgr, "RetrieveDocName").empty()) {
      CCstMessage_42_forNullDocName(&dataMgr, module, window).ShowWithValues(kRetrieveDocTypeLabel, "RetrieveDocType");
      return missing({"DLG_D005_SaveToMailbox", "EDT_D005_RetrieveDocName"});
    }
    return true;
  }
  const bool noUserId = ReadOptionText(dataMgr, "SecurePrintUserID").empty();
  if (jobType == "SamplePrint" && noUserId)
    return missingUserId({"DLG_D003_SamplePrint", "EDT_D003_SecurePrintUserID"});
  if (jobType == "SecurePrint") {
    if (noUserId) return missingUserId({"DLG_D002_SecurePrint", "EDT_D002_SecurePrintUserID"});
    const int minimum = CheckPasscodeMinDigits(dataMgr);
    // With a minimum of 4 a three-character passcode is refused; with 0 even an empty one passes.
    if (static_cast<int>(ReadOptionText(dataMgr, "SecurePrintPasscode").size()) < minimum) {
      CCstMessage_55(&dataMgr, module, window).ShowWithValues("SecurePrintPasscode", minimum);
      return missing({"DLG_D002_SecurePrint", "EDT_D002_SecurePrintPasscode"});
    }
    return true;
  }
  if (jobType == "Form" && ReadOptionText(dataMgr, "FormName").empty()) {
    CCstMessage_41(&dataMgr, module, window, "FormName").Show();
    return missing({"DLG_D047_CreateBackgroundForm", "EDT_D047_FormName"});
  }
  return true;
}

void OpenJobTypeDialog(CDataMgr& dataMgr, CSystemUIInfo* info, HWND* owner, const std::string& dialog,
                       const std::string& focusControl) {
  const std::unique_ptr<CDspDlg> made =
      CDspCreator().CreateOwnedDialog(info, &dataMgr, dialog, owner == nullptr ? nullptr : *owner);
  // The dialog object stays owned by this function until Execute returns; the commands get only
  // the raw pointer.
  CDspDlg* window = made.get();
  if (window == nullptr) return;
  window->SetFocusControlName(focusControl);
  const bool heldJobDialog = dialog == "DLG_D002_SecurePrint" || dialog == "DLG_D003_SamplePrint";
  if (heldJobDialog && HeldJobTypeIsFixed(dataMgr))
    CUICmd_OpenDlg_JobType(window, &dataMgr, dialog).Execute();
  else
    CUICmd_OpenDlg(window, &dataMgr).Execute();
}

}  // namespace Qvpf
