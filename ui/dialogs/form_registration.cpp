// Registering a form overlay: the form file's page data sent to the printer
// as a job of its own, with its accounting prompt and job monitor.
#include "ui/dialogs/form_registration.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <win/objbase.h>
#include <win/winspool.h>

#include "framework/base/printer_info_query.h"
#include "framework/jobcontrol/jobscope_client.h"
#include "framework/jobcontrol/pjl_maker.h"
#include "framework/model/com_class_available.h"
#include "framework/model/device_model_mgr.h"
#include "ui/dialogs/qv_form_file.h"
#include "ui/docevent/job_info_print.h"
#include "ui/docevent/job_prompts.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {
namespace {

// Sends a form file to the printer as a raw spool job. CUICmd_RegisterForm::Execute opens the form
// and hands itself to CFormPrinter::Submit, which calls back for the accounting prompt and the job
// information, then writes header, body and, for most kinds of form, a trailer. The job
// information must be filled before the header is made, because CPjlMaker works from it.
// Credentials pass from the prompt through the command into the account record, and the copies
// held here are wiped.
constexpr char kFormJobType[] = "Form";
// The form body is copied in pieces of at most this many bytes.
constexpr DWORD kBodyPiece = 512;
// Where the credential tool's answers go in the account record.
constexpr size_t kRecordUserId = 4;
// Offsets are in bytes while PutText capacities are in 16-bit characters. The user ID starts at 4
// with 33 characters, 66 bytes, and so ends at 70, where the account ID begins; the 17 characters
// of the password take 34 bytes, from 136 to 170.
constexpr size_t kRecordAccountId = 70;
constexpr size_t kRecordPassword = 136;
constexpr size_t kRecordBillingId = 170;
constexpr size_t kRecordBillingPassword = 236;

// The account record of a job, wiped when it leaves the stack: it may hold
// a password.
struct WipedAccountRecord {
  BYTE bytes[sizeof(JobAccountRecord)] = {};
  // explicit_bzero is used because a plain memset of an object about to die may be optimized away.
  ~WipedAccountRecord() { explicit_bzero(bytes, sizeof bytes); }
  // The flags are the first four bytes of the record, just ahead of the user ID at offset 4.
  DWORD& Flags() { return *reinterpret_cast<DWORD*>(bytes); }
  void PutText(size_t offset, const WCHAR* text, size_t capacity) {
    auto* slot = reinterpret_cast<WCHAR*>(bytes + offset);
    // The whole slot is cleared first, so no tail of a longer earlier value survives and the text
    // is always terminated. A null text just empties the slot.
    std::fill(slot, slot + capacity, u'\0');
    // Copying stops one short of the capacity: a slot of 33 takes at most 32 characters.
    for (size_t i = 0; text != nullptr && i + 1 < capacity && text[i] != u'\0'; ++i) slot[i] = text[i];
  }
};

// The spooler's document monitor record of the job, released once made.
class CJobscopeHandOver {
 public:
  CJobscopeHandOver() { InitJobscopeRecord(m_record); }
  ~CJobscopeHandOver() { ReleaseJobscopeRecord(m_record); }
  CJobscopeHandOver(const CJobscopeHandOver&) = delete;
  CJobscopeHandOver& operator=(const CJobscopeHandOver&) = delete;

  void Submit(CJobInfoBlock& jobInfo, CDeviceModelMgr& manager) {
    // Nothing is submitted unless the record could be filled and has a client handle.
    if (FillJobscopeRecord(m_record, jobInfo, manager) && m_record.hClient) SubmitJobscopeRecord(m_record);
  }
  void Run() {
    // Runs the client only for a record marked as submitted, so calling it after a Submit that did
    // nothing is harmless.
    if (m_record.bSubmitted && m_record.hClient) JobscopeExec(m_record.hClient);
  }

 private:
  JobscopeRecord m_record;
};

void WipeCredentials(CredentialRecord& record) {
  explicit_bzero(record.userId, sizeof record.userId);
  explicit_bzero(record.password, sizeof record.password);
  explicit_bzero(record.accountId, sizeof record.accountId);
}

}  // namespace

std::u16string FormNameOfFile(const std::u16string& fileName) {
  // Only the last dot counts: "a.b.frm" gives "a.b", and a name without a dot comes back whole.
  const size_t dot = fileName.rfind(u'.');
  return dot == std::u16string::npos ? fileName : fileName.substr(0, dot);
}

bool IsJobscopeInUse(CDeviceModelMgr& manager) {
  if (!IsKeywordTrue(manager, "CapSupport_JOBSCOPE")) return false;
  std::string use;
  if (FAILED(manager.GetCurrentOptionA("UseJobscope", use)) || use == "Off") return false;
  // The handle is opened only to learn whether the client can be initialized, and is given back at
  // once; CJobscopeHandOver keeps its own record.
  const JobscopeHandle probe = InitializeJobscope(0);
  if (!probe) return false;
  UninitializeJobscope(probe);
  return true;
}

