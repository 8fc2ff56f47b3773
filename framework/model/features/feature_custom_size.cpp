// "CustomPageWidth" and "CustomPageLength".
#include "framework/model/features/feature_custom_size.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/model/device_model.h"
#include "framework/model/device_model_container.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

constexpr char kMaxValue[] = "*MaxValue:";
constexpr char kMinValue[] = "*MinValue:";
// The first description version whose limits hold under the PostScript core.
constexpr double kDescriptionLimitsVersion = 1.2;
constexpr double kVersionTolerance = 0.0005;

// One entry of the core driver's custom page size parameters.

// The parameter entry of each keyword.
constexpr struct {
  const char* keyword;
  size_t entry;
} kParameterEntries[] = {{"CustomPageWidth", 0}, {"CustomPageLength", 1}};

}  // namespace

CFeature_CustomSize::CFeature_CustomSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                         const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

// Chooses the source for both limits. The Unidrv core settles it without a look at the version;
// otherwise a version that cannot be read, or whose text is no number and so parses as 0, sends
// the caller to LoadCoreLimits.
bool CFeature_CustomSize::LimitsFromDescription() {
  if (m_pModels && m_pModels->IsUnidrvCore()) return true;
  std::string version;
  if (!m_pManager || FAILED(m_pManager->GetGlobalAttributeText("*DXDSpecVersion:", version))) return false;
  // A newer version makes the difference negative, so 1.3 gives -0.1 and passes as well.
  return kDescriptionLimitsVersion - std::strtod(version.c_str(), nullptr) < kVersionTolerance;
}

bool CFeature_CustomSize::ReadDescriptionLimit(LPCSTR name, std::string& text) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  // The base class is named on purpose: a plain call would reach this class's own DoGetAttribute,
  // which answers these two names by loading the limits and would end up here again.
  if (CFeature_PlugIn::DoGetAttribute(name, &type, &value, &size) != S_OK) return false;
  text = AttributeText(value, size);
  return true;
}

// An empty text means "not read yet", so a limit that failed is tried again on the next query
// while one already read is kept. Both must be present for success, even though the caller wants
// only one of them.
HRESULT CFeature_CustomSize::LoadDescriptionLimits() {
  if (m_maxValueText.empty()) ReadDescriptionLimit(kMaxValue, m_maxValueText);
  if (m_minValueText.empty()) ReadDescriptionLimit(kMinValue, m_minValueText);
  return m_minValueText.empty() || m_maxValueText.empty() ? E_FAIL : S_OK;
}

HRESULT CFeature_CustomSize::LoadCoreLimits() {
  const auto entry = std::find_if(std::begin(kParameterEntries), std::end(kParameterEntries),
                                  [&](const auto& candidate) { return Equals(m_keyword, candidate.keyword); });
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  if (entry == std::end(kParameterEntries) || !core) return E_FAIL;
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  // The block must reach to the end of the wanted entry: 12 bytes for the width, 24 for the
  // length.
  if (core->GetOptionAttribute("PageSize", "CustomPageSize", "ParamCustomPageSize", &type, &value, &size) != S_OK ||
      !value || size < (entry->entry + 1) * sizeof(CustomSizeParameter))
    return E_FAIL;
  CustomSizeParameter parameter{};
  std::memcpy(&parameter, static_cast<const BYTE*>(value) + entry->entry * sizeof parameter, sizeof parameter);
  // Thousandths of a millimetre become tenths by integer division, which drops the rest: 215900
  // gives "2159", and so does 215950.
  if (m_minValueText.empty()) m_minValueText = std::to_string(parameter.minimum / 100);
  if (m_maxValueText.empty()) m_maxValueText = std::to_string(parameter.maximum / 100);
  return S_OK;
}

HRESULT CFeature_CustomSize::DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) {
  const bool maximum = Equals(name, kMaxValue);
  if (!maximum && !Equals(name, kMinValue)) return CFeature_PlugIn::DoGetAttribute(name, type, value, size);
  if (!type || !value || !size) return E_FAIL;
  const HRESULT loaded = LimitsFromDescription() ? LoadDescriptionLimits() : LoadCoreLimits();
  if (FAILED(loaded)) return loaded;
  // The answer points into a member, so it lives no longer than this feature. The size reported
  // below leaves out the terminating null.
  const std::string& text = maximum ? m_maxValueText : m_minValueText;
  *type = kADT_ASCII;
  *value = text.c_str();
  *size = static_cast<DWORD>(text.size());
  return S_OK;
}

}  // namespace Qvpf
