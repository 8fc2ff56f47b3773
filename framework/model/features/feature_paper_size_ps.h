// "PaperSize" under the PostScript core driver: description sizes find their
// database forms by the core driver's display name, the core driver gives
// their imageable areas and hardware margins, and a custom size is the core
// driver's "CustomPageSize" in points.
#pragma once

#include "framework/model/features/feature_paper_size.h"

namespace Qvpf {

class CFeature_PaperSize_PS : public CFeature_PaperSize {
 public:
  CFeature_PaperSize_PS(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);
  ~CFeature_PaperSize_PS() override = default;

 protected:
  // "PageSize" "CustomPageSize" and "%CustomPageSize" "<w> <l> 0 0 ShortEdge"
  // (whole points, rounded) through the core driver.
  HRESULT SetCustomSize(DEVMODEW* devmode, DWORD devmodeSize, LONG width, LONG length, DWORD* result) override;
  HRESULT GetCorePaperDimension(LPCSTR option, LONG& width, LONG& length) override;
  bool GetRegisteredFormName(LPCSTR option, std::u16string& name) override;
  // The whole database in order, by name only.
  DWORD FindFormIndex(LPCSTR option, const FORM_INFO_1W* forms, DWORD count) override;
  bool LoadCustomArea() override;
  bool AdjustUserFormArea(PaperFormInfo& form) override;
  bool AdjustDescriptionFormArea(PaperFormInfo& form) override;
  DWORD GetCustomPaperNumber() override { return 0x7FFF; }

 private:
  // A core-driver attribute of the option of the mapped feature.
  HRESULT GetCoreOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size);
  // The area inside the hardware margins of the custom size: the first margin
  // for both sides, the fourth for top and bottom.
  bool AreaInsideHardwareMargins(LONG width, LONG length, std::array<LONG, 4>& area);
};

}  // namespace Qvpf
