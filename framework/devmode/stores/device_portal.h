// The accounting and job-owner settings of the PostScript driver-settings
// store, exchanged with printer data in a compact form of their own:
// "OEMJobAccountMode" (1 for a user account, else 0) and "OEMJobAccountInfo"
// ("Flags=<n>" and one "<entry>=<value>" string per held information value).
// The rendering plug-in reads them back through the same class.
//
// Values pass through as the store hands them: the store keeps the two
// passwords ("JobOwnerNamePassword_Admin", "BillingIDPassword_Admin") and
// every protected feature in their protected form, so the portal neither
// encodes nor decodes. The portal has no lock; it belongs to one store.
#pragma once

#include <map>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDevicePortal {
 public:
  CDevicePortal() = default;
  virtual ~CDevicePortal() = default;
  CDevicePortal(const CDevicePortal&) = delete;
  CDevicePortal& operator=(const CDevicePortal&) = delete;

  // True with the held text when the keyword is a portal keyword with a value.
  virtual bool GetValue(const std::u16string& keyword, std::u16string& text) const;
  // Replaces the held text of a portal keyword; any other keyword keeps
  // nothing and answers false.
  virtual bool SetValue(const std::u16string& keyword, const std::u16string& text);
  // Writes "OEMJobAccountMode", then "OEMJobAccountInfo" directly under
  // "PrinterDriverData"; stops at the first write that fails and answers it.
  virtual bool SaveAccountInfo(HANDLE printer) const;
  // Reads both values into the portal; a missing or unreadable value leaves
  // the keywords it carries as they were. Always true.
  virtual bool LoadAccountInfo(HANDLE printer);

  // "AccountMode" and the keywords of the flag and information tables.
  static bool IsPortalKeyword(const std::u16string& keyword);

 private:
  void LoadAccountMode(HANDLE printer);
  void LoadInfoList(HANDLE printer);
  DWORD FlagWord() const;
  void SetFlags(DWORD flags);

  std::map<std::u16string, std::u16string> m_Values;
};

}  // namespace Qvpf
