// The job type a document prints with and the questions asked once per
// document before it prints.
#include "ui/docevent/job_prompts.h"

#include <string.h>

#include <win/objbase.h>

#include <memory>
#include <vector>

#include "framework/base/qv_file.h"
#include "framework/base/settings_kind.h"
#include "framework/base/system_queries.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_message.h"
#include "framework/description/pre_config_info.h"
#include "framework/jobcontrol/dfax_handler_proxy.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/model/com_class_available.h"
#include "framework/model/customize_info.h"
#include "framework/model/paper_info.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/job_info_print.h"
#include "ui/docevent/print_time_data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/job_type_check.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace Qvpf {
namespace {

// Settles the job type first, then asks the questions that depend on it. SetJobTypeInfo resolves
// the type and stores it in the job information. RunJobPrompts later reads it back from that
// field, so the field has to be filled before the prompts run. The prompts go in a fixed order:
// fax destination, held-job credentials, accounting details. A refusal in the first two ends the
// run before accounting is looked at, and a held job turned into a normal print is seen as such by
// the accounting step. Dialogs and messages share one data manager that lives on the stack of
// RunJobPrompts.
constexpr char kEnterUserDetails[] = "DLG_D030_EnterUserDetails";
constexpr char kNormalPrint[] = "NormalPrint";
// The largest one-time fax file: field 22 with its terminator.
constexpr DWORD kOneTimeFaxLimit = 25711;

bool IsInstalled(IDeviceModelMgr& manager, const char* option) { return IsOptionEqual(&manager, option, "True"); }

// A job type the device keeps on one of the options (the second may be
// null) becomes a normal print when neither is installed.
void NeedsOneOf(IDeviceModelMgr& manager, std::string& jobType, std::initializer_list<const char*> jobTypes,
                const char* first, const char* second) {
  // A type that is not in the list passes through unchanged, so each caller touches only its own
  // job types.
  for (const char* kind : jobTypes) {
    if (jobType != kind) continue;
    // The null test comes before the second lookup, so a single-option caller never looks up a
    // null name. With "HardDisk" and "RamDisk", a "SecurePrint" job survives if either one reads
    // "True" and becomes "NormalPrint" if neither does.
    if (!IsInstalled(manager, first) && (second == nullptr || !IsInstalled(manager, second))) jobType = kNormalPrint;
    return;
  }
}

std::u16string StringModule(CDataMgr& dataMgr) {
  std::u16string module;
  dataMgr.GetDefaultResourceDllName("String", module);
  return module;
}

// The fax module asks the print-time UI information for the help file and
// the printer.
class CFaxPromptOwner : public IFaxProxyOwner {
 public:
  explicit CFaxPromptOwner(HANDLE printer) : m_info(printer) {}
  bool GetHelpFile(std::u16string& path) override { return m_info.GetHelpFile(path); }
  HANDLE GetPrinterHandle() override { return m_info.GetPrinter(); }

 private:
  CPrintingUIInfo m_info;
};

// A flat copy of the module's cover-sheet block whose text pointers point
// into the copy.
void KeepFaxData(std::vector<BYTE>& kept, const CFaxInfoHolder& holder) {
  // The raw copy still holds pointers into the holder's block, which the caller drops on return,
  // so each non-null text pointer is moved by its offset. With the block at 0x1000 and the copy at
  // 0x5000, a text at 0x1040 becomes 0x5040. The new pointers stay good only while the vector
  // keeps its buffer: growing it or copying it elsewhere would leave them pointing at the old one.
  const auto* block = reinterpret_cast<const BYTE*>(holder.Get());
  if (block == nullptr) return;
  kept.assign(block, block + holder.Size());
  auto* record = reinterpret_cast<FaxInfoRecord*>(kept.data());
  for (WCHAR*& text : record->texts)
    if (text) text = reinterpret_cast<WCHAR*>(kept.data() + (reinterpret_cast<const BYTE*>(text) - block));
}

// Moves the text up to the first line feed into the field and drops it with
// the line feed; without a line feed the whole text goes to the field and
// stays.
void TakeLine(std::string& text, CJobInfoBlock& jobInfo, int field) {
  const size_t end = text.find('\n');
  jobInfo.SetFieldText(field, text.substr(0, end));
  if (end != std::string::npos) text.erase(0, end + 1);
}

}  // namespace