// ------------------------------------------------------------ the command

CUICmd_RegisterForm::CUICmd_RegisterForm(CDataMgr* dataMgr, HWND owner, std::u16string formPath)
    : m_pDataMgr(dataMgr), m_hOwner(owner), m_formPath(std::move(formPath)) {}

CUICmd_RegisterForm::~CUICmd_RegisterForm() { WipeCredentials(m_credentials); }

LONGLONG CUICmd_RegisterForm::Execute() {
  auto* manager = dynamic_cast<CDeviceModelMgr*>(m_pDataMgr->GetDeviceModelMgr());
  if (manager == nullptr) return 0;
  std::u16string pattern;
  m_pDataMgr->GetFeatureDisplayNameW("FormBrowseFilter", pattern);
  CQvFormFile form;
  // The first character of the filter is dropped, so "*.frm" is passed as ".frm". The empty case
  // is kept apart because substr(1) throws on an empty string.
  form.OpenForm(m_formPath, CQvFile::kModeRead, pattern.empty() ? pattern : pattern.substr(1));
  // The printer object is a temporary, so its destructor has aborted an unfinished job before
  // Execute returns.
  return CFormPrinter().Submit(*this, *manager, form) == 0 ? 1 : 0;
}

// A true result means the job may go on, also when no prompt was needed. After a false one,
// m_cancelled tells a user's cancel from a failure.
bool CUICmd_RegisterForm::PromptAccounting(CDataMgr& dataMgr, HWND owner) {
  std::string system;
  if (dataMgr.GetCurrentOptionA("AccountingSystem", system) != S_OK) return true;
  if (system == "Standard") {
    IDeviceModelMgr* manager = dataMgr.GetDeviceModelMgr();
    if (manager == nullptr || !NeedAccountingPrompt(*manager, kFormJobType)) return true;
    // Only IDCANCEL stops the job; any other result of the dialog lets it continue.
    m_cancelled = ShowEnterUserDetailsDialog(dataMgr, owner) == IDCANCEL;
    return !m_cancelled;
  }
  if (system != "UseTool" || !IsComClassAvailable()) return true;
  if (FAILED(CoInitialize(nullptr))) return false;
  CredentialPromptContext context{1, &m_credentials, nullptr};
  bool cancelled = false;
  // Remembered because FillJobInfo later marks the account record and copies the answers only when
  // they came from the tool.
  m_credentialsFromTool = PromptCredentialsViaTool(context, owner, cancelled);
  m_cancelled = cancelled;
  return m_credentialsFromTool;
}

void CUICmd_RegisterForm::CopyCredentialsIntoAccountRecord(CJobInfoBlock& jobInfo) {
  WipedAccountRecord record;
  // On this early return the answers stay in the command until its destructor wipes them.
  if (!jobInfo.GetAccountRecord(record.bytes)) return;
  record.PutText(kRecordUserId, m_credentials.userId, 33);
  record.PutText(kRecordAccountId, m_credentials.accountId, 33);
  record.PutText(kRecordPassword, m_credentials.password, 17);
  // The tool's answers include no billing ID, so both billing slots are emptied rather than left
  // with what the record held before.
  record.PutText(kRecordBillingId, nullptr, 33);
  record.PutText(kRecordBillingPassword, nullptr, 17);
  jobInfo.SetFieldData(kJobInfoAccountRecord, record.bytes, sizeof record.bytes);
  // The record now holds the answers; the command's copy has done its work.
  WipeCredentials(m_credentials);
}

