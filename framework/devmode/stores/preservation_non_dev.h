// The store of the settings that stay out of the DEVMODE ("OEMDM"): values
// under "NonDev" in printer data, in the user's key (only when the store's
// "PrinterPreference" is "True"), in a saved setting or in the
// document-property file. "SpecialPagesSummary" is kept in binary form.
#pragma once

#include <map>

#include "framework/devmode/stores/preservation.h"

namespace Qvpf {

class CPreservation_NonDev : public CPreservation {
 public:
  bool BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer, LPCSTR storageClass,
                        LPCSTR firstQualifier, LPCSTR secondQualifier, bool writeCache) override;
  bool Load(HANDLE printer, DWORD route, DWORD kind) override;
  bool SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) override;
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override;
  bool ReadUserString(const std::u16string& location, const std::string& keyword, std::u16string& text) override;
  bool ReadPrinterDataString(const std::u16string& location, const std::string& keyword, std::u16string& text) override;
  bool WritePrinterDataString(const std::u16string& location, const std::string& keyword,
                              const std::u16string& text) override;
  // Every value of the user's "NonDev" key; false when the printer's key
  // path cannot be built.
  virtual bool LoadUserValues();

 private:
  // The REG_SZ summary of an older driver becomes the binary value.
  void ConvertLegacySummary(HANDLE printer);

  std::map<std::u16string, std::u16string> m_UserValues;
};

}  // namespace Qvpf
