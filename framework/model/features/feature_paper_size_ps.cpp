// "PaperSize" under the PostScript core driver.
#include "framework/model/features/feature_paper_size_ps.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <win/wcsicmp.h>

#include "framework/model/device_model.h"
#include "framework/model/device_model_container.h"

namespace Qvpf {

namespace {

// Thousandths of a millimetre per millimetre.
constexpr LONG kMicrons = 1000;

// At least `count` 32-bit values in an attribute answer.
bool ReadLongs(const void* value, DWORD size, LONG* values, size_t count) {
  if (!value || size < count * sizeof(LONG)) return false;
  std::memcpy(values, value, count * sizeof(LONG));
  return true;
}

}  // namespace

CFeature_PaperSize_PS::CFeature_PaperSize_PS(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                                             const DDNodeRef* node)
    : CFeature_PaperSize(manager, models, keyword, node) {}

HRESULT CFeature_PaperSize_PS::SetCustomSize(DEVMODEW* devmode, DWORD devmodeSize, LONG width, LONG length,
                                             DWORD* result) {
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  if (!core) return E_FAIL;
  const std::string size = std::to_string(ToPoints(width, kMicrons, true)) + " " +
                           std::to_string(ToPoints(length, kMicrons, true)) + " 0 0 ShortEdge";
  const PRINT_FEATURE_OPTION pairs[] = {{"PageSize", "CustomPageSize"}, {"%CustomPageSize", size.c_str()}};
  DWORD written = 0;
  DWORD scratch = 0;
  return core->SetOptions(devmode, devmodeSize, TRUE, pairs, 2, &written, result ? result : &scratch);
}

HRESULT CFeature_PaperSize_PS::GetCoreOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value,
                                                      DWORD* size) {
  CDeviceModel* core = Model(CDeviceModelContainer::kCoreModel);
  if (!core) return E_FAIL;
  const std::string& mapped = GetMappedKeyword();
  std::string mappedOption;
  MapOption(option, mappedOption);
  return core->GetOptionAttribute(mapped.empty() ? GetKeyword() : mapped.c_str(), mappedOption.c_str(), name, type,
                                  value, size);
}

HRESULT CFeature_PaperSize_PS::GetCorePaperDimension(LPCSTR option, LONG& width, LONG& length) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  LONG dimension[2] = {};
  if (GetCoreOptionAttribute(option, "PaperDimension", &type, &value, &size) != S_OK ||
      !ReadLongs(value, size, dimension, 2))
    return E_FAIL;
  width = dimension[0];
  length = dimension[1];
  return S_OK;
}

bool CFeature_PaperSize_PS::GetRegisteredFormName(LPCSTR option, std::u16string& name) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  if (GetCoreOptionAttribute(option, "DisplayName", &type, &value, &size) != S_OK || type != kADT_UNICODE || !value)
    return false;
  const auto* text = static_cast<const WCHAR*>(value);
  name.assign(text, std::find(text, text + size / sizeof(WCHAR), u'\0'));
  return true;
}

DWORD CFeature_PaperSize_PS::FindFormIndex(LPCSTR option, const FORM_INFO_1W* forms, DWORD count) {
  std::u16string name;
  if (!forms || !GetRegisteredFormName(option, name) || name.empty()) return count;
  for (DWORD i = 0; i < count; ++i)
    if (forms[i].pName && _wcsicmp(forms[i].pName, name.c_str()) == 0) return i;
  return count;
}

bool CFeature_PaperSize_PS::AreaInsideHardwareMargins(LONG width, LONG length, std::array<LONG, 4>& area) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  LONG margins[4] = {};
  if (GetOptionAttribute("SpecifySize", "HWMargins", &type, &value, &size) != S_OK ||
      !ReadLongs(value, size, margins, 4))
    return false;
  area = {margins[0], length - margins[3], width - margins[0], margins[3]};
  return true;
}

bool CFeature_PaperSize_PS::LoadCustomArea() {
  return AreaInsideHardwareMargins(m_customWidth, m_customLength, m_customArea);
}

bool CFeature_PaperSize_PS::AdjustUserFormArea(PaperFormInfo& form) {
  return AreaInsideHardwareMargins(form.width, form.length, form.imageableArea);
}

bool CFeature_PaperSize_PS::AdjustDescriptionFormArea(PaperFormInfo& form) {
  DWORD type = 0, size = 0;
  const void* value = nullptr;
  LONG area[4] = {};
  if (GetCoreOptionAttribute(form.optionKeyword.c_str(), "ImageableArea", &type, &value, &size) != S_OK ||
      !ReadLongs(value, size, area, 4))
    return false;
  form.imageableArea = {area[0], area[1], area[2], area[3]};
  return true;
}

}  // namespace Qvpf
