// The dialogs in which a user says whom a job belongs to and how it is
// charged or held: accounting ("DLG_D001_Accounting"), secure and sample
// print ("DLG_D002_SecurePrint", "DLG_D003_SamplePrint"), the print-time
// user details ("DLG_D030_EnterUserDetails"), and the Configuration page,
// which resets the remembered user details when the administrator changes
// whether they are shown again.
#pragma once

#include <string>

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDataMgr;

// The user-details entries typed again for each job: never shown from the
// last one, and forgotten once their job is over.
inline constexpr const char* kPopupPasswordFeatures[] = {"JobOwnerNamePassword_Popup", "BillingIDPassword_Popup"};

// Every entry of the dialog whose feature has exactly one "DefaultOption"
// gets that option.
void ResetDialogEntriesToDefaults(CDataMgr& dataMgr, const std::string& dialog);

class CDlgAccounting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  // The job owner's name first, then every control, then the billing-ID
  // password's length; the first that fails keeps the dialog open.
  void OnOK() override;
};

// Secure and sample print differ only in the job type their messages name.
class CDlgHeldJob : public CDspDlg {
 public:
  CDlgHeldJob(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name, std::string jobType);

  LRESULT OnInitDialog(CMsgInfo& message) override;
  // An empty user id is refused only where the job's language needs one.
  void OnOK() override;
  void OnCancel() override;

 private:
  std::string m_jobType;
  std::u16string m_userIdAtOpen;
};

class CDlgSecurePrint : public CDlgHeldJob {
 public:
  CDlgSecurePrint(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
      : CDlgHeldJob(info, dataMgr, editable, std::move(name), "SecurePrint") {}
};

class CDlgSamplePrint : public CDlgHeldJob {
 public:
  CDlgSamplePrint(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
      : CDlgHeldJob(info, dataMgr, editable, std::move(name), "SamplePrint") {}
};

class CDlgEnterUserDetails : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  // Starts from the defaults when the account mode shows no previous
  // entries, and picks the entry the accounting asks for.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;
};

class CTabConfiguration : public CDspTab {
 public:
  using CDspTab::CDspTab;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  LRESULT OnApply(CMsgInfo& message) override;

 private:
  std::string m_displayPreviousAdmin;
  std::string m_displayPreviousUser;
};

void RegisterJobOwnerDialogs();

}  // namespace Qvpf
