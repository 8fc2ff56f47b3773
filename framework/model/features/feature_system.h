// The run-time features computed from the machine and the core driver:
// "OSType", "CPUType" and "PluginType". They have no description block,
// refuse every write and compute their current option at every call.
#pragma once

#include "framework/model/feature.h"

namespace Qvpf {

class CFeature_System : public CFeature {
 public:
  // Owned by the description model (kind 0), without option update.
  CFeature_System(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword);

  HRESULT GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value, DWORD* size) override;

 protected:
  HRESULT DoGetAttribute(LPCSTR name, DWORD* type, const void** value, DWORD* size) override;
  // The computed option; the DEVMODE plays no part.
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override = 0;
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;
};

// The Windows version: "Windows2000" to "Windows10OrLater"; E_FAIL for an
// unknown one.
class CFeature_OSType : public CFeature_System {
 public:
  CFeature_OSType(CDeviceModelMgr* manager, CDeviceModelContainer* models);

 protected:
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  HRESULT GetOptionKeywords(LPCSTR** options, DWORD* count) override;
};

// The native processor: "Intelx86" or "AMD64"; E_FAIL for another one or
// when the base services module does not load.
class CFeature_CPUType : public CFeature_System {
 public:
  CFeature_CPUType(CDeviceModelMgr* manager, CDeviceModelContainer* models);

 protected:
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  HRESULT GetOptionKeywords(LPCSTR** options, DWORD* count) override;
};

// The core driver: "UniDrv" under the Unidrv core, else "PScript".
class CFeature_PluginType : public CFeature_System {
 public:
  CFeature_PluginType(CDeviceModelMgr* manager, CDeviceModelContainer* models);

  // Both options, never narrowed by a macro.
  HRESULT GetOptionList(LPCSTR** options, DWORD* count, DWORD flags) override;

 protected:
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
};

}  // namespace Qvpf
