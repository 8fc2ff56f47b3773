// The document-monitor client.
#include "framework/jobcontrol/jobscope_client.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "framework/base/scoped_reg_key.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// The older hand-over, for clients without "VjmSetVjmDataEx": one block of
// the job and its destinations back to back.
struct JobscopeOldDestination {
  DWORD dwSize;  // 660
  DWORD dwMode;  // 1 for kJobscopeKindFaxAttributes
  DWORD dwHandOverTime;
  char szPortName[260];
  char szJobId[64];
  char szDocumentName[260];
  char szFaxLine1[32];
  char szFaxLine2[32];
};
struct JobscopeOldJob {
  DWORD dwDestinations;
  DWORD dwStyle;  // 2 for the record's style 3
  DWORD dwParameter;
  char szPortName[260];
  char szPrinterName[256];
  // Points at the destination that follows in the same block, so the block cannot be copied
  // elsewhere without setting this again.
  JobscopeOldDestination* pDestinations;
};
static_assert(sizeof(JobscopeOldDestination) == 660 && offsetof(JobscopeOldDestination, szPortName) == 12 &&
              offsetof(JobscopeOldDestination, szJobId) == 272 &&
              offsetof(JobscopeOldDestination, szDocumentName) == 336 &&
              offsetof(JobscopeOldDestination, szFaxLine2) == 628);
// The total of 536 is 528 bytes and an 8-byte pointer, so this assertion holds only in a 64-bit
// build.
static_assert(sizeof(JobscopeOldJob) == 536 && offsetof(JobscopeOldJob, szPrinterName) == 272 &&
              offsetof(JobscopeOldJob, pDestinations) == 528);
// The record carries one destination.
constexpr size_t kOldBlockSize = sizeof(JobscopeOldJob) + sizeof(JobscopeOldDestination);

using InitializeEntry = JobscopeHandle(WINAPI*)(DWORD);
using HandleEntry = LONG(WINAPI*)(JobscopeHandle);
using CreateIdEntry = BOOL(WINAPI*)(JobscopeHandle, char*, DWORD);
using SetDataEntry = LONG(WINAPI*)(JobscopeHandle, void*);

// The values index both kEntryNames and the bound addresses. Those before kExecWithStatus are
// required, so the place of a new entry decides whether a client without it can still be used.
enum Entry : size_t {
  kSetGroupStyle,
  kCreateJobId,
  kSetJobId,
  kUnInitialize,
  kInitialize,
  kSetDestinationCount,
  kSetPortName,
  kSetFriendlyName,
  kSetParamStyle,
  kCreateClientId,
  kExec,
  kExecPreferences,
  kSetJobDestinations,
  kSetVjmData,
  kExecWithStatus,
  kExecPreferencesWithStatus,
  kSetVjmDataEx,
  kEntryCount,
};
// The first 14 entries must be found or Bind gives up; the last three may be absent and then stay
// null.
constexpr size_t kRequiredEntries = kExecWithStatus;
// Must keep the order of Entry, because Bind stores the address of name i at index i. Two swapped
// names would still compile but call the wrong function.
constexpr std::array<const char*, kEntryCount> kEntryNames = {
    "VjmSetGroupStyle",
    "VjmCreateJobId",
    "VjmSetJobId",
    "VjmUnInitializeJobscope",
    "VjmInitializeJobscope",
    "VjmSetDestinationCount",
    "VjmSetPortName",
    "VjmSetFriendlyName",
    "VjmSetParamStyle",
    "VjmCreateClientId",
    "VjmExecJobscope",
    "VjmExecJobscopePreferences",
    "VjmSetJobDestinations",
    "VjmSetVjmData",
    "VjmExecJobscopeWithStatus",
    "VjmExecJobscopePreferencesWithStatus",
    "VjmSetVjmDataEx",
};

constexpr DWORD kPlatformWindows9x = 1;  // VER_PLATFORM_WIN32_WINDOWS
constexpr DWORD kJobIdBytes = 64;
constexpr size_t kMonitorJobIdBytes = 128;
constexpr DWORD kModuleNameChars = 128;
constexpr ULONGLONG kFileTimeTicksPerSecond = 10000000;
// 134774 days of 86400 seconds.
constexpr ULONGLONG kUnixEpochSeconds = 11644473600;  // 1601 to 1970
constexpr LONGLONG kSecondsPerDay = 86400;

