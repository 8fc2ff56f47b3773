// The registry store of device-capability answers: short-term ones per user,
// long-term ones in the printer's data.
#include "ui/host/capabilities_cache.h"

#include <cstring>
#include <vector>

#include "framework/base/printer_data.h"
#include "framework/base/scoped_reg_key.h"
#include "framework/devmode/stores/printer_user_registry.h"

namespace Qvpf {

namespace {

// Stores each capability answer as a registry entry: a number, optional bytes and a time, either
// below the user's printer key or in the printer's data. Short-term user entries are judged by
// their age, through TouchUserEntry and IsUserEntryFresh. Long-term ones are judged by IsValid,
// which wants the user's time to equal the printer's. IsValid also remembers the times it saw, and
// StampUserEntry and StoreUserFormsTime write those, so it must run before them. Paper answers
// depend on the time of the system's forms key as well.
constexpr char16_t kCapabilitiesKey[] = u"DriverSettings\\Capabilities";
constexpr char16_t kFormsKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";
constexpr char16_t kData[] = u"Data";
constexpr char16_t kResult[] = u"Result";
constexpr char16_t kUpdateTime[] = u"UpdateTime";
constexpr char16_t kFormDbTime[] = u"FormDBTime";
// A short-term entry counts this many seconds after its last touch.
constexpr DWORD kFreshSeconds = 10;

// Joins the halves into one number that can be compared. Zero serves as "no time seen" in the
// stamping methods.
ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b) { return Ticks(a) == Ticks(b); }

// Widens character by character, which is right for ASCII entry names only.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The system forms key's last-write time.
bool QueryFormsKeyTime(FILETIME& time) {
  ScopedRegKey key;
  return key.Open(HKEY_LOCAL_MACHINE, kFormsKey, KEY_READ) &&
         RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, &time) == ERROR_SUCCESS;
}

}  // namespace

// The time is taken once, so the printer entries stamped through one object share the same time.
CDevCapsCache::CDevCapsCache(HANDLE printer, bool stamp) : m_hPrinter(printer), m_bStamp(stamp) {
  GetSystemTimeAsFileTime(&m_creationTime);
}

std::u16string CDevCapsCache::GetEntryPath(const std::string& entry) {
  return std::u16string(kCapabilitiesKey) + u"\\" + Widen(entry);
}

const std::u16string* CDevCapsCache::UserKeyPath() {
  // Resolved on first use and kept. A failure leaves the path empty, so the next call tries again.
  if (m_userKeyPath.empty()) GetPrinterUserKeyPath(m_hPrinter, m_userKeyPath);
  return m_userKeyPath.empty() ? nullptr : &m_userKeyPath;
}

// Unlike UserKeyPath, this also proves that the key exists; path is left alone on failure.
bool CDevCapsCache::GetUserKey(std::u16string& path) {
  const std::u16string* resolved = UserKeyPath();
  ScopedRegKey key;
  if (!resolved || !key.Open(HKEY_CURRENT_USER, *resolved, KEY_READ)) return false;
  path = *resolved;
  return true;
}

std::u16string CDevCapsCache::UserSubKeyPath(const std::string& entry) {
  const std::u16string* root = UserKeyPath();
  if (!root) return {};
  // An empty entry means the capabilities key itself, where the forms time is kept. An entry "X"
  // gives the user key followed by "\DriverSettings\Capabilities\X".
  return *root + u"\\" + (entry.empty() ? std::u16string(kCapabilitiesKey) : GetEntryPath(entry));
}

