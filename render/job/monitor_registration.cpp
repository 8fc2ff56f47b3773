// A copy of a job registered with the document-monitor client
// (framework/jobcontrol/jobscope_client.h).
#include "render/job/monitor_registration.h"

#include <cstring>
#include <string>

#include "framework/base/printer_module.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "framework/model/feature_names.h"
#include "render/context/oem_pdev.h"
#include "render/context/plugin_module.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/context/system_queries.h"
#include "render/context/user_region.h"

namespace Qvpf {

namespace {

// Gathers a print job's attributes and hands them to the monitor client in fixed-size narrow text
// slots. CollectMonitorJobAttributes fills a MonitorTexts with owned strings, lets DescribeJob
// choose the job kind from the device settings, and points a MonitorJobDescriptor at those
// strings. RegisterJobWithMonitor then checks the descriptor, opens the client, makes the
// identifier, and builds the record the client is given. The descriptor only borrows its texts, so
// they must outlive that call. A client opened here is closed again on every later failure, and on
// success its handle passes to the caller.
constexpr DeviceSettingId kJobUserSetting = 5121;
constexpr DeviceSettingId kAccountUserSetting = 5150;
constexpr DeviceSettingId kAccountingModeSetting = 5127;
constexpr DeviceSettingId kJobTypeSetting = 334;
constexpr DeviceSettingId kFaxAttributesSetting = 1800;
constexpr DeviceSettingId kFaxFileSetting = 1799;
constexpr DeviceSettingId kFormRegistrationSetting = 336;
constexpr DeviceSettingId kRegisteredFormNameSetting = 338;
constexpr DeviceSettingId kDelayHourSetting = 451;
constexpr DeviceSettingId kDelayMinuteSetting = 452;
constexpr DeviceSettingId kMailboxNameSetting = 435;
constexpr DeviceSettingId kStapleSetting = 326;
constexpr UINT kMailboxJoinString = 26100;
constexpr DWORD kUserNameChars = 130;
constexpr DWORD kFaxFileBytes = 64;
// Half of kFaxFileBytes: the fax file is two slots of this size, back to back.
constexpr size_t kFaxTextBytes = 32;
// Counts the terminator, so a job name holds at most 79 bytes.
constexpr size_t kJobNameBytes = 80;
// Tighter than the caller's 64-byte buffer, so an accepted identifier is at most 47 bytes and
// leaves room for its terminator.
constexpr size_t kIdTextLimit = 48;
constexpr LONGLONG kSecondsPerDay = 86400;

// Device setting 334.
struct JobTypeKind {
  DWORD jobType;
  WORD jobKind;
};
// A job type not listed here keeps the normal kind that DescribeJob sets before its search. Fax is
// handled earlier and has no row.
constexpr JobTypeKind kJobTypeKinds[] = {
    {1, kJobscopeKindSecure},
    {2, kJobscopeKindSample},
    {3, kJobscopeKindMailbox},
    {4, kJobscopeKindDelayed},
};
constexpr DWORD kFaxJobType = 5;

// The texts the descriptor points to, owned for the registration.
struct MonitorTexts {
  // DescribeJob fills either jobName or the two fax texts, according to the descriptor's kind.
  std::string port, printer, user, document, jobName, faxOne, faxTwo;
};

DWORD Setting(RenderContext& context, DeviceSettingId id) {
  return static_cast<DWORD>(ReadDeviceSetting(context, id, kTypeDword));
}

std::u16string SettingText(RenderContext& context, DeviceSettingId id) {
  // The setting's value is a pointer carried in an integer. The text is copied at once, and a null
  // pointer becomes an empty string.
  const auto* text = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ReadDeviceSetting(context, id, kTypeString)));
  return text ? std::u16string(text) : std::u16string();
}

// The ANSI text cut to `limit` bytes.
std::string Ansi(const std::u16string& text, size_t limit) {
  std::string ansi = WideToAnsi(text);
  if (ansi.size() > limit) ansi.resize(limit);
  return ansi;
}