// The process-wide binding.
struct JobscopeClient {
  // Guards the module, the use count and the entries. It is not held during calls to the client's
  // functions.
  std::mutex lock;
  HMODULE module = nullptr;
  // One use for each handle given out and not yet uninitialized, plus any InitializeJobscope call
  // in progress. The module stays loaded while this is above zero.
  LONG useCount = 0;
  std::array<FARPROC, kEntryCount> entries{};
};

JobscopeClient& Client() {
  static JobscopeClient client;
  return client;
}

// The lock covers only the lookup, so the caller must hold a live handle, whose use keeps the
// module loaded while the returned address is called. Null means that nothing is bound or the
// client lacks the function.
template <typename F>
F EntryOf(Entry entry) {
  JobscopeClient& client = Client();
  const std::lock_guard guard(client.lock);
  return reinterpret_cast<F>(client.entries[entry]);
}

// A text value of at most `chars` characters, its terminator included.
bool ReadKeyText(HKEY key, const char16_t* name, DWORD chars, std::u16string& text) {
  std::u16string buffer(chars, u'\0');
  DWORD type = REG_NONE;
  DWORD size = chars * sizeof(char16_t);
  // A value too long for the buffer makes the query fail, so it is refused and not cut.
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  // The size comes back in bytes, so 10 bytes are 5 units. Registry text may lack its terminator,
  // in which case find gives npos and the whole value is taken.
  buffer.resize(size / sizeof(char16_t));
  text = buffer.substr(0, buffer.find(u'\0'));
  return !text.empty();
}

bool IsExistingFile(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsSupportedPlatform() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return false;
  return version.dwPlatformId == kPlatformWindows9x || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// The client module's path from the registry; empty when the client is not
// installed.
std::u16string FindClientModule() {
  if (!IsSupportedPlatform()) return {};
  ScopedRegKey key;
  // The 32-bit registry view is read whatever the bitness of this process.
  if (!key.Open(HKEY_LOCAL_MACHINE, kJobscopeClientKey, KEY_READ | KEY_WOW64_32KEY)) return {};
  std::u16string installed;
  std::u16string module;
  // The key's default value must name an existing file for the client to count as installed; the
  // module to load comes from the separate VjmApi value.
  if (!ReadKeyText(key.get(), nullptr, MAX_PATH, installed) || !IsExistingFile(installed)) return {};
  if (!ReadKeyText(key.get(), u"VjmApi", kModuleNameChars, module)) return {};
  return module;
}

void Unbind(JobscopeClient& client) {
  if (client.module) FreeLibrary(client.module);
  client.module = nullptr;
  // Cleared so that EntryOf answers null and not an address inside the unloaded module.
  client.entries.fill(nullptr);
}

// Under the lock, with no use yet.
bool Bind(JobscopeClient& client) {
  const std::u16string path = FindClientModule();
  if (path.empty()) return false;
  client.module = LoadLibraryW(path.c_str());
  if (!client.module) return false;
  for (size_t i = 0; i < kEntryCount; ++i) client.entries[i] = GetProcAddress(client.module, kEntryNames[i]);
  // One missing required entry undoes the whole binding, so useCount can stay 0 and the next
  // InitializeJobscope starts afresh.
  for (size_t i = 0; i < kRequiredEntries; ++i) {
    if (client.entries[i]) continue;
    Unbind(client);
    return false;
  }
  return true;
}

void ReleaseUse(JobscopeClient& client) {
  // The last use unloads the module, so the caller must hold the lock and have finished its calls
  // into the client.
  if (client.useCount > 0 && --client.useCount == 0) Unbind(client);
}

BOOL CreateId(Entry entry, JobscopeHandle handle, char* buffer) {
  const auto create = EntryOf<CreateIdEntry>(entry);
  if (!create) return FALSE;
  // The buffer must have at least 64 bytes. With the last byte forced to zero below, an id has at
  // most 63 characters.
  std::memset(buffer, 0, kJobIdBytes);
  const BOOL made = create(handle, buffer, kJobIdBytes);
  buffer[kJobIdBytes - 1] = '\0';
  return made;
}

// Cut at the slot and zero-padded; the slot is unterminated when the text
// fills it.
template <size_t N>
void CopySlot(char (&slot)[N], const std::string& text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), std::min(text.size(), N));
}