bool SetJobTypeInfo(CDocEvent& event) {
  std::string jobType;
  // The fallback covers two failures: a type that cannot be resolved, and a resolved type the
  // field does not accept.
  if (!ResolveJobType(event, jobType) || !event.JobInfo().SetFieldText(kJobInfoJobType, jobType))
    event.JobInfo().SetFieldText(kJobInfoJobType, kNormalPrint);
  return true;
}

bool ResolveJobType(CDocEvent& event, std::string& jobType) {
  // Cleared first, so that a flag from an earlier call cannot survive the paths below that do not
  // set it.
  event.SetJobTypeFixed(false);
  // An enforced type wins before the current setting is read, and it skips the storage checks
  // below.
  if (CPreConfigInfo(event.Printer(), nullptr).GetEnforcedOption("JobType", jobType)) {
    event.SetJobTypeFixed(true);
    return true;
  }
  CDeviceModelMgr& manager = event.DeviceModelMgr();
  if (FAILED(manager.GetCurrentOptionA("JobType", jobType))) return false;
  // A locked type is also kept as it stands, without the storage checks, because turning it into a
  // normal print would change a value the user may not change.
  if (CCustomizeInfo(&manager).IsLocked("JobType")) {
    event.SetJobTypeFixed(true);
    return true;
  }
  // The order of these three does not matter: their lists share no job type, and the "NormalPrint"
  // they may produce is in none of them.
  CheckMailboxStorage(event, jobType);
  CheckHeldJobStorage(event, jobType);
  CheckFaxAvailable(event, jobType);
  return true;
}

bool CheckMailboxStorage(CDocEvent& event, std::string& jobType) {
  NeedsOneOf(event.DeviceModelMgr(), jobType, {"SaveToMailBox"}, "HardDisk", nullptr);
  return true;
}

bool CheckHeldJobStorage(CDocEvent& event, std::string& jobType) {
  NeedsOneOf(event.DeviceModelMgr(), jobType, {"DelayedPrint", "SamplePrint", "SecurePrint"}, "HardDisk", "RamDisk");
  return true;
}

bool CheckFaxAvailable(CDocEvent& event, std::string& jobType) {
  NeedsOneOf(event.DeviceModelMgr(), jobType, {"Fax"}, "FaxModule", "FaxKit2");
  return true;
}

bool LoadOneTimeFaxData(CDocEvent& event, CJobInfoBlock& jobInfo) {
  std::u16string path;
  if (FAILED(event.DeviceModelMgr().GetCurrentOptionW("FileNameOneTime", path)) || path.empty()) return false;
  CQvFile file;
  if (!file.Open(path, CQvFile::kModeRead)) return false;
  const DWORD size = file.GetSize();
  // The size is tested before the buffer is allocated. An empty or oversized file supplies
  // nothing, and RunJobPrompts then asks the fax module instead.
  if (size < 1 || size > kOneTimeFaxLimit) return false;
  std::string text(size, '\0');
  if (file.Read(text.data(), size) != size) return false;
  // Closed before the deletion below, since Windows does not delete a file held open without
  // delete sharing.
  file.Close();
  // The file's text ends at its first zero byte, as the field keeps it.
  text.resize(strnlen(text.data(), text.size()));
  if (!jobInfo.SetFieldText(kJobInfoFaxText, text)) return false;
  // Deleted only after the field has taken the text, so a failure in any step above leaves the
  // file on disk.
  DeleteFileW(path.c_str());
  return true;
}

