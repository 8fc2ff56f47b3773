// The block's fill steps: what the spooler and the settings say about the
// job.
#include <array>
#include <cstring>
#include <optional>

#include "framework/base/host_address.h"
#include "framework/base/printer_info_query.h"
#include "framework/base/secure_value.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/jobcontrol/dh_module.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Gathers what the spooler, the current user and the device settings say about one print job and
// stores it in the block's fields. FillFromSettings runs the steps in order, with FillFromSpooler
// first because it records the submitter in m_spoolerUserName, which StoreUserName falls back on.
// Settings are read through m_pManager, where a null manager or an unreadable setting ends as an
// empty text or an option that does not match. SetJobTypeInfo passes the account side to
// SetJobOwner, which updates the stored account record, and the helper module's values go in last.
constexpr char16_t kUnknownUser[] = u"UnknownUser";
constexpr char kUnknownHost[] = "UnknownHost";
constexpr size_t kDocumentNameUnits = 260;
constexpr size_t kHelperBufferSize = 256;
constexpr size_t kAddressBufferSize = 41;

struct NupRow {
  const char* option;
  WORD pages;
};
// A MultipleUp value without a row here leaves StorePagesPerSide at one page, so a new option
// needs its own row.
constexpr NupRow kNupTable[] = {{"None", 1}, {"2Up", 2}, {"4Up", 4},   {"6Up", 6},
                                {"8Up", 8},  {"9Up", 9}, {"16Up", 16}, {"32Up", 32}};

// nullopt means the setting could not be read, which stays distinct from one that reads as empty.
// StorePagesPerSide relies on that difference; other callers merge the two with value_or.
std::optional<std::string> ReadNarrow(IDeviceModelMgr* manager, const std::string& feature) {
  std::string value;
  if (!manager || FAILED(manager->GetCurrentOptionA(feature, value))) return std::nullopt;
  return value;
}

// An unreadable setting gives the empty text.
std::u16string ReadWide(IDeviceModelMgr* manager, const std::string& feature) {
  std::u16string value;
  if (!manager || FAILED(manager->GetCurrentOptionW(feature, value))) return {};
  return value;
}

// An empty optional compares unequal to every text, so an unreadable setting matches no option.
bool IsOption(IDeviceModelMgr* manager, const std::string& feature, const char* option) {
  return ReadNarrow(manager, feature) == option;
}

// The setting's narrow value in the driver's protected form.
std::u16string ReadProtected(IDeviceModelMgr* manager, const std::string& feature) {
  return AnsiToWide(EncodeSecureValue(ReadNarrow(manager, feature).value_or("")));
}

// Writes at most maxUnits units of the text into the zeroed slot.
template <size_t N>
void PutSlot(WCHAR (&slot)[N], const std::u16string& text, size_t maxUnits) {
  // SetJobOwner refills a record loaded from the block, so the slot may hold an earlier, longer
  // text whose tail would otherwise remain.
  std::memset(slot, 0, sizeof slot);
  // maxUnits must not exceed N, since only the text's length is checked against it.
  std::memcpy(slot, text.data(), std::min(text.size(), maxUnits) * sizeof(WCHAR));
}
// A name or id: 32 units and its terminator.
template <size_t N>
void PutName(WCHAR (&slot)[N], const std::u16string& text) {
  PutSlot(slot, text, N - 1);
}
// A protected form fills the slot; it is terminated only when shorter.
template <size_t N>
void PutProtected(WCHAR (&slot)[N], const std::u16string& text) {
  PutSlot(slot, text, N);
}

// Empty, or nothing but spaces and ideographic spaces.
bool IsBlankName(const std::u16string& name) { return name.find_first_not_of(u" \u3000") == std::u16string::npos; }

bool IsSystemAccount(const std::u16string& name) {
  constexpr char16_t kSystem[] = u"SYSTEM";
  // kSystem has 7 elements with its terminator, so only 6-unit names go on, which also keeps the
  // index below within kSystem.
  if (name.size() != std::size(kSystem) - 1) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    // Only ASCII letters are folded to upper case, so "System" and "system" match as well.
    const char16_t c = name[i] >= u'a' && name[i] <= u'z' ? name[i] - (u'a' - u'A') : name[i];
    if (c != kSystem[i]) return false;
  }
  return true;
}

// The user's own account id; else, on a printer that accounts by
// department, the department code it keeps for every job.
std::u16string AccountId(IDeviceModelMgr* manager, const std::string& suffix) {
  std::u16string id = ReadWide(manager, "AccountID" + suffix);
  if (id.empty() && IsOption(manager, "AccountingSystem", "DepartmentID")) id = ReadWide(manager, "DepartmentCode");
  return id;
}

}  // namespace

