// Description features whose default option ("DefaultOption") is computed
// rather than read from the description; every other attribute and every
// read and write is the plain description feature's.
#pragma once

#include <string>
#include <vector>

#include "framework/model/feature.h"

namespace Qvpf {

// "Standard" unless the feature set "pfsst_FeatureSet" is "QV" and the
// accounting component is installed; without a feature set, the
// description's default.
class CFeature_AccountingSystem : public CFeature_PlugIn {
 public:
  CFeature_AccountingSystem(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                            const DDNodeRef* node);

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  std::string m_standardOption = "Standard";
};

// The forms folder below the shared documents: "<documents>\<driver
// folder>\<string 26105>", computed once.
class CFeature_FormFolder : public CFeature_PlugIn {
 public:
  CFeature_FormFolder(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  std::string m_defaultFolder;  // UTF-8, empty until computed
};

// Zero bytes of the size the feature's "*DataType:" gives as its second item
// ("STR(600)": 600); 8283 without one.
class CFeature_SpecialPageSummary : public CFeature_PlugIn {
 public:
  CFeature_SpecialPageSummary(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                              const DDNodeRef* node);

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  DWORD m_bufferSize = 0;
  std::vector<BYTE> m_defaultBuffer;
};

// The TrueType handling ("TrueTypeFont" and "TTOption") when the
// page-description language is PCL: the pre-configured option of
// "TrueTypeFont", else the default of the user's country.
class CFeature_TrueTypeFont : public CFeature_PlugIn {
 public:
  CFeature_TrueTypeFont(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);

  // Bitmaps and plain TrueType in countries 7, 30 and 359, replacement by
  // printer fonts elsewhere (or when the country cannot be read).
  virtual LPCSTR GetLocaleDefault();

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  std::string m_defaultOption;  // computed on first need
};

// "Off" for a monochrome preview ("ColorSwitch" "Mono" or "OutputColor"
// "Gray"), else "On".
class CFeature_PreviewInColor : public CFeature_PlugIn {
 public:
  CFeature_PreviewInColor(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                          const DDNodeRef* node);

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
};

// The user's measurement system: "Millimeter" for metric, else "Inches".
class CFeature_Units : public CFeature_PlugIn {
 public:
  CFeature_Units(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  std::string m_defaultOption;  // computed on first need
};

}  // namespace Qvpf