// The match is exact and case-sensitive, and an unlisted type counts as normal. For Fax this is
// only a first value, which FillJobscopeRecord settles from the fax text.
DWORD JobKindOf(const std::string& jobType) {
  static constexpr std::pair<std::string_view, DWORD> kKinds[] = {
      {"SecurePrint", kJobscopeKindSecure},    {"SamplePrint", kJobscopeKindSample},
      {"DelayedPrint", kJobscopeKindDelayed},  {"Form", kJobscopeKindForm},
      {"SaveToMailBox", kJobscopeKindMailbox}, {"Fax", kJobscopeKindFaxAttributes},
  };
  for (const auto& [type, kind] : kKinds)
    if (jobType == type) return kind;
  return kJobscopeKindNormal;
}

// A line of the fax text that sets the job attribute of a fax destination.
bool HasDestinationAttributeLine(const std::string& text) {
  static constexpr std::string_view kLine = "@PJL SET JOBATTR=\"@DESE";
  // Only the start of each line is compared, so the same characters further along a line do not
  // count. After a final line feed start equals the size, which compare still accepts.
  for (size_t start = 0; start <= text.size();) {
    if (text.compare(start, kLine.size(), kLine) == 0) return true;
    const size_t feed = text.find('\n', start);
    if (feed == std::string::npos) break;
    start = feed + 1;
  }
  return false;
}

// CopySlot may fill a slot without a terminator, so the length is bounded by the slot's size.
std::string SlotText(const char* slot, size_t size) { return std::string(slot, strnlen(slot, size)); }

