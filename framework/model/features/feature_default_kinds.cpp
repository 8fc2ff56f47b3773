// Description features whose default option ("DefaultOption") is computed
// rather than read from the description.
#include "framework/model/features/feature_default_kinds.h"

#include <algorithm>

#include "framework/base/text_convert.h"
#include "framework/description/device_description_plugin.h"
#include "framework/model/com_class_available.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"
#include "framework/model/features/feature_kind_support.h"
#include "framework/model/paper_info.h"
#include "framework/model/resource_text.h"

namespace Qvpf {

namespace {

constexpr UINT kFormFolderTextId = 26105;
// Used when "*DataType:" is missing, has fewer than two items, or gives a second item that is zero
// or negative.
constexpr DWORD kSummaryBufferSize = 8283;
// Countries whose users keep TrueType fonts as they are.
constexpr DWORD kTrueTypeCountries[] = {7, 30, 359};

}  // namespace

// ---------------------------------------------------------------------------
// CFeature_AccountingSystem

CFeature_AccountingSystem::CFeature_AccountingSystem(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                     LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// The description is always asked first, and its type and result code are what the caller gets.
// Only the value pointer and the size are replaced, and only for the default option, so a query
// that passes neither pointer gets the plain answer.
HRESULT CFeature_AccountingSystem::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  const HRESULT result = CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  if (!IsDefaultOptionName(name) || !value || !size) return result;
  std::string featureSet;
  // With no feature set to judge by, the description's default stands rather than "Standard".
  if (!m_pManager || FAILED(m_pManager->GetCurrentOptionA(feature::kFeatureSet, featureSet))) return result;
  // Only the "QV" feature set with its component installed keeps the
  // description's default.
  if (featureSet == "QV" && IsComClassAvailable()) return result;
  *value = m_standardOption.c_str();
  *size = static_cast<DWORD>(m_standardOption.size() + 1);
  // The size set above counts the terminating null, so "Standard" is reported as 9 bytes. The text
  // is a member because the caller receives a pointer and not a copy.
  return result;
}

// ---------------------------------------------------------------------------
// CFeature_FormFolder

CFeature_FormFolder::CFeature_FormFolder(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                         const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

HRESULT CFeature_FormFolder::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  // The path is built on the first query and kept. If it came out empty, the next query builds it
  // again.
  if (m_defaultFolder.empty()) {
    ResourceText folder(m_pManager ? m_pManager->GetDescription() : nullptr, kFormFolderTextId);
    m_defaultFolder = WideToUtf8(folder.GetFolderPath());
  }
  return AnswerText(m_defaultFolder.c_str(), type, value, size);
}

// ---------------------------------------------------------------------------
// CFeature_SpecialPageSummary

CFeature_SpecialPageSummary::CFeature_SpecialPageSummary(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                         LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {
  // The buffer size is settled once, here, and m_defaultBuffer is made exactly that long.
  // DoGetAttribute hands out both together, so neither may change without the other.
  std::string dataType;
  std::vector<std::string> items;
  CDeviceDescription_PlugIn* description = manager ? manager->GetDescription() : nullptr;
  // For "STR(600)" the list splits into "STR" and "600", and the size becomes 600. The number is
  // held at zero or above before the cast, since -1 would otherwise turn into 4294967295 bytes;
  // the zero then selects the fallback size below.
  if (description && SUCCEEDED(GetAttributeValue("*DataType:", dataType)) &&
      description->SplitValueList(dataType.c_str(), items) && items.size() >= 2)
    m_bufferSize = static_cast<DWORD>(std::max<LONG>(ReadSignedNumber(items[1]), 0));
  if (m_bufferSize == 0) m_bufferSize = kSummaryBufferSize;
  m_defaultBuffer.assign(m_bufferSize, 0);
}

HRESULT CFeature_SpecialPageSummary::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  return AnswerBytes(m_defaultBuffer.data(), m_bufferSize, type, value, size);
}

// ---------------------------------------------------------------------------
// CFeature_TrueTypeFont

CFeature_TrueTypeFont::CFeature_TrueTypeFont(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                             const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// The page-description language is tested on each query, not only on the first. A change away from
// PCL therefore brings back the description's default, while the computed option stays stored for
// a later return to PCL.
HRESULT CFeature_TrueTypeFont::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name) || !IsOptionEqual(m_pManager, feature::kPdlKind, "PCL"))
    return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  // Both features take the administrator's choice of "TrueTypeFont".
  if (m_defaultOption.empty() && !GetPreConfiguredOption(m_pManager->GetPrinter(), "TrueTypeFont", m_defaultOption))
    m_defaultOption = GetLocaleDefault();
  // An administrator's choice is passed on as it was stored, for "TTOption" too. Only the country
  // default is worded differently for the two keywords.
  return AnswerText(m_defaultOption.c_str(), type, value, size);
}

// The country decides the handling and the keyword decides its wording. Country 30 gives "Bitmap"
// for "TTOption" and "UseTrueTypeFont" for the other keyword; country 49 gives "SubDev" and
// "UseTrueTypeFontReplacePrinterFont".
LPCSTR CFeature_TrueTypeFont::GetLocaleDefault() {
  const bool option = Equals(m_keyword, "TTOption");
  const auto country = UserCountryCode();
  // The country is tested before it is dereferenced; one that could not be read counts as not
  // listed.
  const bool keepsTrueType = country && std::find(std::begin(kTrueTypeCountries), std::end(kTrueTypeCountries),
                                                  *country) != std::end(kTrueTypeCountries);
  if (keepsTrueType) return option ? "Bitmap" : "UseTrueTypeFont";
  return option ? "SubDev" : "UseTrueTypeFontReplacePrinterFont";
}

// ---------------------------------------------------------------------------
// CFeature_PreviewInColor

CFeature_PreviewInColor::CFeature_PreviewInColor(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                 LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

HRESULT CFeature_PreviewInColor::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  // Worked out anew on each query, unlike the cached defaults in this group, because both settings
  // can change while the feature lives. Either of them alone is enough to turn the colour preview
  // off.
  const bool mono =
      IsOptionEqual(m_pManager, "ColorSwitch", "Mono") || IsOptionEqual(m_pManager, "OutputColor", "Gray");
  return AnswerText(mono ? "Off" : "On", type, value, size);
}

// ---------------------------------------------------------------------------
// CFeature_Units

CFeature_Units::CFeature_Units(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                               const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

HRESULT CFeature_Units::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  if (!IsDefaultOptionName(name)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  // Kept after the first query, so a later change of the user's regional settings does not reach
  // this object.
  if (m_defaultOption.empty()) {
    // The locale answers with one digit and a terminator, "0" for metric and "1" for U.S. units. A
    // failed call counts as not metric and so gives "Inches".
    WCHAR measure[4] = {};
    const bool metric =
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) > 0 && std::u16string(measure) == u"0";
    m_defaultOption = metric ? "Millimeter" : "Inches";
  }
  return AnswerText(m_defaultOption.c_str(), type, value, size);
}

}  // namespace Qvpf
