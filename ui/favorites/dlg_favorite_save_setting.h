// The save dialog of the saved settings: the current document settings
// become an entry of the store under the name typed or picked, with the
// comment typed. OK saves, and a save the registry refuses keeps the
// dialog open with a message; Cancel and the close box save nothing.
#pragma once

#include <string>

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CUICmd_Favorite;

class CDlgFavoriteSaveSetting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  // Saves before the dialog ends, so that a refused save keeps it open.
  void OnOK() override;

  // Writes the entry of "FavoriteNameSelect": its comment, "Duplex" and
  // every saved setting that differs from its default; then the entry
  // becomes "FavoriteCurrentSelName". False, with that setting unchanged,
  // when a write failed.
  static bool SaveCurrentSettings(CDataMgr& dataMgr);
};

// "Settings could not be saved as %1" or "... loaded", owned by `owner`.
void ShowFavoriteStoreFailure(CDataMgr& dataMgr, HWND owner, const std::u16string& name, bool saving);

}  // namespace Qvpf
