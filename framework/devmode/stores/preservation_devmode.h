// The store of the private DEVMODE part ("OEMDM_MUST"): its values live in
// the part itself, laid out by the text of their "*DMOrder:"; only a saved
// setting keeps a copy, under the setting's key of the user's registry.
#pragma once

#include "framework/devmode/stores/preservation.h"

namespace Qvpf {

class CPreservation_Devmode : public CPreservation {
 public:
  bool SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) override;
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override;
  void SortFeatureEntries(std::vector<FeatureValueEntry>& entries) override;
};

// The saved setting's key under the printer's per-user key; false without
// a "SettingName" property.
bool SavedSettingKey(const CPreservation& store, std::u16string& key);

}  // namespace Qvpf
