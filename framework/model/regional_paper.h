// The regional paper defaults by the user's country, and the two features
// whose defaults follow them.
#pragma once

#include <string>

#include "framework/model/feature.h"

namespace Qvpf {

// One row of the country table.
struct RegionalPaperDefaults {
  DWORD country;              // international dialling code
  const char* regionalPaper;  // option of "RegionalPaperSetting"
  const char* switchPaper;    // option of "SwitchPaperSize"
};

// The first row for the user's country code; null for a country the table
// does not hold or that the locale does not say.
const RegionalPaperDefaults* FindRegionalPaperDefaults();

// Default: the pre-configured option, else the country's regional paper,
// else "Legal13".
class CFeature_RegionalPaperSetting : public CFeature_PlugIn {
 public:
  CFeature_RegionalPaperSetting(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                const DDNodeRef* node);

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  std::string m_defaultOption;  // computed on first need
};

// Default: the pre-configured option, else the country's switch paper,
// else "Taiwan".
class CFeature_SwitchPaperSize : public CFeature_PlugIn {
 public:
  CFeature_SwitchPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                           const DDNodeRef* node);

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  std::string m_defaultOption;  // computed on first need
};

}  // namespace Qvpf
