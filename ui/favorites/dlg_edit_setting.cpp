// The edit-settings dialog over a working copy of the saved entries, written
// back to the store only on OK.
#include "ui/favorites/dlg_edit_setting.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "framework/constraints/cst_message_kinds.h"
#include "ui/favorites/dlg_favorite_save_setting.h"
#include "ui/favorites/favorite_ui_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

namespace {

// A stored name no entry has, for the first step of a rename.
std::u16string UnusedFavoriteName(CUICmd_Favorite& store, size_t index) {
  for (unsigned attempt = 0;; ++attempt) {
    std::u16string name = u"~rename " + std::u16string(1, static_cast<char16_t>(u'0' + index % 10)) + u"." +
                          std::u16string(1, static_cast<char16_t>(u'a' + attempt % 26)) +
                          std::u16string(attempt / 26, u'~');
    if (!store.FavoriteExists(name)) return name;
  }
}

// Which entries are stored ones: the first entry loaded under each stored
// name. Imported entries carry the settings of their file.
std::vector<bool> StoredEntries(CFavoriteDataCache& cache, const FavoriteNames& stored) {
  std::vector<bool> isStored(cache.GetEntryCount(), false);
  std::vector<std::u16string> met;
  for (size_t i = 0; i < cache.GetEntryCount(); ++i) {
    const FavoriteCacheEntry& entry = *cache.GetEntry(i);
    if (!entry.settings.empty() || std::find(stored.begin(), stored.end(), entry.storedName) == stored.end() ||
        std::find(met.begin(), met.end(), entry.storedName) != met.end())
      continue;
    met.push_back(entry.storedName);
    isStored[i] = true;
  }
  return isStored;
}

// A new stored entry, written as the save dialog writes one: its comment,
// then its settings in the order of the saved features.
bool AddImportedFavorite(CUICmd_Favorite& store, FavoriteCacheEntry& entry) {
  if (!store.AddFavorite(entry.name) || !store.SetFavoriteComment(entry.name, entry.comment)) return false;
  for (const std::string& keyword : store.GetFeatureList()) {
    const auto value = entry.settings.find(keyword);
    if (value != entry.settings.end() && !store.SetFavoriteValue(entry.name, keyword, value->second)) return false;
  }
  entry.storedName = entry.name;
  entry.settings.clear();
  return true;
}

}  // namespace

CDlgEditSetting::CDlgEditSetting(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDspDlg(info, dataMgr, editable, std::move(name)), m_pCache(std::make_unique<CFavoriteDataCache>(dataMgr)) {
  m_pCache->Load();
  ChooseStartingFavorite(*m_pCache, *dataMgr);
  SetCreationContext(m_pCache.get());
}

CDlgEditSetting::~CDlgEditSetting() { SetCreationContext(nullptr); }

void CDlgEditSetting::OnOK() {
  if (!Validate()) return;
  // An imported entry that still has another entry's name is shown for a
  // new one.
  for (size_t i = 0; i < m_pCache->GetEntryCount(); ++i) {
    const std::u16string& name = m_pCache->GetEntry(i)->name;
    if (static_cast<size_t>(m_pCache->IndexOfEntry(name)) == i) continue;
    m_pCache->SetCurrentIndex(static_cast<int>(i));
    PostMessageW(GetHwnd(), kMsgRefreshControls, 0, 0);
    CCstMessage_57(GetDataMgr(), FavoriteStringModule(*GetDataMgr()), GetHwnd(), kFavoritesMessageFeature, name).Show();
    return;
  }
  if (!CommitFavoriteCache(*m_pCache)) {
    const FavoriteCacheEntry* current =
        m_pCache->GetEntry(static_cast<size_t>(std::max(m_pCache->GetCurrentIndex(), 0)));
    ShowFavoriteStoreFailure(*GetDataMgr(), GetHwnd(), current ? current->name : std::u16string(), true);
    return;
  }
  EndDialog(GetHwnd(), IDOK);
}

void ChooseStartingFavorite(CFavoriteDataCache& cache, CDataMgr& dataMgr) {
  cache.SetCurrentIndex(0);
  std::string changed;
  std::u16string selected;
  if (dataMgr.GetCurrentOptionA("IsFavoriteChanged", changed) != S_OK || changed != "False") return;
  if (dataMgr.GetCurrentOptionW("FavoriteCurrentSelName", selected) == S_OK)
    cache.SetCurrentIndex(cache.IndexOfEntry(selected));
}

bool CommitFavoriteCache(CFavoriteDataCache& cache) {
  CUICmd_Favorite& store = cache.GetStore();
  FavoriteNames stored;
  store.GetFavoriteNames(stored);
  const std::vector<bool> isStored = StoredEntries(cache, stored);
  // Every renamed entry first leaves its name free, then takes its new one.
  std::vector<std::pair<size_t, std::u16string>> moved;
  for (size_t i = 0; i < cache.GetEntryCount(); ++i) {
    const FavoriteCacheEntry& entry = *cache.GetEntry(i);
    if (!isStored[i] || entry.name == entry.storedName) continue;
    std::u16string parked = UnusedFavoriteName(store, i);
    if (!store.RenameFavorite(entry.storedName, parked)) return false;
    moved.emplace_back(i, std::move(parked));
  }
  // The entry the user interface has chosen keeps being chosen by its new
  // name.
  std::u16string chosen;
  CDataMgr& dataMgr = *cache.GetDataMgr();
  if (dataMgr.GetCurrentOptionW("FavoriteCurrentSelName", chosen) != S_OK) chosen.clear();
  for (const auto& [index, parked] : moved) {
    FavoriteCacheEntry& entry = *cache.GetEntry(index);
    if (!store.RenameFavorite(parked, entry.name)) return false;
    if (!chosen.empty() && chosen == entry.storedName) dataMgr.SetCurrentOptionW("FavoriteCurrentSelName", entry.name);
    entry.storedName = entry.name;
  }
  for (size_t i = 0; i < cache.GetEntryCount(); ++i) {
    FavoriteCacheEntry& entry = *cache.GetEntry(i);
    if (!store.IsDefaultFavorite(entry.name) && !isStored[i] && !AddImportedFavorite(store, entry)) return false;
    if (!store.IsDefaultFavorite(entry.name) && !store.SetFavoriteComment(entry.name, entry.comment)) return false;
  }
  std::vector<std::u16string> order;
  cache.GetEntryNames(order);
  return store.ReorderFavorites(order);
}

}  // namespace Qvpf