// The user key must exist already: only the keys below it are made here.
bool CDevCapsCache::WriteUserValue(const std::string& entry, const char16_t* name, DWORD type, const void* data,
                                   DWORD size) {
  std::u16string path;
  if (!GetUserKey(path)) return false;
  ScopedRegKey key;
  return key.Create(HKEY_CURRENT_USER, UserSubKeyPath(entry), KEY_WRITE) &&
         RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

// A sub-key that opens proves the user key exists; no separate look.
bool CDevCapsCache::ReadUserValue(const std::string& entry, const char16_t* name, DWORD type, void* buffer,
                                  DWORD size) {
  const std::u16string path = UserSubKeyPath(entry);
  ScopedRegKey key;
  if (path.empty() || !key.Open(HKEY_CURRENT_USER, path, KEY_READ)) return false;
  DWORD stored_type = 0;
  DWORD stored_size = 0;
  // The size first, so that a value of any other size is refused unread.
  if (RegQueryValueExW(key.get(), name, nullptr, &stored_type, nullptr, &stored_size) != ERROR_SUCCESS ||
      stored_type != type || stored_size != size)
    return false;
  // stored_size equals the buffer's size by now and acts as its limit, so a value that has grown
  // since the first query fails instead of overrunning the buffer.
  return RegQueryValueExW(key.get(), name, nullptr, &stored_type, static_cast<BYTE*>(buffer), &stored_size) ==
         ERROR_SUCCESS;
}

bool CDevCapsCache::WriteUserEntry(const std::string& entry, const void* data, DWORD size, DWORD value, bool touch) {
  // Data goes before Result, so a new entry whose data could not be written has no Result and
  // reads as missing. Null data leaves an older Data value in place.
  if (data && !WriteUserValue(entry, kData, REG_BINARY, data, size)) return false;
  if (!WriteUserValue(entry, kResult, REG_DWORD, &value, sizeof value)) return false;
  // A failed touch is not reported: the entry is stored, but will not count as fresh on the
  // strength of this write.
  if (touch) TouchUserEntry(entry);
  return true;
}

bool CDevCapsCache::ReadUserEntry(const std::string& entry, void* buffer, DWORD capacity, DWORD& value) {
  DWORD result = 0;
  if (!ReadUserValue(entry, kResult, REG_DWORD, &result, sizeof result)) return false;
  // The capacity must be the exact size of the stored data, not an upper limit. Without a buffer
  // the number alone is read.
  if (buffer && capacity && !ReadUserValue(entry, kData, REG_BINARY, buffer, capacity)) return false;
  // Set last, so the caller's value stays untouched when the data is refused.
  value = result;
  return true;
}

// The same order as in WriteUserEntry, and here too the result of the stamp is ignored.
bool CDevCapsCache::WritePrinterDataEntry(const std::string& entry, const void* data, DWORD size, DWORD value,
                                          bool stamp) {
  const std::u16string path = GetEntryPath(entry);
  if (data && !SetPrinterDataBytes(m_hPrinter, path, kData, data, size)) return false;
  if (!SetPrinterDataDword(m_hPrinter, path, kResult, value)) return false;
  if (stamp) StampPrinterDataEntry(entry);
  return true;
}

bool CDevCapsCache::ReadPrinterDataEntry(const std::string& entry, void* buffer, DWORD capacity, DWORD& value) {
  const std::u16string path = GetEntryPath(entry);
  DWORD result = 0;
  if (!GetPrinterDataDword(m_hPrinter, path, kResult, result)) return false;
  if (buffer && capacity) {
    std::vector<BYTE> data;
    if (!GetPrinterDataBinary(m_hPrinter, path, kData, data) || data.size() != capacity) return false;
    std::memcpy(buffer, data.data(), capacity);
  }
  value = result;
  return true;
}

bool CDevCapsCache::TouchUserEntry(const std::string& entry) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // Writes a SYSTEMTIME of 16 bytes under the name where StampUserEntry puts a FILETIME of 8. The
  // size check in ReadUserValue keeps them apart: a touched entry fails IsValid and a stamped one
  // is not fresh.
  return WriteUserValue(entry, kUpdateTime, REG_BINARY, &now, sizeof now);
}

bool CDevCapsCache::IsUserEntryFresh(const std::string& entry) {
  SYSTEMTIME stored{};
  if (!ReadUserValue(entry, kUpdateTime, REG_BINARY, &stored, sizeof stored)) return false;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // Date and hour must match, which keeps the sum below within one hour. An entry touched at
  // 10:59:58 is therefore stale at 11:00:01.
  if (stored.wYear != now.wYear || stored.wMonth != now.wMonth || stored.wDay != now.wDay || stored.wHour != now.wHour)
    return false;
  // From 10:05:55 to 10:06:03 this gives 363 - 355 = 8, still fresh. If the clock was set back,
  // the unsigned result wraps to a huge number and the entry is stale.
  const DWORD elapsed = (now.wMinute * 60u + now.wSecond) - (stored.wMinute * 60u + stored.wSecond);
  return elapsed <= kFreshSeconds;
}

bool CDevCapsCache::ReadPrinterDataTime(const std::string& entry, const char16_t* name, FILETIME& time) {
  std::vector<BYTE> bytes;
  const std::u16string path = entry.empty() ? std::u16string(kCapabilitiesKey) : GetEntryPath(entry);
  if (!GetPrinterDataBinary(m_hPrinter, path, name, bytes) || bytes.size() != sizeof time) return false;
  std::memcpy(&time, bytes.data(), sizeof time);
  return true;
}

