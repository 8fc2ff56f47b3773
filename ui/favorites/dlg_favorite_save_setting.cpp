// The dialog that saves the current document settings as a named entry.
#include "ui/favorites/dlg_favorite_save_setting.h"

#include "framework/constraints/cst_message_kinds.h"
#include "ui/favorites/favorite_ui_info.h"
#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

using CCstMessage_NotSaved = CCstValueMessage<CstBoxSpec{4190, 4191, kCstStyleWarning, {kInsertValue}}>;
using CCstMessage_NotLoaded = CCstValueMessage<CstBoxSpec{4192, 4193, kCstStyleWarning, {kInsertValue}}>;

}  // namespace

// The name goes in as the message's inserted value, so an empty name still shows the message.
void ShowFavoriteStoreFailure(CDataMgr& dataMgr, HWND owner, const std::u16string& name, bool saving) {
  const std::u16string module = FavoriteStringModule(dataMgr);
  if (saving)
    CCstMessage_NotSaved(&dataMgr, module, owner).ShowWithValues(name);
  else
    CCstMessage_NotLoaded(&dataMgr, module, owner).ShowWithValues(name);
}

bool CDlgFavoriteSaveSetting::SaveCurrentSettings(CDataMgr& dataMgr) {
  std::u16string name;
  std::u16string comment;
  if (dataMgr.GetCurrentOptionW("FavoriteNameSelect", name) != S_OK || name.empty()) return false;
  if (dataMgr.GetCurrentOptionW("FavoriteCommentSave", comment) != S_OK) comment.clear();
  CUICmd_Favorite store(&dataMgr);
  const bool existed = store.FavoriteExists(name);
  // An existing entry is cleared instead of added again, so the loop below writes into an emptied
  // entry.
  bool saved = existed ? store.ClearFavoriteValues(name) : store.AddFavorite(name);
  saved = saved && store.SetFavoriteComment(name, comment);
  const FeatureList features = store.GetFeatureList();
  for (const std::string& keyword : features) {
    // This also catches a failure from before the loop, so nothing more is written after the first
    // refusal.
    if (!saved) break;
    std::u16string value;
    // A setting without a readable current option is skipped and does not count as a failed write.
    if (dataMgr.GetCurrentOptionW(keyword, value) != S_OK) continue;
    saved = store.SetFavoriteValue(name, keyword, value);
  }
  // The flag was read before the first write, so it still tells whether this call added the entry.
  // An entry that was there before is not removed.
  if (!saved) {
    // A new entry that could not be filled is no entry.
    if (!existed) store.RemoveFavorite(name);
    return false;
  }
  // The selection changes last, so any failure above leaves the previous one in place.
  return dataMgr.SetCurrentOptionW("FavoriteCurrentSelName", name) == S_OK;
}

void CDlgFavoriteSaveSetting::OnOK() {
  if (!Validate()) return;
  if (!SaveCurrentSettings(*GetDataMgr())) {
    // SaveCurrentSettings keeps the name to itself, so it is read again for the message.
    std::u16string name;
    GetDataMgr()->GetCurrentOptionW("FavoriteNameSelect", name);
    ShowFavoriteStoreFailure(*GetDataMgr(), GetHwnd(), name, true);
    return;
  }
  EndDialog(GetHwnd(), IDOK);
}

}  // namespace Qvpf
