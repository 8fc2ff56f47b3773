// The core printer driver's own printer description (the Unidrv GPD or the
// PostScript PPD) as a device model.
#include "framework/model/device_model_gpd_ppd.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <win/excpt.h>

#include "framework/base/narrow_text.h"
#include "framework/base/text_convert.h"
#include "framework/devmode/stores/favorite_registry.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_public.h"

namespace Qvpf {

namespace {

// Answers device model calls from the core driver's helper, with one base class for both cores and
// a derived class for each. Attribute values come from the PostScript core alone; they are copied
// into sets that the model owns, so the pointers handed out outlive the call. Saved settings build
// on the same operations: GetStorableFeatures filters the enumerated keywords, then
// StoreFeatureOptions and LoadFeatureOptions carry the options between the model and the printer's
// user registry.
constexpr char kDisplayName[] = "DisplayName";
constexpr char kOpenGroupType[] = "OpenGroupType";
constexpr char kInstallableOptions[] = "InstallableOptions";

// A fault inside the core driver reaches us as a structured exception; only
// an access violation is turned into a failed call.
template <typename Call>
HRESULT Guarded(Call call) {
  // This works only where a structured exception arrives as a C++ StructuredException. The bare
  // `throw` passes on the same exception object for other codes.
  try {
    return call();
  } catch (const StructuredException& fault) {
    if (fault.GetExceptionCode() != EXCEPTION_ACCESS_VIOLATION) throw;
    return E_FAIL;
  }
}

// An empty keyword is fine here: its first character is the terminator, which is not '%'.
bool IsPercentKeyword(LPCSTR keyword) { return keyword && keyword[0] == '%'; }

bool IsDisplayName(LPCSTR attribute) { return attribute && std::strcmp(attribute, kDisplayName) == 0; }

}  // namespace

HRESULT CDeviceModel_GpdPpd::EnumFeatures(LPCSTR** features, DWORD* count) {
  if (!m_pHelper) return E_FAIL;
  return m_pHelper->EnumFeatures(features, count);
}

HRESULT CDeviceModel_GpdPpd::EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) {
  if (!m_pHelper) return E_FAIL;
  return m_pHelper->EnumOptions(feature, options, count);
}

HRESULT CDeviceModel_GpdPpd::GetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR* deviceFont) {
  if (!m_pHelper) return E_FAIL;
  return m_pHelper->GetFontSubstitution(truetypeFont, deviceFont);
}

HRESULT CDeviceModel_GpdPpd::SetFontSubstitution(LPCWSTR truetypeFont, LPCWSTR deviceFont) {
  if (!m_pHelper) return E_FAIL;
  return m_pHelper->SetFontSubstitution(truetypeFont, deviceFont);
}

HRESULT CDeviceModel_GpdPpd::GetCurrentOption(LPCSTR feature, LPCSTR* option) {
  // Going through GetOptionFromDevmode brings its helper check and its guard along.
  return GetOptionFromDevmode(nullptr, 0, feature, option);
}

HRESULT CDeviceModel_GpdPpd::GetOptionFromDevmode(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR feature,
                                                  LPCSTR* option) {
  if (!m_pHelper) return E_FAIL;
  return Guarded([&] { return m_pHelper->GetOption(devmode, devmodeSize, feature, option); });
}

HRESULT CDeviceModel_GpdPpd::SetCurrentOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) {
  if (!m_pHelper) return E_FAIL;
  // The helper reports how many pairs it wrote; with a single pair that count is dropped, and the
  // caller has the HRESULT and `result` to go by.
  DWORD pairsWritten = 0;
  return Guarded([&] { return m_pHelper->SetOptions(nullptr, 0, TRUE, pair, 1, &pairsWritten, result); });
}

HRESULT CDeviceModel_GpdPpd::SetOptions(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts,
                                        const PRINT_FEATURE_OPTION* pairs, DWORD pairCount, DWORD* pairsWritten,
                                        DWORD* result) {
  if (!m_pHelper) return E_FAIL;
  // After a caught fault the outputs may hold whatever the helper had written by then, so they
  // mean nothing when E_FAIL comes back.
  return Guarded([&] {
    return m_pHelper->SetOptions(devmode, devmodeSize, resolveConflicts, pairs, pairCount, pairsWritten, result);
  });
}