bool CDevCapsCache::ReadFormsKeyTime(FILETIME& time) {
  if (!QueryFormsKeyTime(time)) return false;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // A forms time that is not yet past is refused like an unreadable one.
  return Ticks(now) > Ticks(time);
}

// The user's copy is valid when it carries the same time as the printer's entry; which of them is
// newer plays no part. Paper entries must also match the forms key.
bool CDevCapsCache::IsValid(const std::string& entry, bool paper) {
  m_seenPrinterDataTime = {};
  FILETIME user{};
  const bool userRead = ReadUserValue(entry, kUpdateTime, REG_BINARY, &user, sizeof user);
  FILETIME printer{};
  const bool printerRead = ReadPrinterDataTime(entry, kUpdateTime, printer);
  // Kept even when the times differ, so that a renewed user copy can be stamped with the printer's
  // time.
  if (printerRead) m_seenPrinterDataTime = printer;
  if (!userRead || !printerRead || !SameTime(user, printer)) return false;
  if (!paper) return true;
  // Stays set when the forms time cannot be read, which tells an undecided check from a real
  // mismatch; both return false.
  m_bFormsCheckPending = true;
  m_seenFormsTime = {};
  FILETIME stored{};
  const bool storedRead = ReadUserValue("", kFormDbTime, REG_BINARY, &stored, sizeof stored);
  FILETIME forms{};
  if (!ReadFormsKeyTime(forms)) return false;
  m_bFormsCheckPending = false;
  if (storedRead && SameTime(stored, forms)) return true;
  // Remembered on a missing or different stored time, for StoreUserFormsTime to write.
  m_seenFormsTime = forms;
  return false;
}

// Answers whether the forms time in the printer's data still matches the system's, and does not
// hand the time out. Without a stored time the pending flag is left as it was.
bool CDevCapsCache::ReadFormsDbTime() {
  FILETIME stored{};
  if (!ReadPrinterDataTime("", kFormDbTime, stored)) return false;
  m_bFormsCheckPending = true;
  FILETIME forms{};
  if (!ReadFormsKeyTime(forms)) return false;
  m_bFormsCheckPending = false;
  return SameTime(stored, forms);
}

bool CDevCapsCache::StampPrinterDataEntry(const std::string& entry) {
  // With stamping switched off this does nothing and counts as success.
  if (!m_bStamp) return true;
  return SetPrinterDataBytes(m_hPrinter, GetEntryPath(entry), kUpdateTime, &m_creationTime, sizeof m_creationTime);
}

bool CDevCapsCache::StampUserEntry(const std::string& entry) {
  // Needs an IsValid call for the same entry just before: the time held is that of the last entry
  // checked, and zero when its printer time could not be read.
  if (Ticks(m_seenPrinterDataTime) == 0) return false;
  return WriteUserValue(entry, kUpdateTime, REG_BINARY, &m_seenPrinterDataTime, sizeof m_seenPrinterDataTime);
}

bool CDevCapsCache::StorePrinterDataFormsTime() {
  FILETIME forms{};
  // Takes the key's time directly, without the comparison with the clock that ReadFormsKeyTime
  // makes.
  if (!QueryFormsKeyTime(forms)) return false;
  return SetPrinterDataBytes(m_hPrinter, kCapabilitiesKey, kFormDbTime, &forms, sizeof forms);
}

bool CDevCapsCache::StoreUserFormsTime() {
  if (Ticks(m_seenFormsTime) == 0) return false;
  return WriteUserValue("", kFormDbTime, REG_BINARY, &m_seenFormsTime, sizeof m_seenFormsTime);
}

bool CDevCapsCache::IsLocalPrinter() {
  // Asked once per object. A failed query is kept as "not local" too.
  if (!m_isLocal) m_isLocal = ReadIsLocalPrinter();
  return *m_isLocal;
}

bool CDevCapsCache::ReadIsLocalPrinter() {
  DWORD needed = 0;
  // The first call has no buffer and just learns the size needed.
  GetPrinterW(m_hPrinter, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return false;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(m_hPrinter, 4, buffer.data(), needed, &needed)) return false;
  PRINTER_INFO_4W info{};
  // Copied out because the byte buffer is not typed as the structure. The string pointers in info
  // still point into that buffer; only the attributes are used.
  std::memcpy(&info, buffer.data(), sizeof info);
  return (info.Attributes & PRINTER_ATTRIBUTE_LOCAL) != 0;
}

}  // namespace Qvpf
