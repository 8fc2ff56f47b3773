// The registry store of device-capability answers. Short-term entries live in
// the user's per-printer key and count for 10 seconds; long-term entries live
// in the printer's data (shared by all users, stamped with the time of the
// refresh that wrote them) and in the user's key, where one counts only while
// it carries the printer entry's stamp and, for papers, while the system forms
// key is unchanged since it was stored.
#pragma once

#include <optional>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDevCapsCache {
 public:
  CDevCapsCache(HANDLE printer, bool stamp);
  virtual ~CDevCapsCache() = default;
  CDevCapsCache(const CDevCapsCache&) = delete;
  CDevCapsCache& operator=(const CDevCapsCache&) = delete;

  // "Data" (when data is given) then "Result"; touch renews "UpdateTime".
  virtual bool WriteUserEntry(const std::string& entry, const void* data, DWORD size, DWORD value, bool touch);
  // "Result" then, with a buffer, "Data", which must be exactly `capacity`
  // bytes, so that a stored entry never runs past the caller's buffer.
  virtual bool ReadUserEntry(const std::string& entry, void* buffer, DWORD capacity, DWORD& value);
  virtual bool WritePrinterDataEntry(const std::string& entry, const void* data, DWORD size, DWORD value, bool stamp);
  virtual bool ReadPrinterDataEntry(const std::string& entry, void* buffer, DWORD capacity, DWORD& value);
  // Touched at most 10 seconds ago within the same UTC hour.
  virtual bool IsUserEntryFresh(const std::string& entry);
  // The user's long-term entry carries the printer entry's stamp (and, for
  // papers, the current forms time).
  virtual bool IsValid(const std::string& entry, bool paper);
  // The printer data's forms time equals the forms key's last-write time.
  virtual bool ReadFormsDbTime();
  virtual bool StampPrinterDataEntry(const std::string& entry);
  virtual bool StampUserEntry(const std::string& entry);
  virtual bool StorePrinterDataFormsTime();
  virtual bool StoreUserFormsTime();
  // Read once for the life of the object, as the user key path is.
  virtual bool IsLocalPrinter();
  virtual bool IsFormsCheckPending() { return m_bFormsCheckPending; }
  // The printer's user key path; true only when that key exists.
  virtual bool GetUserKey(std::u16string& path);
  virtual bool TouchUserEntry(const std::string& entry);

  // The key of an entry below the user key or below "PrinterDriverData".
  static std::u16string GetEntryPath(const std::string& entry);

 private:
  // The printer's user key path, built once for the life of the object:
  // building it reads the description and the printer's identity.
  const std::u16string* UserKeyPath();
  // The path of an entry's key (the "Capabilities" key for none) below the
  // user key; empty when there is no user key path.
  std::u16string UserSubKeyPath(const std::string& entry);
  bool WriteUserValue(const std::string& entry, const char16_t* name, DWORD type, const void* data, DWORD size);
  bool ReadUserValue(const std::string& entry, const char16_t* name, DWORD type, void* buffer, DWORD size);
  bool ReadPrinterDataTime(const std::string& entry, const char16_t* name, FILETIME& time);
  bool ReadIsLocalPrinter();
  // The forms key's last-write time, when it lies before now.
  bool ReadFormsKeyTime(FILETIME& time);

  HANDLE m_hPrinter;
  bool m_bFormsCheckPending = false;
  bool m_bStamp;
  FILETIME m_seenPrinterDataTime{};
  FILETIME m_seenFormsTime{};
  FILETIME m_creationTime{};
  std::u16string m_userKeyPath;
  std::optional<bool> m_isLocal;
};

}  // namespace Qvpf