bool CUICmd_RegisterForm::FillJobInfo(CJobInfoBlock& jobInfo, const std::u16string& documentName) {
  jobInfo.SetDeviceModelMgr(m_pDataMgr->GetDeviceModelMgr());
  if (m_credentialsFromTool) {
    WipedAccountRecord record;
    if (jobInfo.GetAccountRecord(record.bytes)) {
      // Only the flag is added here; the texts follow at the end, when
      // CopyCredentialsIntoAccountRecord reads the record again.
      record.Flags() |= JobAccountRecord::kFromAccountingTool;
      jobInfo.SetFieldData(kJobInfoAccountRecord, record.bytes, sizeof record.bytes);
    }
  }
  PrinterInfoQuery printer(m_pDataMgr->GetPrinter());
  printer.level = 5;
  if (!QueryPrinterInfo(printer)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_5W*>(printer.buffer.get());
  // The port and printer names may be null in the spooler's answer and are then stored as empty
  // text.
  jobInfo.SetFieldWide(kJobInfoPortName, info->pPortName ? info->pPortName : u"");
  jobInfo.SetFieldWide(kJobInfoPrinterName, info->pPrinterName ? info->pPrinterName : u"");
  jobInfo.SetFieldWide(kJobInfoDestination, documentName);
  jobInfo.SetFieldWide(kJobInfoDocumentName, documentName);
  jobInfo.SetJobTypeInfo();
  jobInfo.SetJobOwnerByHelper();
  // Set after SetJobTypeInfo so that "Form" is the last job type written.
  jobInfo.SetFieldText(kJobInfoJobType, kFormJobType);
  const WORD onePage = 1;
  jobInfo.SetFieldData(kJobInfoPagesPerSide, &onePage, sizeof onePage);
  if (m_credentialsFromTool) CopyCredentialsIntoAccountRecord(jobInfo);
  return true;
}

// ------------------------------------------------------------ the job

CFormPrinter::~CFormPrinter() {
  // Complete clears both members, so only a job that did not reach its end is aborted.
  if (m_printer && m_started) AbortPrinter(m_printer.get());
}

int CFormPrinter::Submit(CUICmd_RegisterForm& command, CDeviceModelMgr& manager, CQvFormFile& form) {
  PrinterInfoQuery query(manager.GetPrinter());
  query.level = 2;
  if (!QueryPrinterInfo(query)) return -1;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
  std::u16string name = info->pPrinterName ? info->pPrinterName : u"";
  m_printer = OpenUniquePrinter(name.c_str());
  if (!m_printer) return -1;
  // Set as soon as the printer is open: every failing return below, a cancelled prompt included,
  // then leaves the abort to the destructor.
  m_started = true;
  if (!command.PromptAccounting(command.GetDataMgr(), command.GetOwner())) return -1;
  std::u16string documentName = form.GetDocumentName();
  command.FillJobInfo(command.GetJobInfo(), documentName);

  // The form is the printer's own language already: the spooler must take
  // it as it is, whatever data type the printer would apply by default.
  std::u16string datatype = u"RAW";
  DOC_INFO_1W document{documentName.data(), nullptr, datatype.data()};
  if (StartDocPrinterW(m_printer.get(), 1, reinterpret_cast<LPBYTE>(&document)) == 0) return -1;
  if (StartPagePrinter(m_printer.get()) != TRUE) return -1;

  // Owned by a unique_ptr so that the record is released on each way out, also when writing the
  // job fails.
  std::unique_ptr<CJobscopeHandOver> monitor;
  if (IsJobscopeInUse(manager)) {
    monitor = std::make_unique<CJobscopeHandOver>();
    monitor->Submit(command.GetJobInfo(), manager);
  }
  CPjlMaker maker(manager, command.GetJobInfo(), nullptr);
  if (!WriteJobHeader(maker) || !WriteFormBody(form)) return -1;
  // A form of kind kKindJobInfoTail is sent without a trailer; for the others a failed trailer
  // fails the job.
  if (form.GetKind() != CQvFormFile::kKindJobInfoTail && !WriteJobTrailer(maker)) return -1;
  if (!Complete()) return -1;
  // The monitor client runs only once the spooler has accepted the end of the document.
  if (monitor) monitor->Run();
  return 0;
}

bool CFormPrinter::Complete() {
  // A page or document the spooler did not end is no job the printer will
  // print: it is aborted rather than reported as sent.
  if (!EndPagePrinter(m_printer.get()) || !EndDocPrinter(m_printer.get())) return false;
  m_started = false;
  m_printer.reset();
  return true;
}

bool CFormPrinter::WriteAll(const void* bytes, DWORD length) {
  DWORD written = 0;
  // WritePrinter can succeed with fewer bytes than asked, so the count is compared too. A length
  // of 0 is a failure, which makes an empty header or trailer stop the job.
  return length > 0 && WritePrinter(m_printer.get(), const_cast<void*>(bytes), length, &written) && written == length;
}

bool CFormPrinter::WriteJobHeader(CPjlMaker& maker) {
  std::string text;
  return maker.WriteHeader(text) && WriteAll(text.data(), static_cast<DWORD>(text.size()));
}

bool CFormPrinter::WriteJobTrailer(CPjlMaker& maker) {
  std::string text;
  return maker.WriteTrailer(text) && WriteAll(text.data(), static_cast<DWORD>(text.size()));
}

bool CFormPrinter::WriteFormBody(CQvFormFile& form) {
  DWORD start = 0;
  DWORD length = 0;
  // GetBody gives the start and length of the part to send, and reading begins there, not at the
  // start of the file.
  if (!form.CheckJobHeader() || !form.GetBody(start, length) || !form.Seek(start)) return false;
  std::vector<BYTE> piece(kBodyPiece);
  while (length > 0) {
    // A body of 1300 bytes goes out as 512, 512 and 276. A short read or write ends the job at
    // once, and a body of length 0 writes nothing and succeeds.
    const DWORD wanted = std::min(length, kBodyPiece);
    if (form.Read(piece.data(), wanted) != wanted || !WriteAll(piece.data(), wanted)) return false;
    length -= wanted;
  }
  return true;
}

}  // namespace Qvpf