// The caller's names win; the printer is asked only when at least one is null. The cuts at 255 and
// 259 bytes sit one below the limits of 256 and 260 in CheckDescriptor, so a long name is
// shortened here rather than refused there.
void ReadPrinterNames(const MonitorJobInput& input, MonitorTexts& texts) {
  std::u16string printer = input.printerName ? input.printerName : u"";
  std::u16string port = input.portName ? input.portName : u"";
  if (!input.printerName || !input.portName) {
    PRINTER_INFO_5W* info = GetPrinterInfo5(input.printer);
    if (!info) return;
    if (!input.printerName && info->pPrinterName) printer = info->pPrinterName;
    if (!input.portName && info->pPortName) port = info->pPortName;
    // The names were copied into strings above, because they belong to this block.
    GlobalFree(info);
  }
  texts.printer = Ansi(printer, 255);
  texts.port = Ansi(port, 259);
}

// Accounting modes 1, 4, 5 and 6 take the name from a device setting even when that setting is
// empty. In the other modes the caller's name comes first, then the system's.
std::u16string UserName(const MonitorJobInput& input, RenderContext& context) {
  switch (Setting(context, kAccountingModeSetting)) {
    case 1:
    case 4: return SettingText(context, kJobUserSetting);
    case 5:
    case 6: return SettingText(context, kAccountUserSetting);
    default: break;
  }
  if (input.userName) return input.userName;
  WCHAR buffer[kUserNameChars] = {};
  const LPWSTR name = GetJobUserName(buffer, kUserNameChars);
  return name ? std::u16string(name) : std::u16string();
}

}  // namespace

bool ReadMonitorFaxTexts(const std::u16string& baseName, std::string& first, std::string& second) {
  const std::u16string name = baseName + u".cw";
  WCHAR folder[MAX_PATH] = {};
  // The name comes from a device setting, so path parts and ".." are refused before it is joined
  // to the driver's folder.
  if (!IsBareFileName(name) || name.find(u"..") != std::u16string::npos || GetDriverDirectory(folder, MAX_PATH) == 0)
    return false;
  const std::u16string path = std::u16string(folder) + name;
  // With this flag a link is opened as itself, not followed to its target.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char bytes[kFaxFileBytes] = {};
  DWORD read = 0;
  // A short read counts as failure, so both halves are fully present. A longer file passes, and
  // only its first 64 bytes are used.
  const bool whole = ReadFile(file, bytes, sizeof bytes, &read, nullptr) && read == sizeof bytes;
  CloseHandle(file);
  if (!whole) return false;
  // A slot may be filled without a terminator, so the length is bounded. A text of all 32 bytes is
  // returned whole here, but CheckDescriptor refuses it because it wants fewer than 32.
  first.assign(bytes, strnlen(bytes, kFaxTextBytes));
  second.assign(bytes + kFaxTextBytes, strnlen(bytes + kFaxTextBytes, kFaxTextBytes));
  return true;
}