bool PromptFaxDestination(CDocEvent& event, CDataMgr& dataMgr, HWND& owner, CJobInfoBlock& jobInfo, bool& cancelled) {
  IDeviceModelMgr& manager = *dataMgr.GetDeviceModelMgr();
  CFaxPromptOwner info(event.Printer());
  CDFaxHandlerProxy proxy(info, manager);
  const auto context = reinterpret_cast<LONG_PTR>(owner);
  std::string text;
  int answer = 0;
  // With cover-sheet support the module also fills a holder. That holder ends with this block, so
  // an accepted answer is copied into the event object before then.
  if (IsKeywordTrue(manager, "CapSupport_ENABLE_FAX_COVER_SHEET")) {
    CFaxInfoHolder holder;
    answer = proxy.StartDocFaxEx(context, text, holder, cancelled);
    if (answer == 1) KeepFaxData(event.FaxData(), holder);
  } else {
    answer = proxy.StartDocFax(context, text, cancelled);
  }
  // Any answer but 1 counts as no destination. The cancelled flag given to the module lets the
  // caller tell a cancellation from another failure.
  if (answer != 1) return false;
  if (IsKeywordTrue(manager, "CapSupport_JOBSCOPE")) {
    // The two calls must stay in this order, since each one consumes a line. "A\nB\nC" puts "A" in
    // the first field and "B" in the second, and leaves "C" for the fax text below.
    TakeLine(text, jobInfo, kJobInfoFaxLine1);
    TakeLine(text, jobInfo, kJobInfoFaxLine2);
  }
  jobInfo.SetFieldText(kJobInfoFaxText, text);
  return true;
}

bool CheckHeldJobCredentials(CDocEvent& event, CDataMgr& dataMgr, HWND owner) {
  const std::string jobType = event.JobInfo().GetFieldText(kJobInfoJobType);
  // Job types other than these two need no credentials and pass at once. A sample print needs only
  // the user id; a secure print needs the passcode as well.
  if (jobType != "SecurePrint" && jobType != "SamplePrint") return true;
  std::string userId;
  if (FAILED(dataMgr.GetCurrentOptionA("SecurePrintUserID", userId))) return false;
  if (userId.empty()) {
    CCstMessage_107(&dataMgr, StringModule(dataMgr), owner).Show();
    return false;
  }
  if (jobType != "SecurePrint") return true;
  std::string passcode;
  if (FAILED(dataMgr.GetCurrentOptionA("SecurePrintPasscode", passcode))) return false;
  // With a minimum of 4, "1234" passes here, while "123" goes on to the messages below.
  if (static_cast<int>(passcode.size()) >= CheckPasscodeMinDigits(dataMgr)) return true;
  // A fixed type may not be swapped for a normal print, so the user is told and the job refused
  // without being offered a choice.
  if (event.JobTypeFixed()) {
    CCstMessage_79(&dataMgr, StringModule(dataMgr), owner).Show();
    return false;
  }
  if (!IsAccepted(CCstMessage_78(&dataMgr, StringModule(dataMgr), owner).Show())) return false;
  // Written to the job information itself, so the accounting step that follows judges the job as a
  // normal print.
  event.JobInfo().SetFieldText(kJobInfoJobType, kNormalPrint);
  return true;
}

bool NeedAccountingPromptForJob(CDocEvent& event) {
  return NeedAccountingPrompt(event.DeviceModelMgr(), event.JobInfo().GetFieldText(kJobInfoJobType));
}

bool NeedAccountingPrompt(IDeviceModelMgr& manager, const std::string& jobType) {
  std::string mode;
  if (FAILED(manager.GetCurrentOptionA("AccountMode", mode))) return false;
  // Any mode other than "Administrator" is looked up under the user option.
  if (!IsOptionEqual(&manager, mode == "Administrator" ? "AccountPopup_Admin" : "AccountPopup_User", "On"))
    return false;
  std::string selection;
  std::string accountingId;
  manager.GetCurrentOptionA("AccountIDSelection", selection);
  manager.GetCurrentOptionA("SelectAccountingID", accountingId);
  if (selection == "UserID_AccountID" && accountingId == "None") return false;
  if (jobType != "Fax") return true;
  // A fax is asked about in fewer cases than other jobs: with "BillingID" selected a normal print
  // gets the dialog and a fax does not.
  return selection != "BillingID" && accountingId != "None";
}