bool CDeviceModel_GpdPpd::GetStorableFeatures(std::vector<std::string>& features) {
  features.clear();
  LPCSTR* keywords = nullptr;
  DWORD count = 0;
  if (FAILED(EnumFeatures(&keywords, &count))) return false;
  // The keywords are copied into strings because the array belongs to the core driver and more
  // helper calls follow. Success with a null array gives an empty list and still returns true.
  if (keywords) features.assign(keywords, keywords + count);

  // One match is erased per public keyword, which is enough as long as the core driver lists a
  // feature once.
  for (LPCSTR publicFeature : CDeviceModel_public::FeatureKeywords()) {
    const auto found = std::find(features.begin(), features.end(), publicFeature);
    if (found != features.end()) features.erase(found);
  }
  // A feature whose group type cannot be read stays in the list. Under the Unidrv core that read
  // fails for every feature, so this step removes nothing there.
  std::erase_if(features, [&](const std::string& feature) {
    DWORD type = 0;
    const void* data = nullptr;
    DWORD size = 0;
    if (FAILED(GetFeatureAttribute(feature.c_str(), kOpenGroupType, &type, &data, &size))) return false;
    return AttributeText(data, size) == kInstallableOptions;
  });
  return true;
}

void CDeviceModel_GpdPpd::StoreNamedSettings(HANDLE printer, std::u16string name) {
  std::vector<std::string> features;
  // The features are enumerated last, so a missing printer or name costs no call into the core
  // driver.
  if (!printer || name.empty() || !GetStorableFeatures(features)) return;
  StoreFeatureOptions(*this, printer, name, features);
}

void CDeviceModel_GpdPpd::LoadNamedSettings(HANDLE printer, std::u16string name) {
  std::vector<std::string> features;
  if (!printer || name.empty() || !GetStorableFeatures(features)) return;
  LoadFeatureOptions(*this, printer, name, features);
}

LPCWSTR CDeviceModel_GpdPpd::KeepDisplayName(LPCSTR keyword) {
  std::u16string wide = AnsiToWide(keyword);
  // An empty keyword ends here too, not just one that fails to convert.
  if (wide.empty()) return nullptr;
  // insert() returns the element already in the set when the text is a duplicate, so asking again
  // for the same keyword gives the same pointer.
  return m_displayNames.insert(std::move(wide)).first->c_str();
}

const BYTE* CDeviceModel_GpdPpd::KeepAttributeData(std::vector<BYTE> data) {
  // For an empty value data() may be null, so a caller has to go by the size.
  return m_attributeData.insert(std::move(data)).first->data();
}

// Failing here, where the base class would answer S_OK, keeps callers from taking unfilled outputs
// for a value.
HRESULT CDeviceModel_Gpd::GetFeatureAttribute(LPCSTR, LPCSTR, DWORD*, const void**, DWORD*) { return E_FAIL; }

HRESULT CDeviceModel_Gpd::GetGlobalAttribute(LPCSTR, DWORD*, const void**, DWORD*) { return E_FAIL; }

HRESULT CDeviceModel_Gpd::GetOptionAttribute(LPCSTR, LPCSTR, LPCSTR, DWORD*, const void**, DWORD*) { return E_FAIL; }

HRESULT CDeviceModel_Ppd::GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, const void** data,
                                              DWORD* size) {
  // When the keyword does not convert, the request falls through to the helper like any other
  // attribute.
  if (IsPercentKeyword(feature) && IsDisplayName(attribute) && AnswerKeyword(feature, type, data, size)) return S_OK;
  if (!m_pHelper) return E_FAIL;
  return CopyAttribute(
      [&](BYTE* buffer, DWORD bufferSize, DWORD* valueType, DWORD* needed) {
        return PsHelper()->GetFeatureAttribute(feature, attribute, valueType, buffer, bufferSize, needed);
      },
      type, data, size);
}

HRESULT CDeviceModel_Ppd::GetGlobalAttribute(LPCSTR attribute, DWORD* type, const void** data, DWORD* size) {
  if (!m_pHelper) return E_FAIL;
  return CopyAttribute(
      [&](BYTE* buffer, DWORD bufferSize, DWORD* valueType, DWORD* needed) {
        return PsHelper()->GetGlobalAttribute(attribute, valueType, buffer, bufferSize, needed);
      },
      type, data, size);
}

