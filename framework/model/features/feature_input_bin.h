// "InputBin" kept consistent with the PostScript core's "InputSlot": each
// option maps to a slot by its "*PPDKeywordMap:", writes of the bin set the
// slot, and a bin read that disagrees with the slot is corrected to the
// first bin (not excluded by "@CM_InputBin_CannotSelectWhen_HCFTray") that
// maps to it. Under the Unidrv core the plain description feature.
#pragma once

#include <string>

#include "framework/model/feature.h"

namespace Qvpf {

class CFeature_InputBin : public CFeature_PlugIn {
 public:
  // The factory runs BuildOptionMap once more afterwards, so that the map
  // holds the options' slots even when the feature itself is not mapped.
  CFeature_InputBin(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword, const DDNodeRef* node);

 protected:
  HRESULT DoGetCurrentOption(LPCSTR* option) override;
  // The same against the given DEVMODE, into which a correction is written.
  HRESULT DoGetCurrentOptionEx(const DEVMODEW* devmode, DWORD devmodeSize, LPCSTR* option) override;
  HRESULT DoChangeOption(DEVMODEW* devmode, DWORD devmodeSize, BOOL resolveConflicts, const PRINT_FEATURE_OPTION* pairs,
                         DWORD pairCount, DWORD* pairsWritten, DWORD* result) override;
  HRESULT DoSetCurrentOption(LPCSTR option, DWORD_PTR context) override;

 private:
  bool FollowsPostScriptCore() const;
  // The first bin, in key order, that maps to the slot and is not excluded;
  // null when there is none.
  const std::string* FindBinOfSlot(const std::string& slot);
  // The map's own text of a mapped bin, which outlives the call.
  LPCSTR KeptBinText(const std::string& bin) const;
};

}  // namespace Qvpf