// The two queries are independent: when one fails, the fields it would have set stay as they were,
// and the job id is stored either way.
void CJobInfoBlock::FillFromSpooler(HANDLE printer, DWORD jobId) {
  // Level 2 carries the printer and port names as level 5 does.
  PrinterInfoQuery printerQuery(printer);
  printerQuery.level = 2;
  if (QueryPrinterInfo(printerQuery)) {
    // The strings of the structure lie in the query's buffer, so they must be used while
    // printerQuery lives.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printerQuery.buffer.get());
    if (info->pPortName) SetFieldWide(kJobInfoPortName, info->pPortName);
    if (info->pPrinterName) SetFieldWide(kJobInfoPrinterName, info->pPrinterName);
  }
  JobInfoQuery jobQuery;
  jobQuery.printer = printer;
  jobQuery.jobId = jobId;
  jobQuery.level = 2;
  if (QueryJobInfo(jobQuery)) {
    const auto* job = reinterpret_cast<const JOB_INFO_2W*>(jobQuery.buffer.get());
    std::u16string document = job->pDocument ? job->pDocument : u"";
    // A refused name is tried again only when it is too long: one of 300 units is cut to its first
    // 260, while for one of 200 the cut would change nothing.
    if (!SetFieldWide(kJobInfoDocumentName, document) && document.size() > kDocumentNameUnits) {
      document.resize(kDocumentNameUnits);
      SetFieldWide(kJobInfoDocumentName, document);
    }
    m_spoolerUserName = job->pUserName ? job->pUserName : u"";
  }
  SetFieldData(kJobInfoJobId, &jobId, sizeof jobId);
}

void CJobInfoBlock::FillFromSettings(HANDLE printer) {
  // The job id must be in the block before this call; jobId starts at 0 in case the field supplies
  // none.
  DWORD jobId = 0;
  GetFieldNumber(kJobInfoJobId, jobId);
  FillFromSpooler(printer, jobId);
  StoreUserName();
  // Room for 15 characters, the longest name GetComputerNameW gives, and the terminator.
  WCHAR computer[16] = {};
  DWORD computerLength = 16;
  if (!GetComputerNameW(computer, &computerLength) || !SetFieldWide(kJobInfoHostName, computer))
    SetFieldText(kJobInfoHostName, kUnknownHost);
  StoreSealwiseAddress();
  StorePagesPerSide();
  SetJobTypeInfo();
  SetJobOwnerByHelper();
}

void CJobInfoBlock::StoreUserName() {
  std::u16string name;
  // The system account prints for others: the job's owner is the submitter
  // the spooler recorded, never a machine-wide default from the registry.
  if (!GetCurrentUserName(name) || IsSystemAccount(name)) name = m_spoolerUserName;
  // Tested after the spooler fallback, so an empty submitter also ends as kUnknownUser.
  if (IsBlankName(name)) name = kUnknownUser;
  SetFieldWide(kJobInfoUserName, name);
}

void CJobInfoBlock::StoreSealwiseAddress() {
  if (!IsOption(m_pManager, "Sealwise", "On")) return;
  char address[kAddressBufferSize] = {};
  // IPv6 is asked for only when there is no IPv4 address. If both fail, the field is left alone.
  if (GetLocalIPv4Address(address, sizeof address, nullptr) || GetLocalIPv6Address(address, sizeof address, nullptr))
    SetFieldText(kJobInfoSealwiseAddress, address);
}

void CJobInfoBlock::StorePagesPerSide() {
  WORD pages = 1;
  const std::string nup = ReadNarrow(m_pManager, "MultipleUp").value_or("");
  for (const NupRow& row : kNupTable)
    if (nup == row.option) pages = row.pages;
  // With Booklet and 4Up, pages goes from 4 to 8 when pfsst_Set_N_toNlpp is Off or unreadable; any
  // other value of it leaves 4.
  if (IsOption(m_pManager, "PageLayout", "Booklet")) {
    const std::optional<std::string> perSheet = ReadNarrow(m_pManager, "pfsst_Set_N_toNlpp");
    if (!perSheet || *perSheet == "Off") pages *= 2;
  }
  SetFieldData(kJobInfoPagesPerSide, &pages, sizeof pages);
}