namespace {

// The mailbox number, the joining text and the mailbox's name.
bool MailboxJobName(const MonitorJobInput& input, RenderContext& context, std::u16string& name) {
  WCHAR number[kMailboxNumberChars] = {};
  WCHAR join[256] = {};
  // An empty number fails the job's description. An empty mailbox name does not, and simply adds
  // nothing after the joining text.
  if (!context.pdev || GetMailboxNumber(context.pdev, number) == 0 || number[0] == 0) return false;
  if (!input.resources || LoadStringW(input.resources, kMailboxJoinString, join, 256) <= 0) return false;
  name = std::u16string(number) + join + SettingText(context, kMailboxNameSetting);
  return true;
}

// The display name of the current output bin, up to its first line end.
std::u16string OutputBinName(RenderContext& context) {
  CDeviceModelMgrDdm* manager = context.pdev ? context.pdev->GetDeviceModel() : nullptr;
  std::string option;
  std::u16string name;
  // Any failure here gives an empty name, and the registration goes on with it, unlike a missing
  // mailbox number.
  if (!manager || FAILED(manager->GetCurrentOptionA(feature::kOutputBin, option)) ||
      !manager->GetOptionDisplayNameW("OutputBin", option, name))
    return {};
  // Without a line end, find answers npos and substr keeps the whole name.
  return name.substr(0, name.find(u'\r'));
}

// False when the job's kind needs a text that cannot be had.
bool DescribeJob(const MonitorJobInput& input, RenderContext& context, MonitorJobDescriptor& descriptor,
                 MonitorTexts& texts) {
  // The order of the cases decides: fax comes before form registration, and form registration
  // before the job type table. A job of type 2 with form registration on is therefore a form, not
  // a sample. Fax and form jobs return early and leave the staple flag at the caller's zero.
  const DWORD jobType = Setting(context, kJobTypeSetting);
  if (jobType == kFaxJobType) {
    descriptor.descriptorKind = 1;
    descriptor.jobKind = Setting(context, kFaxAttributesSetting) == 1 ? kJobscopeKindFaxAttributes : kJobscopeKindFax;
    return ReadMonitorFaxTexts(SettingText(context, kFaxFileSetting), texts.faxOne, texts.faxTwo);
  }
  std::u16string jobName;
  if (Setting(context, kFormRegistrationSetting) == 1) {
    descriptor.jobKind = kJobscopeKindForm;
    texts.jobName = Ansi(SettingText(context, kRegisteredFormNameSetting), kJobNameBytes - 1);
    return true;
  }
  descriptor.jobKind = kJobscopeKindNormal;
  for (const JobTypeKind& kind : kJobTypeKinds)
    if (kind.jobType == jobType) descriptor.jobKind = kind.jobKind;
  if (descriptor.jobKind == kJobscopeKindDelayed) {
    descriptor.delayHour = static_cast<BYTE>(Setting(context, kDelayHourSetting));
    descriptor.delayMinute = static_cast<BYTE>(Setting(context, kDelayMinuteSetting));
  }
  if (descriptor.jobKind == kJobscopeKindMailbox) {
    if (!MailboxJobName(input, context, jobName)) return false;
  } else {
    jobName = OutputBinName(context);
  }
  texts.jobName = Ansi(jobName, kJobNameBytes - 1);
  descriptor.stapleFlag = Setting(context, kStapleSetting) != 0 ? 1 : 0;
  return true;
}

// Seconds from now to the chosen time of day, tomorrow's when it is not
// later than now.
LONG SecondsUntil(BYTE hour, BYTE minute) {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const LONGLONG now = (local.wHour * 60 + local.wMinute) * 60 + local.wSecond;
  const LONGLONG chosen = (hour * 60 + minute) * 60;
  LONGLONG delay = chosen - now;
  if (chosen <= now) delay += kSecondsPerDay;
  return static_cast<LONG>(delay);
}

// The slot's size comes from its array type, so it must be passed as an array, not a pointer.
// Longer text is cut to N - 1 bytes, which keeps a terminator, and null leaves the slot all zero.
template <size_t N>
void CopySlot(char (&slot)[N], LPCSTR text) {
  std::memset(slot, 0, N);
  if (text) std::memcpy(slot, text, strnlen(text, N - 1));
}

bool Shorter(LPCSTR text, size_t limit) { return std::strlen(text) < limit; }

WORD CheckDescriptor(const char* jobId, const MonitorJobDescriptor& d) {
  if (!jobId || !d.documentName || !d.portName || !d.printerName || !d.userName) return kMonitorMissingArgument;
  // Tested before the next line, which treats every kind other than 0 as fax.
  if (d.descriptorKind > 1) return kMonitorBadKind;
  if (d.descriptorKind == 0 ? !d.jobName : (!d.faxTextOne || !d.faxTextTwo)) return kMonitorMissingArgument;
  if (!Shorter(d.portName, 260) || !Shorter(d.documentName, 260) || !Shorter(d.printerName, 256) ||
      !Shorter(d.userName, 64))
    return kMonitorTextTooLong;
  const bool named = d.descriptorKind == 0
                         ? Shorter(d.jobName, kJobNameBytes)
                         : Shorter(d.faxTextOne, kFaxTextBytes) && Shorter(d.faxTextTwo, kFaxTextBytes);
  return named ? kMonitorRegistered : kMonitorTextTooLong;
}

// "<client id>.<job id>" from the client; 3 or 5 on failure.
WORD MakeJobId(JobscopeHandle handle, std::string& id) {
  char client[kMonitorJobIdBytes] = {};
  char job[kMonitorJobIdBytes] = {};
  if (!JobscopeCreateClientId(handle, client) || !JobscopeCreateJobId(handle, job)) return kMonitorUnavailable;
  id = std::string(client) + "." + job;
  return id.size() < kIdTextLimit ? kMonitorRegistered : kMonitorTextTooLong;
}

void FillRecord(JobscopeRecord& record, const MonitorJobDescriptor& d, const std::string& id) {
  InitJobscopeRecord(record);
  CopySlot(record.job.szPortName, d.portName);
  CopySlot(record.job.szPrinterName, d.printerName);
  CopySlot(record.job.szUserName, d.userName);
  JobscopeDestinationPart& to = record.destination;
  to.dwJobKind = d.jobKind;
  to.dwHandOverTime = static_cast<DWORD>(GetUnixTime());
  CopySlot(to.szPortName, d.portName);
  CopySlot(to.szJobId, id.c_str());
  CopySlot(to.szDocumentName, d.documentName);
  if (d.descriptorKind == 1) {
    CopySlot(to.szFaxLine1, d.faxTextOne);
    CopySlot(to.szFaxLine2, d.faxTextTwo);
  } else {
    to.dwStaple = d.stapleFlag;
    CopySlot(to.szDestination, d.jobName);
  }
  // The delay counts from this moment, so it is worked out while the record is being filled, just
  // before the hand-over.
  if (d.jobKind == kJobscopeKindDelayed) to.lDelay = SecondsUntil(d.delayHour, d.delayMinute);
  // The pointer leads into the same record, so a copy of the record would still point at the
  // original's destination part.
  record.job.pDestination = &to;
}

}  // namespace

