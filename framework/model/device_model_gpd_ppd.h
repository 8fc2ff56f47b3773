// The core printer driver's own printer description (the Unidrv GPD or the
// PostScript PPD) as a device model: every call goes to the core driver's
// helper interface. The helper belongs to the core driver; the model only
// keeps the pointer it is given and never adds or releases a reference.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/model/device_model.h"

namespace Qvpf {

// What both cores answer alike. Every call that needs the helper answers
// E_FAIL while none is stored.
class CDeviceModel_GpdPpd : public CDeviceModel {
 public:
  ~CDeviceModel_GpdPpd() override = default;

  // The arrays and texts belong to the core driver and are handed on as it
  // answers them.
  HRESULT EnumFeatures(LPCSTR** features, DWORD* count) override;
  HRESULT EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) override;
  HRESULT GetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR* deviceFont) override;
  HRESULT SetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR deviceFont) override;

  // These four run the core driver inside a guard: an access violation raised
  // in it answers E_FAIL, any other exception passes on.
  HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) override;
  HRESULT GetOptionFromDevmode(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option) override;
  // Always asks the core driver to resolve the conflicts the change makes.
  HRESULT SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override;
  HRESULT SetOptions(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                     DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;

  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data,
                              DWORD* size) override = 0;
  HRESULT GetGlobalAttribute(LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override = 0;
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size) override = 0;

  // The storable features' current options under the saved setting's
  // sub-key, and back through SetCurrentOption. Nothing without a printer or
  // with an empty name; a feature that cannot be read or has no stored value
  // is skipped.
  void StoreNamedSettings(HANDLE printer, std::u16string name) override;
  void LoadNamedSettings(HANDLE printer, std::u16string name) override;

  // The core features that a saved setting holds, in the core driver's
  // order: not those the public-DEVMODE model keeps, nor those of an
  // "InstallableOptions" group. False when the features cannot be listed.
  virtual bool GetStorableFeatures(std::vector<std::string>& features);

 protected:
  explicit CDeviceModel_GpdPpd(IPrintCoreHelper* helper) : m_pHelper(helper) {}

  // A wide copy of the keyword (read in the process's ANSI code page) that
  // lives as long as the model; null when it does not convert.
  LPCWSTR KeepDisplayName(LPCSTR keyword);
  // A copy of the bytes that lives as long as the model.
  const BYTE* KeepAttributeData(std::vector<BYTE> data);

  IPrintCoreHelper* m_pHelper;  // not owned

 private:
  // Equal texts and values share one copy; set nodes never move.
  std::set<std::u16string> m_displayNames;
  std::set<std::vector<BYTE>> m_attributeData;
};

// Under the Unidrv core: the description offers no typed attributes.
class CDeviceModel_Gpd final : public CDeviceModel_GpdPpd {
 public:
  explicit CDeviceModel_Gpd(IPrintCoreHelperUni* helper) : CDeviceModel_GpdPpd(helper) {}

  // E_FAIL.
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetGlobalAttribute(LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size) override;

  void SetUniHelper(IPrintCoreHelperUni* helper) override { m_pHelper = helper; }
};

// Under the PostScript core. The attribute data is copied out of the core
// driver into buffers the model keeps, since its callers never free it.
class CDeviceModel_Ppd final : public CDeviceModel_GpdPpd {
 public:
  explicit CDeviceModel_Ppd(IPrintCoreHelperPS* helper) : CDeviceModel_GpdPpd(helper) {}

  // "DisplayName" of a feature whose keyword begins with "%", and of its
  // options, is the keyword itself, answered without the core driver (which
  // gives such features no display names).
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetGlobalAttribute(LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size) override;

  void SetPsHelper(IPrintCoreHelperPS* helper) override { m_pHelper = helper; }

 private:
  // One getter of the helper: (buffer, its size, out type, out needed size).
  using AttributeCall = std::function<HRESULT(BYTE*, DWORD, DWORD*, DWORD*)>;

  IPrintCoreHelperPS* PsHelper() const { return static_cast<IPrintCoreHelperPS*>(m_pHelper); }
  // Asks the value's size, then copies it into a kept buffer.
  HRESULT CopyAttribute(const AttributeCall& call, DWORD* type, const void** data, DWORD* size);
  // The keyword as a kept wide text; false when it does not convert.
  bool AnswerKeyword(LPCSTR keyword, DWORD* type, const void** data, DWORD* size);
};

// The saved-setting procedure of the models: each feature's current option
// (when the model can read one) as a value named by the feature keyword under
// the setting's sub-key, and each stored value set back one pair at a time.
// Nothing without a printer or with an empty name.
void StoreFeatureOptions(CDeviceModel& model, HANDLE printer, const std::u16string& name,
                         const std::vector<std::string>& features);
void LoadFeatureOptions(CDeviceModel& model, HANDLE printer, const std::u16string& name,
                        const std::vector<std::string>& features);

}  // namespace Qvpf
