// Description features whose current option is derived from other settings
// or from the administrator's choices, and the margin shift, which no
// customization locks.
#pragma once

#include <array>

#include "framework/model/feature.h"

namespace Qvpf {

// "FormSource" while the DEVMODE's paper source is DMBIN_FORMSOURCE (15);
// else the stored option.
class CFeature_DefaultSource : public CFeature_PlugIn {
 public:
  CFeature_DefaultSource(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                         const DDNodeRef* node);

 protected:
  // Tests the manager's public DEVMODE.
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  // Tests the given DEVMODE, or the manager's without one.
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;

  std::array<char, 16> m_formSourceText{"FormSource"};
};

// The finishing function the other settings amount to ("FS_Staple",
// "FS_BiFold", ... "FS_Default"); reading it always succeeds.
class CFeature_FunctionSettings : public CFeature_PlugIn {
 public:
  CFeature_FunctionSettings(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                            const DDNodeRef* node);

 protected:
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
};

// With "ApplicationZoom" "Off", the scale that fits the document's paper on
// the output paper; else the stored zoom.
class CFeature_SpecifyZoomValue : public CFeature_PlugIn {
 public:
  CFeature_SpecifyZoomValue(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                            const DDNodeRef* node);

 protected:
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;

  std::array<char, 16> m_zoomText{};

 private:
  // S_OK with the scale as text; S_FALSE when the zoom is not fitted.
  HRESULT FitToPaperText(LPCSTR* option);
};

// "Off" unless the administrator shows the feature; then the stored option.
class CFeature_IndependentScaling : public CFeature_PlugIn {
 public:
  CFeature_IndependentScaling(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                              const DDNodeRef* node);

 protected:
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
};

// Reads and writes the models directly: a locked customization neither
// replaces its answer nor refuses another option.
class CFeature_MarginShiftPosition : public CFeature_PlugIn {
 public:
  CFeature_MarginShiftPosition(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                               const DDNodeRef* node);

  HRESULT GetCurrentOption(LPCSTR* option) override;
  HRESULT SetCurrentOption(LPCSTR option, DWORD_PTR context) override;
};

}  // namespace Qvpf
