// "CustomPageWidth" and "CustomPageLength": the custom paper size in tenths
// of a millimetre. Their limits come from the description, or, under the
// PostScript core with a description older than version 1.2, from the core
// driver's custom page size parameters.
#pragma once

#include <string>

#include "framework/model/feature.h"

namespace Qvpf {

// One entry of the PostScript core's "ParamCustomPageSize" of the option
// "CustomPageSize" of "PageSize": entry 0 the width, entry 1 the height.
struct CustomSizeParameter {
  DWORD order;
  LONG minimum;  // thousandths of a millimetre
  LONG maximum;
};
static_assert(sizeof(CustomSizeParameter) == 12);

class CFeature_CustomSize : public CFeature_PlugIn {
 public:
  CFeature_CustomSize(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);
  ~CFeature_CustomSize() override = default;

 protected:
  // "*MaxValue:" and "*MinValue:" from their source, read once; other names
  // as the description's.
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

  std::string m_minValueText;
  std::string m_maxValueText;

 private:
  bool LimitsFromDescription();
  bool ReadDescriptionLimit(LPCSTR name, std::string& text);
  HRESULT LoadDescriptionLimits();
  HRESULT LoadCoreLimits();
};

}  // namespace Qvpf