int ShowEnterUserDetailsDialog(CDataMgr& dataMgr, HWND owner) {
  const HANDLE printer = dataMgr.GetPrinter();
  CPrintingUIInfo info(printer);
  std::unique_ptr<CDspBasic> made = CDspCreator().CreateDialog(&info, &dataMgr, true, kEnterUserDetails);
  // Null both when no dialog was made and when the one made is of another class; either way the
  // result stays IDCANCEL.
  auto* dialog = dynamic_cast<CDspDlg*>(made.get());
  // A dialog that could not run is no answer of the user's: the job gets no
  // details and does not print.
  int result = IDCANCEL;
  if (dialog != nullptr) {
    dialog->SetParentWindow(owner);
    if (CUICmd_OpenDlg(dialog, &dataMgr).Execute() == IDOK) result = IDOK;
    // Destroys the object that the raw dialog pointer refers to, so that pointer must not be used
    // from here on.
    made.reset();
    if (result == IDOK && !IsProtectedModeProcess()) dataMgr.StoreSettings(printer, SettingsKind::kJobPopup);
  }
  if (result != IDOK) CCstMessage_76(&dataMgr, StringModule(dataMgr), owner).Show();
  return result;
}

int CDocEvent::RunJobPrompts() {
  // Declared first, so that it outlives the data manager that borrows it.
  std::unique_ptr<ICstHandler> cstHandler;
  CPrintTimeDataMgr dataMgr(m_DeviceModelMgr);
  HWND owner = GetActiveWindow();
  const auto refused = [](bool cancelled) {
    // The last error is what sets a cancellation apart, as both kinds of refusal return the same
    // failure code.
    if (cancelled) SetLastError(ERROR_PRINT_CANCELLED);
    return kDocEventFailure;
  };

  int result = kDocEventSuccess;
  // The dialog is the second choice: it opens only if the one-time file supplied no destination.
  if (m_JobInfo.GetFieldText(kJobInfoJobType) == "Fax" && !LoadOneTimeFaxData(*this, m_JobInfo)) {
    bool cancelled = false;
    if (!PromptFaxDestination(*this, dataMgr, owner, m_JobInfo, cancelled)) result = refused(cancelled);
  }
  // Runs even after a refused fax, but cannot add a second question then: the type is still "Fax",
  // which this check passes at once.
  if (!CheckHeldJobCredentials(*this, dataMgr, owner)) result = kDocEventFailure;
  if (result != kDocEventSuccess) return result;

  std::string accounting;
  // An accounting system that cannot be read does not stop the job; it prints without the
  // question.
  if (FAILED(m_DeviceModelMgr.GetCurrentOptionA("AccountingSystem", accounting))) return result;
  if (accounting == "Standard") {
    if (!NeedAccountingPromptForJob(*this)) return result;
    cstHandler = CreateCstHandler(m_DeviceModelMgr.GetDescription(), &m_DeviceModelMgr);
    if (!cstHandler) return result;
    // The data manager only borrows the handler, which is why the owning pointer is declared ahead
    // of it.
    dataMgr.SetCstHandler(cstHandler.get());
    // IDCANCEL also stands for a dialog that could not be made, so that case is reported as a
    // cancelled print too.
    return ShowEnterUserDetailsDialog(dataMgr, owner) == IDCANCEL ? refused(true) : result;
  }
  if (accounting != "UseTool" || !IsComClassAvailable()) return result;
  if (FAILED(CoInitialize(nullptr))) return kDocEventFailure;
  CredentialPromptContext context{1, &m_Credentials, nullptr};
  bool cancelled = false;
  // The outcome is kept in the object, so it is still known after this call returns.
  m_ToolDone = PromptCredentialsViaTool(context, owner, cancelled);
  return m_ToolDone ? result : refused(cancelled);
}

}  // namespace Qvpf
