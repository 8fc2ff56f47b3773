// The working copy of the saved entries that the edit-settings dialog
// changes before anything reaches the store: the store's entries in their
// order, entries imported from files (which exist only here) and the
// current entry whose settings the dialog shows. Only deleting writes to
// the store at once; renames, order, comments and imports are written by
// the dialog's commit.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/favorites/ui_cmd_favorite.h"

namespace Qvpf {

class CDataMgr;

struct FavoriteCacheEntry {
  // The name it was loaded or imported under, and its name now.
  std::u16string storedName;
  std::u16string name;
  std::u16string comment;
  // An imported entry's settings by keyword; empty for stored entries.
  std::map<std::string, std::u16string> settings;
};

class CFavoriteDataCache {
 public:
  explicit CFavoriteDataCache(CDataMgr* dataMgr) : m_pDataMgr(dataMgr), m_store(dataMgr) {}
  virtual ~CFavoriteDataCache() = default;
  CFavoriteDataCache(const CFavoriteDataCache&) = delete;
  CFavoriteDataCache& operator=(const CFavoriteDataCache&) = delete;

  // Appends every stored entry, predefined ones included, with its comment.
  void Load();
  void GetEntryNames(std::vector<std::u16string>& names) const;
  // An entry of a name already listed becomes the current one.
  void AddEntry(std::unique_ptr<FavoriteCacheEntry> entry);
  // The first entry of that current name; 0 when there is none.
  int IndexOfEntry(const std::u16string& name) const;
  bool HasEntry(const std::u16string& name) const;
  // False, with the map empty, when a stored entry lacks one of its values.
  bool GetCurrentSettings(std::map<std::string, std::u16string>& settings);
  // A predefined entry is kept (true); a stored one leaves the store too,
  // and a selected one gives the selection back to the default entry.
  bool DeleteCurrentEntry();
  // Always a value once there is a current entry: stored, imported, the
  // current setting of a feature kept outside the entries, or the default.
  bool GetValue(const std::string& keyword, std::u16string& value, bool& isDefault);
  bool GetValueA(const std::string& keyword, std::string& value, bool& isDefault);
  bool GetValueInt(const std::string& keyword, DWORD& value, bool& isDefault);
  bool IsExternalFeature(const std::string& keyword);

  int GetCurrentIndex() const { return m_currentIndex; }
  void SetCurrentIndex(int index) { m_currentIndex = index; }
  size_t GetEntryCount() const { return m_entries.size(); }
  FavoriteCacheEntry* GetEntry(size_t index) const {
    return index < m_entries.size() ? m_entries[index].get() : nullptr;
  }
  CUICmd_Favorite& GetStore() { return m_store; }
  CDataMgr* GetDataMgr() const { return m_pDataMgr; }
  void SwapEntries(size_t first, size_t second) { std::swap(m_entries[first], m_entries[second]); }

 private:
  FavoriteCacheEntry* Current() const;
  static const std::u16string& StoreNameOf(const FavoriteCacheEntry& entry);

  CDataMgr* m_pDataMgr;
  std::vector<std::unique_ptr<FavoriteCacheEntry>> m_entries;
  int m_currentIndex = 0;
  CUICmd_Favorite m_store;
};

// The non-zero numbers of the keywords in the current entry, in keyword
// order, joined by "," ("4,12,30"); empty when all are 0.
void JoinFavoriteNumbers(std::u16string& text, const std::vector<std::string>& keywords, CFavoriteDataCache& cache);

}  // namespace Qvpf
