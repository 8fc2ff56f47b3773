// Eighteen fields of the public DEVMODE as features with options, so that
// they are read, set and kept in saved settings like any other feature.
//
// A field is read or written only when it lies wholly inside the DEVMODE:
// within its dmSize and within the size the caller gives (the model's own
// DEVMODE is taken at its dmSize). A short or old DEVMODE answers E_FAIL for
// the fields it does not hold and is never changed there.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/model/device_model.h"

namespace Qvpf {

class CDeviceModel_public : public CDeviceModel {
 public:
  // The DEVMODE is borrowed. Under the Unidrv core "Duplex" defaults to
  // "DuplexLongEdge", otherwise to "None".
  CDeviceModel_public(DEVMODEW* devmode, bool unidrv) : m_pDevmode(devmode), m_bUnidrv(unidrv) {}
  ~CDeviceModel_public() override = default;

  // The 18 feature keywords, in table order.
  static std::span<const LPCSTR> FeatureKeywords();

  HRESULT EnumFeatures(LPCSTR** features, DWORD* count) override;
  // Only the features chosen by option name have options; the others answer
  // E_FAIL with a null list and count 0.
  HRESULT EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) override;

  // A number as decimal text, the form name as narrow text, a choice as its
  // option keyword. A value that matches no option and an empty form name
  // answer S_OK and leave `option` as it was. Texts stay valid until the same
  // feature is read again. A null DEVMODE means the model's own.
  HRESULT GetCurrentOption(LPCSTR feature, LPCSTR* option) override;
  HRESULT GetOptionFromDevmode(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature, LPCSTR* option) override;

  // A number is read from the text as the C runtime reads one (0 for no
  // digits), a form name longer than the field is cut to fit with its NUL,
  // an unknown option name stores nothing. dmFields is never changed
  // except through "DMFields".
  HRESULT SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override;
  HRESULT SetOptionInDevmode(DEVMODEW* devmode, DWORD devmodeSize, const PRINT_FEATURE_OPTION* pair,
                             DWORD* result) override;
  // One pair only when conflicts are to be resolved (there is nothing here
  // to resolve them with); otherwise the first pair.
  HRESULT SetOptions(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                     DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;

  // "DisplayName" (the keyword as wide text), "DefaultOption" and
  // "OpenGroupType" (empty); E_FAIL for another attribute.
  HRESULT GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data, DWORD* size) override;
  // "DisplayName" of an option: its keyword as wide text.
  HRESULT GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, const void** data,
                             DWORD* size) override;

  void SetPublicDevmode(DEVMODEW* devmode) override { m_pDevmode = devmode; }
  // All 18 features, in the saved setting's sub-key.
  void StoreNamedSettings(HANDLE printer, std::u16string name) override;
  void LoadNamedSettings(HANDLE printer, std::u16string name) override;

 private:
  // The keyword as a kept wide text.
  HRESULT AnswerDisplayName(LPCSTR keyword, DWORD* type, const void** data, DWORD* size);

  DEVMODEW* m_pDevmode;                            // not owned
  std::map<std::string, std::string> m_readTexts;  // feature -> last text read
  std::set<std::u16string> m_displayNames;         // nodes never move
  bool m_bUnidrv;
};

}  // namespace Qvpf
