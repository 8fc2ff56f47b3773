// The working copy of the saved entries that the edit-settings dialog
// changes, so that Cancel leaves the store as it was.
#include "ui/favorites/favorite_data_cache.h"

#include <algorithm>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

// Holds the list of saved entries as the dialog edits it, with names and comments copied in and
// values left in the store. Reading a value starts from the current index, which Current turns
// into an entry and StoreNameOf into the name its values are filed under; GetValue and
// GetCurrentSettings then ask the store and fall back to what the entry carries itself. A rename
// can therefore change an entry's name without losing its values. DeleteCurrentEntry is the one
// method here that changes the store. Load appends without clearing, so it is meant for an empty
// list.
void CFavoriteDataCache::Load() {
  FavoriteNames names;
  m_store.GetFavoriteNames(names);
  for (const std::u16string& name : names) {
    auto entry = std::make_unique<FavoriteCacheEntry>();
    entry->storedName = name;
    entry->name = name;
    if (!m_store.GetFavoriteComment(name, entry->comment)) entry->comment.clear();
    m_entries.push_back(std::move(entry));
  }
}

void CFavoriteDataCache::GetEntryNames(std::vector<std::u16string>& names) const {
  for (const auto& entry : m_entries) names.push_back(entry->name);
}

void CFavoriteDataCache::AddEntry(std::unique_ptr<FavoriteCacheEntry> entry) {
  // Asked before the entry is appended, because afterwards its own name would be found in every
  // case. With three entries listed and a name already taken, the new one lands at index 3 and
  // becomes current; a new name leaves the current index alone.
  const bool listed = HasEntry(entry->name);
  m_entries.push_back(std::move(entry));
  if (listed) m_currentIndex = static_cast<int>(m_entries.size()) - 1;
}

int CFavoriteDataCache::IndexOfEntry(const std::u16string& name) const {
  const auto found =
      std::find_if(m_entries.begin(), m_entries.end(),
                   [&](const std::unique_ptr<FavoriteCacheEntry>& entry) { return entry->name == name; });
  // A miss gives 0, which is also the index of the first entry, so a caller that must tell the two
  // apart asks HasEntry.
  return found == m_entries.end() ? 0 : static_cast<int>(found - m_entries.begin());
}

bool CFavoriteDataCache::HasEntry(const std::u16string& name) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const std::unique_ptr<FavoriteCacheEntry>& entry) { return entry->name == name; });
}

FavoriteCacheEntry* CFavoriteDataCache::Current() const {
  // SetCurrentIndex stores whatever it is given, so the range is checked here. An empty list with
  // the initial index 0 gives null too.
  if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_entries.size()) return nullptr;
  return m_entries[static_cast<size_t>(m_currentIndex)].get();
}

// An entry loaded from the store keeps its values under the name it was
// loaded with until the dialog's commit renames it; an imported one (which
// carries the settings of its file) under its name.
const std::u16string& CFavoriteDataCache::StoreNameOf(const FavoriteCacheEntry& entry) {
  return entry.settings.empty() ? entry.storedName : entry.name;
}

bool CFavoriteDataCache::GetCurrentSettings(std::map<std::string, std::u16string>& settings) {
  settings.clear();
  const FavoriteCacheEntry* entry = Current();
  if (entry == nullptr) return false;
  const std::u16string& stored = StoreNameOf(*entry);
  if (!m_store.FavoriteExists(stored)) {
    settings = entry->settings;
    return true;
  }
  FeatureList keywords;
  m_store.GetFavoriteFeatures(stored, keywords);
  for (const std::string& keyword : keywords) {
    std::u16string value;
    bool isDefault = true;
    // One unreadable value voids the whole result, so the export gets either complete settings or
    // a failure and cannot write half an entry.
    if (!m_store.GetFavoriteValue(stored, keyword, value, isDefault)) {
      settings.clear();
      return false;
    }
    settings[keyword] = value;
  }
  return true;
}

