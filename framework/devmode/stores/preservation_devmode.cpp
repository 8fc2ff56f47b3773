// The store of the private DEVMODE part ("OEMDM_MUST").
#include "framework/devmode/stores/preservation_devmode.h"

#include <algorithm>

#include "framework/devmode/stores/favorite_registry.h"
#include "framework/devmode/stores/feature_on_devmode.h"

namespace Qvpf {

namespace {

// The document's own file and the user's preference never go into a saved
// setting.
bool StaysOutOfSavedSettings(const std::string& keyword) {
  return keyword == "DocPropFileName" || keyword == "PrinterPreference";
}

}  // namespace

// The key comes from the store's "SettingName" property. When that is missing the caller's key is
// left untouched, so the result must be checked before the key is used.
bool SavedSettingKey(const CPreservation& store, std::u16string& key) {
  std::u16string name;
  if (!store.GetProperty(kSettingNameProperty, name)) return false;
  key = MakeFavoriteSubKey(name);
  return true;
}

bool CPreservation_Devmode::SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) {
  std::u16string key;
  // The tests run from left to right, so the key is built only for the saved-setting route and for
  // a keyword that may go there. Every other route answers false.
  if (route != StoreRoute::kSavedSetting || StaysOutOfSavedSettings(keyword) || !SavedSettingKey(*this, key))
    return false;
  return WriteUserString(key, keyword, text);
}

bool CPreservation_Devmode::LoadValue(DWORD route, const std::string& keyword, std::u16string& text) {
  std::u16string key;
  // These are the same exclusions as in SaveValue, so a keyword that is not written to a saved
  // setting is not looked up there either.
  if (route != StoreRoute::kSavedSetting || StaysOutOfSavedSettings(keyword) || !SavedSettingKey(*this, key))
    return false;
  return ReadUserStringOrDefault(key, keyword, text);
}

void CPreservation_Devmode::SortFeatureEntries(std::vector<FeatureValueEntry>& entries) {
  // The sort is stable: entries that DmOrderLess ranks as equal keep the order they came in, so
  // the same input gives the same sequence each time.
  std::stable_sort(entries.begin(), entries.end(), [this](const FeatureValueEntry& a, const FeatureValueEntry& b) {
    return DmOrderLess(GetDescription(), a, b);
  });
}

}  // namespace Qvpf
