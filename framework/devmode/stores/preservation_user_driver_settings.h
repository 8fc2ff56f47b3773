// The per-user device-option stores ("EXTERNAL_PRINTERDATA"): the
// installed options (DEVICE_OPTIONS) and the communication settings
// (DEVICE_COMMUNICATION) of the printer. The whole buffer is saved as one
// package in printer data (shared by all users) and in the user's key of
// the printer, each stamped with the time of its last change; on load the
// newer copy wins.
#pragma once

#include <string>

#include "framework/devmode/stores/preservation_package.h"

namespace Qvpf {

class CPreservation_UserDriverSettings : public CPreservation_Package {
 public:
  // True for the device options, false for the communication settings.
  explicit CPreservation_UserDriverSettings(bool deviceOptions);

  bool BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer, LPCSTR storageClass,
                        LPCSTR firstQualifier, LPCSTR secondQualifier, bool writeCache) override;
  // A successful change stamps the update time.
  HRESULT SetValueText(BYTE* buffer, LPCSTR keyword, LPCSTR text) override;
  bool SaveAll(HANDLE printer, DWORD route) override;
  // Chooses the newer of the printer's and the user's copy.
  bool Load(HANDLE printer, DWORD route, DWORD kind) override;
  void Flush() override;
  // Values are written only in the package.
  bool SaveValue(DWORD, const std::string&, const std::u16string&) override { return true; }
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override;

  // True when the user's copy carries another description's identity.
  bool IsUserCacheStale(HANDLE printer, DWORD identity);
  bool IsUserCopyNewer() const { return m_bUserCopyNewer; }

 protected:
  bool ReadPackage() override;

 private:
  bool WritePackage(DWORD route);
  // A copy of the printer's layout and identity beside the user's package,
  // so that it can be read back with its own layout.
  void CopyLayoutToUser();
  bool ReadPlain(const std::string& keyword, const std::string& fallbackKeyword, std::u16string& text);
  bool ReadPrinterValue(const std::string& keyword, std::u16string& text);
  std::string RenumberTrayKeyword(const std::string& keyword);

  SYSTEMTIME m_UpdateTime{};
  bool m_bUserCopyNewer = false;
  bool m_bPrinterWritesAllowed = true;
  PendingValues m_PendingPrinter;
  PendingValues m_PendingUser;
};

}  // namespace Qvpf