LONGLONG ToUnixSeconds(const FILETIME& time) {
  const ULONGLONG ticks = (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  // Both sides are made signed first, so a time before 1970 comes out negative and does not wrap.
  return static_cast<LONGLONG>(ticks / kFileTimeTicksPerSecond) - static_cast<LONGLONG>(kUnixEpochSeconds);
}

FILETIME FromUnixSeconds(LONGLONG seconds) {
  const ULONGLONG ticks =
      static_cast<ULONGLONG>(seconds + static_cast<LONGLONG>(kUnixEpochSeconds)) * kFileTimeTicksPerSecond;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The local time at `seconds`, and the local clock's offset from UTC then.
SYSTEMTIME LocalTimeAt(LONGLONG seconds, LONGLONG& bias) {
  const FILETIME utc = FromUnixSeconds(seconds);
  FILETIME local{};
  FileTimeToLocalFileTime(&utc, &local);
  // Local minus UTC: one hour ahead of UTC gives 3600.
  bias = ToUnixSeconds(local) - seconds;
  SYSTEMTIME time{};
  FileTimeToSystemTime(&local, &time);
  return time;
}

// Seconds from now to the next delayed-print time: today's when it has not
// passed by the minute, else tomorrow's.
LONG DelayUntil(WORD delayedPrintTime, LONGLONG now) {
  // The hour is in the high byte and the minute in the low one, so 0x0E1E is 14:30.
  const int hour = delayedPrintTime >> 8;
  const int minute = delayedPrintTime & 0xFF;
  LONGLONG bias = 0;
  SYSTEMTIME local = LocalTimeAt(now, bias);
  // Going through tomorrow's local time gets the date right across the end of a month or year, and
  // refreshes bias for that day.
  if (hour * 60 + minute < local.wHour * 60 + local.wMinute) local = LocalTimeAt(now + kSecondsPerDay, bias);
  local.wHour = static_cast<WORD>(hour);
  local.wMinute = static_cast<WORD>(minute);
  local.wSecond = 0;
  local.wMilliseconds = 0;
  FILETIME target{};
  // Fails for values that are no time of day, such as hour 25, and the delay is then 0.
  if (!SystemTimeToFileTime(&local, &target)) return 0;
  // The target is local time, so the bias is taken off to compare it with now in UTC. For 14:30, a
  // local time of 13:00:10 gives 5390 seconds, and 15:00:00 gives 84600, up to 14:30 tomorrow.
  return static_cast<LONG>(ToUnixSeconds(target) - bias - now);
}

// Into a zeroed block of kOldBlockSize bytes.
void ConvertToOldBlock(const JobscopeRecord& record, BYTE* block) {
  const JobscopeJobPart& job = record.job;
  const JobscopeDestinationPart& from = record.destination;
  auto& old = *reinterpret_cast<JobscopeOldJob*>(block);
  auto& to = *reinterpret_cast<JobscopeOldDestination*>(block + sizeof(JobscopeOldJob));
  old.dwDestinations = job.dwDestinations;
  // Style 3, which InitJobscopeRecord sets, is 2 in this layout; any other style becomes 0.
  old.dwStyle = job.dwStyle == 3 ? 2 : 0;
  old.dwParameter = job.dwParameter;
  std::memcpy(old.szPortName, job.szPortName, sizeof old.szPortName);
  std::memcpy(old.szPrinterName, job.szPrinterName, sizeof old.szPrinterName);
  old.pDestinations = &to;
  to.dwSize = sizeof to;
  // This layout tells apart only fax with attributes and everything else; the other job kinds are
  // lost.
  to.dwMode = from.dwJobKind == kJobscopeKindFaxAttributes ? 1 : 0;
  to.dwHandOverTime = from.dwHandOverTime;
  std::memcpy(to.szPortName, from.szPortName, sizeof to.szPortName);
  std::memcpy(to.szJobId, from.szJobId, sizeof to.szJobId);
  std::memcpy(to.szDocumentName, from.szDocumentName, sizeof to.szDocumentName);
  std::memcpy(to.szFaxLine1, from.szFaxLine1, sizeof to.szFaxLine1);
  std::memcpy(to.szFaxLine2, from.szFaxLine2, sizeof to.szFaxLine2);
}

}  // namespace

JobscopeHandle InitializeJobscope(DWORD argument) {
  JobscopeClient& client = Client();
  InitializeEntry initialize = nullptr;
  {
    const std::lock_guard guard(client.lock);
    // Only the first use binds. A failed Bind leaves the count at 0, so a later call tries again.
    if (client.useCount == 0 && !Bind(client)) return nullptr;
    ++client.useCount;
    initialize = reinterpret_cast<InitializeEntry>(client.entries[kInitialize]);
  }
  // The use raised above keeps the module loaded through the call.
  const JobscopeHandle handle = initialize(argument);
  // With a handle the use stays raised until UninitializeJobscope; without one it is given back
  // below, which unloads the module if it was the only use.
  if (handle) return handle;
  const std::lock_guard guard(client.lock);
  ReleaseUse(client);
  return nullptr;
}

LONG UninitializeJobscope(JobscopeHandle handle) {
  const auto uninitialize = EntryOf<HandleEntry>(kUnInitialize);
  if (!uninitialize) return 0;
  // The client's function runs before the use is released, since the release may unload the module
  // that contains it.
  const LONG result = uninitialize(handle);
  JobscopeClient& client = Client();
  const std::lock_guard guard(client.lock);
  ReleaseUse(client);
  return result;
}

BOOL JobscopeCreateJobId(JobscopeHandle handle, char* buffer) { return CreateId(kCreateJobId, handle, buffer); }

BOOL JobscopeCreateClientId(JobscopeHandle handle, char* buffer) { return CreateId(kCreateClientId, handle, buffer); }

LONG JobscopeSetJobData(JobscopeHandle handle, JobscopeRecord& record) {
  // The newer entry takes the record's job part directly; the converted block is needed only when
  // it is absent.
  if (const auto setDataEx = EntryOf<SetDataEntry>(kSetVjmDataEx)) return setDataEx(handle, &record.job);
  const auto setData = EntryOf<SetDataEntry>(kSetVjmData);
  if (!setData) return 0;
  // GPTR gives fixed, zeroed memory, so the handle is itself the pointer, and fields that
  // ConvertToOldBlock leaves alone are zero.
  const HGLOBAL memory = GlobalAlloc(GPTR, kOldBlockSize);
  if (!memory) return 0;
  ConvertToOldBlock(record, static_cast<BYTE*>(memory));
  const LONG result = setData(handle, memory);
  GlobalFree(memory);
  return result;
}

void JobscopeExec(JobscopeHandle handle) {
  if (const auto exec = EntryOf<HandleEntry>(kExec)) exec(handle);
}

// This also clears hClient without uninitializing it, so a record that holds a handle must go
// through ReleaseJobscopeRecord or its use is never given back.
void InitJobscopeRecord(JobscopeRecord& record) {
  std::memset(&record, 0, sizeof record);
  record.job.dwSize = sizeof record.job;
  record.job.dwDestinations = 1;
  record.job.dwStyle = 3;
  record.job.dwParameter = 11;
  record.destination.dwSize = sizeof record.destination;
}

void ReleaseJobscopeRecord(JobscopeRecord& record) {
  if (record.hClient) UninitializeJobscope(record.hClient);
  // Leaves the record with its defaults and no handle, so it can be filled again and a second
  // release does nothing.
  InitJobscopeRecord(record);
}

// The record must have been through InitJobscopeRecord, because hClient is read first to release
// an earlier client. On success the record owns a handle until ReleaseJobscopeRecord; on failure
// it holds none.
bool FillJobscopeRecord(JobscopeRecord& record, CJobInfoBlock& block, IDeviceModelMgr& manager) {
  if (record.hClient) ReleaseJobscopeRecord(record);
  record.hClient = InitializeJobscope(0);
  if (!record.hClient) return false;
  JobscopeDestinationPart& destination = record.destination;
  if (!JobscopeCreateJobId(record.hClient, destination.szJobId) ||
      !JobscopeCreateClientId(record.hClient, record.szClientId)) {
    ReleaseJobscopeRecord(record);
    return false;
  }

  const std::string port = block.GetFieldText(kJobInfoPortName);
  CopySlot(destination.szDocumentName, block.GetFieldText(kJobInfoDocumentName));
  CopySlot(record.job.szPrinterName, block.GetFieldText(kJobInfoPrinterName));
  CopySlot(record.job.szUserName, block.GetFieldText(kJobInfoUserName));
  CopySlot(record.job.szPortName, port);
  CopySlot(destination.szPortName, port);
  CopySlot(destination.szDestination, block.GetFieldText(kJobInfoDestination));
  const std::string jobType = block.GetFieldText(kJobInfoJobType);
  destination.dwJobKind = JobKindOf(jobType);

  const std::string clientId = SlotText(record.szClientId, sizeof record.szClientId);
  const std::string jobId = SlotText(destination.szJobId, sizeof destination.szJobId);
  const std::string monitorJobId = clientId + "." + jobId;
  // Two ids of 63 characters, the dot and the terminator make exactly 128 bytes. With both ids
  // empty only a dot would be left, so nothing is stored.
  if ((!clientId.empty() || !jobId.empty()) && monitorJobId.size() + 1 <= kMonitorJobIdBytes)
    block.SetFieldText(kJobInfoMonitorJobId, monitorJobId);

  std::string staple;
  // Only a setting that reads Off gives 0; an unreadable one counts as 1.
  destination.dwStaple =
      SUCCEEDED(manager.GetCurrentOptionA(feature::kStapleInMenu, staple)) && staple == "Off" ? 0 : 1;
  int delayed = 0;
  // An unreadable time leaves the field as it was, which is 0 after InitJobscopeRecord.
  if (SUCCEEDED(manager.GetCurrentOptionInt(feature::kDelayedPrintTime, delayed)))
    record.wDelayedPrintTime = static_cast<WORD>(delayed);

  if (jobType == "Fax") {
    CopySlot(destination.szFaxLine1, block.GetFieldText(kJobInfoFaxLine1));
    CopySlot(destination.szFaxLine2, block.GetFieldText(kJobInfoFaxLine2));
    // Replaces the kind JobKindOf gave: a fax keeps the attribute kind only if its text has the
    // attribute line.
    destination.dwJobKind = HasDestinationAttributeLine(block.GetFieldText(kJobInfoFaxText))
                                ? kJobscopeKindFaxAttributes
                                : kJobscopeKindFax;
  }
  return true;
}

void SubmitJobscopeRecord(JobscopeRecord& record) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const LONGLONG seconds = ToUnixSeconds(now);
  JobscopeDestinationPart& destination = record.destination;
  destination.dwHandOverTime = static_cast<DWORD>(seconds);
  // Uses the same seconds as dwHandOverTime, so the delay counts from the hand-over time in the
  // record. Other kinds leave lDelay alone.
  if (destination.dwJobKind == kJobscopeKindDelayed) destination.lDelay = DelayUntil(record.wDelayedPrintTime, seconds);
  // The pointer leads into the record itself, so it is set here, at the address the record has
  // when it is handed over.
  record.job.pDestination = &destination;
  // A result of 0 counts as not submitted, which covers a missing client function and a failed
  // allocation too.
  record.bSubmitted = JobscopeSetJobData(record.hClient, record) != 0 ? 1 : 0;
}

}  // namespace Qvpf