WORD RegisterJobWithMonitor(JobscopeHandle* handle, char* jobId, const MonitorJobDescriptor& descriptor) {
  if (!handle) return kMonitorMissingArgument;
  // Checked before the client is opened, so a refused descriptor leaves nothing to close.
  if (const WORD checked = CheckDescriptor(jobId, descriptor); checked != kMonitorRegistered) return checked;
  const JobscopeHandle client = InitializeJobscope(0);
  if (!client) return kMonitorUnavailable;
  std::string id;
  if (const WORD made = MakeJobId(client, id); made != kMonitorRegistered) {
    UninitializeJobscope(client);
    return made;
  }
  // Clears the full 64 bytes, so the caller's buffer must be that large; the zeros also terminate
  // the identifier. It is written before the hand-over, so after a failure there it holds an
  // identifier although no copy was registered. Only the return value tells.
  std::memset(jobId, 0, kMonitorJobIdBytes);
  std::memcpy(jobId, id.data(), id.size());
  JobscopeRecord record;
  FillRecord(record, descriptor, id);
  if (JobscopeSetJobData(client, record) == 0) {
    UninitializeJobscope(client);
    return kMonitorUnavailable;
  }
  *handle = client;
  return kMonitorRegistered;
}

JobscopeHandle CollectMonitorJobAttributes(const MonitorJobInput& input, RenderContext& context, char* jobId) {
  MonitorTexts texts;
  ReadPrinterNames(input, texts);
  texts.user = Ansi(UserName(input, context), 63);
  texts.document = Ansi(input.documentName ? input.documentName : u"", 259);
  MonitorJobDescriptor descriptor{};
  // Runs before any pointer is taken, since assigning to a string in texts could invalidate an
  // earlier c_str().
  if (!DescribeJob(input, context, descriptor, texts)) return nullptr;
  descriptor.portName = texts.port.c_str();
  descriptor.printerName = texts.printer.c_str();
  descriptor.userName = texts.user.c_str();
  descriptor.documentName = texts.document.c_str();
  descriptor.spare = "";
  if (descriptor.descriptorKind == 1) {
    descriptor.faxTextOne = texts.faxOne.c_str();
    descriptor.faxTextTwo = texts.faxTwo.c_str();
  } else {
    descriptor.jobName = texts.jobName.c_str();
  }
  JobscopeHandle handle = nullptr;
  // The status code is dropped here: the caller sees null for each failure, and otherwise owns the
  // handle.
  return RegisterJobWithMonitor(&handle, jobId, descriptor) == kMonitorRegistered ? handle : nullptr;
}

}  // namespace Qvpf