void CJobInfoBlock::SetJobTypeInfo() {
  // Any AccountMode other than User, an unreadable one included, selects the _Admin settings.
  // SetJobOwner derives the same suffix from the index, so the two mappings must stay alike.
  const int index = IsOption(m_pManager, "AccountMode", "User") ? 0 : 1;
  const std::string suffix = index == 0 ? "_User" : "_Admin";
  SetJobOwner(index);
  SetFieldWide(kJobInfoJobOwnerName, ReadWide(m_pManager, "JobOwnerName" + suffix));
  SetFieldText(kJobInfoJobOwnerPassword,
               EncodeSecureValue(ReadNarrow(m_pManager, "JobOwnerNamePassword" + suffix).value_or("")));
  // A job type already in the block wins over the setting. NormalPrint is used only when the
  // setting cannot be read, not when it reads as empty.
  if (GetFieldText(kJobInfoJobType).empty()) {
    std::u16string jobType;
    if (!m_pManager || FAILED(m_pManager->GetCurrentOptionW(feature::kJobType, jobType))) jobType = u"NormalPrint";
    SetFieldWide(kJobInfoJobType, jobType);
  }
  SetFieldWide(kJobInfoSecureUserId, ReadWide(m_pManager, "SecurePrintUserID"));
  SetFieldWide(kJobInfoSecurePasscode, ReadWide(m_pManager, "SecurePrintPasscode"));
  if (IsOption(m_pManager, "MailNotify", "On")) SetFieldWide(kJobInfoMailAddress, ReadWide(m_pManager, "EMailAddress"));
}

void CJobInfoBlock::SetJobOwner(int index) {
  JobAccountRecord record{};
  // Starting from the stored record keeps what is not set below, such as the other flag bits and
  // the popup fields AccountSpecify does not select.
  GetAccountRecord(reinterpret_cast<BYTE*>(&record));
  const std::string suffix = index == 0 ? "_User" : "_Admin";
  IDeviceModelMgr* manager = m_pManager;
  PutName(record.jobOwnerName, ReadWide(manager, "JobOwnerName" + suffix));
  PutName(record.accountId, AccountId(manager, suffix));
  PutProtected(record.jobOwnerPassword, ReadProtected(manager, "JobOwnerNamePassword" + suffix));
  PutName(record.billingId, ReadWide(manager, "BillingID" + suffix));
  PutProtected(record.billingPassword, ReadProtected(manager, "BillingIDPassword" + suffix));

  const auto setFlag = [&record](DWORD flag, bool on) {
    // An option that is off clears its bit, because the loaded record may still have it set.
    record.flags = on ? record.flags | flag : record.flags & ~flag;
  };
  setFlag(JobAccountRecord::kAccountPopup, IsOption(manager, "AccountPopup" + suffix, "On"));
  setFlag(JobAccountRecord::kEnterName, IsOption(manager, "SpecifyJobOwnerName" + suffix, "EnterName"));

  const std::string specify = ReadNarrow(manager, "AccountSpecify").value_or("");
  if (specify == "JobOwner") {
    PutName(record.popupAccountId, ReadWide(manager, "AccountID_Popup"));
    PutProtected(record.popupJobOwnerPassword, ReadProtected(manager, "JobOwnerNamePassword_Popup"));
    PutName(record.popupJobOwnerName, ReadWide(manager, "JobOwnerName_Popup"));
  } else if (specify == "BillingID") {
    PutName(record.popupBillingId, ReadWide(manager, "BillingID_Popup"));
    PutProtected(record.popupBillingPassword, ReadProtected(manager, "BillingIDPassword_Popup"));
  }
  SetFieldData(kJobInfoAccountRecord, &record, sizeof record);
}

void CJobInfoBlock::SetJobOwnerByHelper() {
  if (!m_pManager) return;
  DhModuleRecord helper(*m_pManager);
  if (!LoadDhModule(helper)) return;
  std::array<char, kHelperBufferSize> buffer{};
  // Field ids count from 1 and the table from 0, hence the subtraction.
  const DWORD ownerCapacity = kJobInfoFields[kJobInfoHelperJobOwner - 1].capacity;
  if (GetJobOwnerByHelper(helper, buffer.data(), static_cast<WORD>(ownerCapacity)))
    SetFieldText(kJobInfoHelperJobOwner, buffer.data());
  if (helper.host_address) {
    WORD size = static_cast<WORD>(kJobInfoFields[kJobInfoHelperHostAddress - 1].capacity);
    // A module that writes past the size it was given still ends in the buffer.
    if (helper.host_address(buffer.data(), &size, 0)) {
      buffer.back() = '\0';
      SetFieldText(kJobInfoHelperHostAddress, buffer.data());
    }
  }
  // Every path after a successful LoadDhModule must come through here, so an early return added
  // above would skip the release.
  ReleaseDhModule(helper);
}

}  // namespace Qvpf
