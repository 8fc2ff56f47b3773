// The job information's steps once the spooler has made the job, up to
// its hand-over to the rendering side.
#include "ui/docevent/job_info_print.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <win/shellapi.h>

#include "framework/base/printer_info_query.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/option_rules.h"
#include "framework/devmode/outside_devmode.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/jobscope_client.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/print_time_data_mgr.h"
#include "ui/docevent/render_hand_over.h"

namespace Qvpf {

namespace {

// Completes a job's information block and acts on it: it has shared form jobs confirmed, fills in
// destination, job id and account data, hands a record to the Jobscope client and opens the
// accounting web page. The block held by the CDocEvent is the shared state. Its account record is
// changed by copying it out, editing the copy and storing it back, so an edit that is not stored
// is lost. NotifyJobscope and LaunchAccountingPage read the block, so FillJobInfoFields has to run
// before them.
constexpr UINT kMailboxSeparatorString = 26100;
constexpr char kUnknownUser[] = "UnknownUser";
// ShellExecuteW answers a value above this when it started the program.
constexpr INT_PTR kShellExecuteFailureLimit = 32;

bool ReadOption(IDeviceModelMgr& manager, const char* feature, std::string& option) {
  return SUCCEEDED(manager.GetCurrentOptionA(feature, option));
}

std::u16string ReadWideOption(IDeviceModelMgr& manager, const char* feature) {
  std::u16string option;
  manager.GetCurrentOptionW(feature, option);
  return option;
}

// The display name of the feature's current option; empty when unreadable.
std::u16string CurrentOptionDisplayName(IDeviceModelMgr& manager, const char* feature) {
  std::string option;
  std::u16string name;
  if (ReadOption(manager, feature, option)) manager.GetOptionDisplayNameW(feature, option, name);
  return name;
}

// A text slot of the account record, which need not hold its terminator.
template <size_t N>
std::u16string SlotText(const WCHAR (&slot)[N]) {
  return std::u16string(slot, std::find(slot, slot + N, u'\0'));
}

template <size_t N>
void PutSlot(WCHAR (&slot)[N], const WCHAR* text) {
  // The whole slot is cleared first, so nothing of a longer earlier value remains. A null text
  // leaves it empty, and a long one is cut to N - 1 characters and a NUL.
  std::fill(slot, slot + N, u'\0');
  if (text) std::copy(text, std::find(text, text + N - 1, u'\0'), slot);
}

JobAccountRecord ReadAccountRecord(const CJobInfoBlock& jobInfo) {
  JobAccountRecord record{};
  jobInfo.GetAccountRecord(reinterpret_cast<BYTE*>(&record));
  return record;
}

void StoreAccountRecord(CJobInfoBlock& jobInfo, const JobAccountRecord& record) {
  jobInfo.SetFieldData(kJobInfoAccountRecord, &record, sizeof record);
}

// The user the accounting page is opened for.
std::u16string AccountingPageUser(const CJobInfoBlock& jobInfo) {
  const JobAccountRecord record = ReadAccountRecord(jobInfo);
  // The popup's name wins over one from the accounting tool or the settings; with none of these
  // flags set, the block's own user name is used.
  if (record.flags & JobAccountRecord::kAccountPopup) return SlotText(record.popupJobOwnerName);
  if (record.flags & (JobAccountRecord::kFromAccountingTool | JobAccountRecord::kEnterName))
    return SlotText(record.jobOwnerName);
  // The added element gives the buffer at least one place even when the field is empty.
  std::vector<WCHAR> name(jobInfo.GetFieldSize(kJobInfoUserName) + 1);
  if (!jobInfo.GetFieldWide(kJobInfoUserName, name.data(), static_cast<DWORD>(name.size() * sizeof(WCHAR)))) return {};
  return name.data();
}

}  // namespace

// Takes the bare keyword and adds the "*" and ":" itself, so CapSupport_JOBSCOPE is asked for as
// "*CapSupport_JBA:" is elsewhere. Only the exact text "True" counts, and a failed read is false.
bool IsKeywordTrue(IDeviceModelMgr& manager, const std::string& name) {
  std::string value;
  return SUCCEEDED(manager.GetGlobalAttributeText("*" + name + ":", value)) && value == "True";
}

bool IsSharedFormJob(CDocEvent& event) {
  DWORD attributes = 0;
  // The printer is queried only once the two cheaper tests have passed. Comparing with the whole
  // mask demands all of its bits, not just one of them.
  return event.JobInfo().GetFieldText(kJobInfoJobType) == "Form" && event.HandOverMode() == kHandOverAnnounced &&
         GetPrinterAttributes(event.Printer(), attributes) &&
         (attributes & kSharedNetworkPrinter) == kSharedNetworkPrinter;
}

bool CheckJobAtStartDocPost(CDocEvent& event) {
  // Other jobs pass without a question. A shared form job gets a message and a refusal for PCL;
  // otherwise it needs the user's OK and then an accepted escape.
  if (!IsSharedFormJob(event)) return true;
  CPrintTimeDataMgr data(event.DeviceModelMgr());
  std::string pdl;
  if (FAILED(data.GetCurrentOptionA("PDLKind", pdl))) return false;
  const HWND owner = GetActiveWindow();
  if (pdl == "PCL") {
    CCstMessage_104(&data, data.StringModule(), owner).Show();
    return false;
  }
  if (CCstMessage_44(&data, data.StringModule(), owner).Show() != IDOK) return false;
  const LONG take = 1;
  return event.SendPrivateEscape(kEscapeSharedFormJob, &take, sizeof take) > 0;
}

bool FillJobInfoFields(CDocEvent& event, DWORD jobId) {
  CJobInfoBlock& jobInfo = event.JobInfo();
  // The flag is stored before FillFromSettings, but the tool's names are written only after it,
  // since the settings' job owner would otherwise replace them. The record is read again then to
  // keep what was filled in between.
  if (event.ToolDone()) {
    JobAccountRecord record = ReadAccountRecord(jobInfo);
    record.flags |= JobAccountRecord::kFromAccountingTool;
    StoreAccountRecord(jobInfo, record);
  }
  SetOutputDestinationInfo(event);
  jobInfo.SetFieldData(kJobInfoJobId, &jobId, sizeof jobId);
  jobInfo.FillFromSettings(event.Printer());
  if (event.ToolDone()) {
    // The tool's answers stand in place of the settings' job owner.
    JobAccountRecord record = ReadAccountRecord(jobInfo);
    const CredentialRecord& credentials = event.Credentials();
    PutSlot(record.jobOwnerName, credentials.userId);
    PutSlot(record.accountId, credentials.accountId);
    PutSlot(record.jobOwnerPassword, credentials.password);
    // A null text empties the slot, so billing values from the settings do not travel with the
    // tool's account.
    PutSlot(record.billingId, nullptr);
    PutSlot(record.billingPassword, nullptr);
    StoreAccountRecord(jobInfo, record);
  }
  return true;
}

bool SetOutputDestinationInfo(CDocEvent& event) {
  CDeviceModelMgr& manager = event.DeviceModelMgr();
  const std::string jobType = event.JobInfo().GetFieldText(kJobInfoJobType);
  std::u16string destination;
  // The job type is tested before the driver kind, so mailbox and form jobs get the same
  // destination text for PostScript as for other kinds.
  if (jobType == "SaveToMailBox") {
    const std::u16string number = ReadWideOption(manager, "MailboxNumber");
    std::u16string name;
    // The parts are display name, separator and number. Without a separator the other two adjoin,
    // and without a display name the number stands alone.
    if (manager.GetFeatureDisplayNameW("MailboxNumber", name)) {
      destination = StripAccessKeys(name);
      CPrintTimeDataMgr data(manager);
      std::u16string separator;
      if (data.GetString(manager.GetDescription(), kMailboxSeparatorString, separator)) destination += separator;
    }
    destination += number;
  } else if (jobType == "Form") {
    destination = ReadWideOption(manager, "FormName");
  } else if (event.Kind() == kDocEventPostScript) {
    destination = CurrentOptionDisplayName(manager, "OutputMethod");
  } else {
    // Done before OutputBin is read, because it hands the user's stored method to
    // ResolveMailboxOutputBin on the same manager.
    if (IsOptionSelected(manager, "MailboxTray", "True")) SetMailboxTrayOutputMethod(event);
    destination = CurrentOptionDisplayName(manager, "OutputBin");
  }
  event.JobInfo().SetFieldWide(kJobInfoDestination, destination);
  return true;
}

bool SetMailboxTrayOutputMethod(CDocEvent& event) {
  PrinterInfoQuery query(event.Printer());
  // Level 9 is the user's own default DEVMODE for the printer, as opposed to the one this job
  // carries.
  query.level = 9;
  // This and the later early exits also answer true: the method text is then not set and the
  // output bin is not resolved.
  if (!QueryPrinterInfo(query)) return true;
  const DEVMODEW* userDefault = reinterpret_cast<const PRINTER_INFO_9W*>(query.buffer.get())->pDevMode;
  // pDevMode points into the query's buffer, so the copy is given that buffer and its size along
  // with the pointer.
  const std::vector<BYTE> copy = CopyDevmodeInAnswer(userDefault, query.buffer.get(), query.size);
  if (copy.empty()) return true;
  CDeviceModelMgr& manager = event.DeviceModelMgr();
  LPCSTR method = nullptr;
  if (FAILED(manager.GetCurrentOptionEx(reinterpret_cast<const DEVMODEW*>(copy.data()), static_cast<DWORD>(copy.size()),
                                        "OutputMethod", &method)) ||
      !method)
    return true;
  event.JobInfo().SetFieldWide(kJobInfoOutputMethodText, Utf8ToWide(method));
  ResolveMailboxOutputBin(manager, method);
  return true;
}

bool IsJobscopeAllowed(CDocEvent& event) {
  return !(IsOptionSelected(event.DeviceModelMgr(), "PDLKind", "PCL") &&
           event.JobInfo().GetFieldText(kJobInfoJobType) == "Form");
}

void NotifyJobscope(CDocEvent& event) {
  CDeviceModelMgr& manager = event.DeviceModelMgr();
  if (!IsKeywordTrue(manager, "CapSupport_JOBSCOPE")) return;
  // Only an installed client that starts is worth a record.
  const JobscopeHandle probe = InitializeJobscope(0);
  if (!probe) return;
  // The probe only shows that the client starts. The record below carries a client handle of its
  // own, so this one is closed at once.
  UninitializeJobscope(probe);
  if (!IsJobscopeAllowed(event) || !IsOptionSelected(manager, "UseJobscope", "On")) return;
  JobscopeRecord record;
  InitJobscopeRecord(record);
  if (FillJobscopeRecord(record, event.JobInfo(), manager) && record.hClient) {
    SubmitJobscopeRecord(record);
    // The client is started only for a record that was really submitted.
    if (record.bSubmitted) JobscopeExec(record.hClient);
  }
  // Reached whether or not the record was filled or submitted, so whatever it holds is released.
  ReleaseJobscopeRecord(record);
}

bool IsWebAddress(const std::string& address) {
  const auto startsWith = [&address](std::string_view scheme) {
    return address.size() > scheme.size() && ToUpperAscii(address.substr(0, scheme.size())) == scheme;
  };
  return startsWith("HTTP://") || startsWith("HTTPS://");
}

bool LaunchAccountingPage(CDocEvent& event) {
  if (event.PostDone()) return false;
  CDeviceModelMgr& manager = event.DeviceModelMgr();
  std::string system, selection, address;
  if (!ReadOption(manager, "AccountingSystem", system) || system == "None") return false;
  if (!ReadOption(manager, "AccountIDSelection", selection) || selection == "BillingID") return false;
  // The address is a setting anyone may change, so only a web page is opened.
  if (!ReadOption(manager, "SpecifyURL", address) || !IsWebAddress(address)) return false;
  const std::string user = WideToUtf8(AccountingPageUser(event.JobInfo()));
  // Without a usable name there is no account to show, so the browser is not started.
  if (user.empty() || user == kUnknownUser) return false;
  // The name is encoded so that a space or "&" in it cannot break up the query.
  const std::u16string page = Utf8ToWide(address + "?qvid=" + UrlEncode(user));
  const HINSTANCE started = ShellExecuteW(nullptr, u"open", page.c_str(), u"", u"", SW_SHOW);
  // The returned HINSTANCE is a status number rather than a real module handle, hence the
  // comparison as an integer.
  return reinterpret_cast<INT_PTR>(started) > kShellExecuteFailureLimit;
}

}  // namespace Qvpf