bool CFavoriteDataCache::DeleteCurrentEntry() {
  const FavoriteCacheEntry* entry = Current();
  if (entry == nullptr) return false;
  // A copy, because the erase below destroys the entry that owns the string while the store steps
  // still need it.
  const std::u16string name = entry->name;
  if (m_store.IsDefaultFavorite(name)) return true;
  m_entries.erase(m_entries.begin() + IndexOfEntry(name));
  std::u16string defaultName;
  std::string defaultOption;
  if (!GetFirstAttribute(*m_pDataMgr, "FavoriteDefaultList", "DefaultOption", defaultOption) ||
      !m_pDataMgr->GetOptionDisplayNameW("FavoriteDefaultList", defaultOption, defaultName))
    defaultName.clear();
  bool answer = true;
  if (m_store.FavoriteExists(name)) {
    answer = m_store.RemoveFavorite(name);
    std::u16string selected;
    // The selection is rewritten only if it named the removed entry; a selection of another entry
    // stays.
    if (m_pDataMgr->GetCurrentOptionW("FavoriteCurrentSelName", selected) == S_OK && !selected.empty() &&
        selected == name)
      m_pDataMgr->SetCurrentOptionW("FavoriteCurrentSelName", defaultName);
  }
  // Looked up after the erase, since entries behind the removed one have moved down by one place.
  m_currentIndex = IndexOfEntry(defaultName);
  return answer;
}

bool CFavoriteDataCache::IsExternalFeature(const std::string& keyword) {
  std::string type;
  return GetFirstAttribute(*m_pDataMgr, keyword, "*OEMDataType:", type) && type == "EXTERNAL";
}

bool CFavoriteDataCache::GetValue(const std::string& keyword, std::u16string& value, bool& isDefault) {
  const FavoriteCacheEntry* entry = Current();
  if (entry == nullptr) return false;
  // The order of the sources matters: the store wins, then the live setting for external features,
  // then the entry's own map, and the feature's default comes last.
  if (m_store.GetFavoriteValue(StoreNameOf(*entry), keyword, value, isDefault)) return true;
  if (IsExternalFeature(keyword)) {
    if (m_pDataMgr->GetCurrentOptionW(keyword, value) != S_OK) value.clear();
    // The live setting carries no default mark of its own, so it is compared with the default
    // value.
    isDefault = value == m_store.GetDefaultValue(keyword);
    return true;
  }
  const auto own = entry->settings.find(keyword);
  if (!m_store.FavoriteExists(StoreNameOf(*entry)) && own != entry->settings.end()) {
    value = own->second;
    isDefault = false;
    return true;
  }
  value = m_store.GetDefaultValue(keyword);
  isDefault = true;
  return true;
}

bool CFavoriteDataCache::GetValueA(const std::string& keyword, std::string& value, bool& isDefault) {
  std::u16string wide;
  if (!GetValue(keyword, wide, isDefault)) return false;
  value = WideToUtf8(wide);
  return true;
}

bool CFavoriteDataCache::GetValueInt(const std::string& keyword, DWORD& value, bool& isDefault) {
  std::string text;
  if (!GetValueA(keyword, text, isDefault)) return false;
  value = ParseNumber(text);
  return true;
}

void JoinFavoriteNumbers(std::u16string& text, const std::vector<std::string>& keywords, CFavoriteDataCache& cache) {
  text.clear();
  for (const std::string& keyword : keywords) {
    DWORD value = 0;
    bool isDefault = true;
    // Zero and unreadable numbers are skipped before the comma is added, so 4, 0 and 12 give
    // "4,12" with no gap.
    if (!cache.GetValueInt(keyword, value, isDefault) || value == 0) continue;
    if (!text.empty()) text += u",";
    text += Utf8ToWide(std::to_string(value));
  }
}

}  // namespace Qvpf
