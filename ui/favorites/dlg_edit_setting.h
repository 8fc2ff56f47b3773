// The edit-settings dialog "DLG_D048_EditSetting": the saved entries in a
// working copy that its controls share (their creation context). OK writes
// the copy back to the store, and a write the store refuses keeps the
// dialog open with a message; Cancel writes nothing (deletions are in the
// store already).
#pragma once

#include <memory>
#include <string>

#include "ui/favorites/favorite_data_cache.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDlgEditSetting : public CDspDlg {
 public:
  CDlgEditSetting(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
  ~CDlgEditSetting() override;

  void OnOK() override;

  CFavoriteDataCache& GetCache() { return *m_pCache; }

 private:
  std::unique_ptr<CFavoriteDataCache> m_pCache;
};

// Writes the working copy to its store: renames, comments, imported
// entries and the list's order. Renames go through unique temporary names
// first, so that chained renames (B to C, then A to B) never meet a name
// still in use; false as soon as a write fails.
bool CommitFavoriteCache(CFavoriteDataCache& cache);

// The entry that starts current: the one the user interface has chosen
// while the settings are still that entry's, otherwise the first.
void ChooseStartingFavorite(CFavoriteDataCache& cache, CDataMgr& dataMgr);

}  // namespace Qvpf