HRESULT CDeviceModel_Ppd::GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type,
                                             const void** data, DWORD* size) {
  // The feature decides whether the shortcut applies, but the option keyword is the answer:
  // feature "%Foo" with option "Bar" yields "Bar", and the option needs no '%' of its own.
  if (IsPercentKeyword(feature) && option && IsDisplayName(attribute) && AnswerKeyword(option, type, data, size))
    return S_OK;
  if (!m_pHelper) return E_FAIL;
  return CopyAttribute(
      [&](BYTE* buffer, DWORD bufferSize, DWORD* valueType, DWORD* needed) {
        return PsHelper()->GetOptionAttribute(feature, option, attribute, valueType, buffer, bufferSize, needed);
      },
      type, data, size);
}

// The outputs are written only after the helper has succeeded, so a failed call leaves them alone.
// The size has to be read before the vector is moved into the set, because the move empties it.
HRESULT CDeviceModel_Ppd::CopyAttribute(const AttributeCall& call, DWORD* type, const void** data, DWORD* size) {
  if (!type || !data || !size) return E_INVALIDARG;
  DWORD valueType = 0;
  DWORD needed = 0;
  // With no buffer, E_OUTOFMEMORY is the expected answer for a value that has bytes, and `needed`
  // then holds their number. Other failures are final.
  HRESULT hr = call(nullptr, 0, &valueType, &needed);
  if (FAILED(hr) && hr != E_OUTOFMEMORY) return hr;
  // Success without a buffer is a value of no bytes.
  std::vector<BYTE> value;
  if (FAILED(hr)) {
    value.resize(needed);
    DWORD copied = 0;
    hr = call(value.data(), needed, &valueType, &copied);
    if (FAILED(hr)) return hr;
    // Trims to what the second call reports, without growing past the buffer: with 12 bytes asked
    // for, a report of 8 leaves 8 and a report of 20 leaves 12.
    value.resize(std::min(copied, needed));
  }
  *type = valueType;
  *size = static_cast<DWORD>(value.size());
  *data = KeepAttributeData(std::move(value));
  return hr;
}

// The size is in bytes and counts the terminator: "%Foo" has 4 characters, so (4 + 1) * 2 = 10.
bool CDeviceModel_Ppd::AnswerKeyword(LPCSTR keyword, DWORD* type, const void** data, DWORD* size) {
  // Returning false sends the caller on to CopyAttribute, which rejects null outputs with
  // E_INVALIDARG once a helper is stored.
  if (!type || !data || !size) return false;
  const LPCWSTR text = KeepDisplayName(keyword);
  if (!text) return false;
  *type = kADT_UNICODE;
  *data = text;
  *size = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
  return true;
}

void StoreFeatureOptions(CDeviceModel& model, HANDLE printer, const std::u16string& name,
                         const std::vector<std::string>& features) {
  if (!printer || name.empty()) return;
  const std::u16string subKey = MakeFavoriteSubKey(name);
  for (const std::string& feature : features) {
    LPCSTR option = nullptr;
    // A skipped feature keeps any value that an earlier save under the same name left in the
    // registry.
    if (FAILED(model.GetCurrentOption(feature.c_str(), &option)) || !option) continue;
    SetPrinterUserString(printer, subKey, Utf8ToWide(feature), Utf8ToWide(option));
  }
}

void LoadFeatureOptions(CDeviceModel& model, HANDLE printer, const std::u16string& name,
                        const std::vector<std::string>& features) {
  if (!printer || name.empty()) return;
  const std::u16string subKey = MakeFavoriteSubKey(name);
  // Each pair is its own SetCurrentOption call, and the core models resolve conflicts on each one,
  // so a later feature can change an option set earlier in the loop. The order of `features`
  // therefore matters.
  for (const std::string& feature : features) {
    std::u16string stored;
    // Without a stored value the feature keeps its current option.
    if (!GetPrinterUserString(printer, subKey, Utf8ToWide(feature), stored)) continue;
    const std::string option = WideToUtf8(stored);
    // The pair only points into `feature` and `option`, so both strings must outlive the call
    // below.
    const PRINT_FEATURE_OPTION pair = {feature.c_str(), option.c_str()};
    DWORD result = 0;
    // The answer is not checked: an option the model refuses does not stop the remaining features
    // from being restored.
    model.SetCurrentOption(&pair, &result);
  }
}

}  // namespace Qvpf
