// Whether the setting warnings are shown ("Show", "NotShow"), kept where the
// shell's do-not-show-again message boxes keep their answers: in the user's
// "DontShowMeThisDialogAgain" key, under the printer's identity (present:
// not shown) and the identity followed by "IsInitialized" ("On" once the
// user chose). The models hold a copy.
#pragma once

#include "framework/model/feature.h"

namespace Qvpf {

class CFeature_WarningDisplaying : public CFeature_PlugIn {
 public:
  CFeature_WarningDisplaying(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword,
                             const DDNodeRef* node);

 protected:
  // Before the user chose, the default option.
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  // The answer is recorded only for a printer whose per-user key exists.
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;
};

}  // namespace Qvpf
