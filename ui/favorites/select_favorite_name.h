// The saved-settings selector of the Paper/Output and Basic pages: a
// drop-down list of the saved entries in stored order, with the entry the
// user interface has chosen ("FavoriteCurrentSelName") selected. The
// PostScript flavour has its own saved settings (its load and save
// dialogs) and shows no selector. Choosing
// an entry applies its values; while the settings no longer match the
// chosen entry, the box shows its name behind the changed marker. The
// entry's comment is the box's tooltip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/combo_box.h"
#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

// The options are the saved entries: no keyword, the entry name as display
// name, state 0.
class CDspInfo_SelectFavoriteName : public CDspInfo_Select {
 public:
  explicit CDspInfo_SelectFavoriteName(CDataMgr* dataMgr) : CDspInfo_Select(dataMgr, nullptr) {}

  // A new keyword rebuilds the list from the store.
  bool SetKeyword(const std::string& keyword) override;
  // Rebuilds the list when the stored names differ from it; true then.
  bool ReadOptionStates() override;
  // Selects the current entry; an empty current entry becomes the
  // predefined default and is written back. True when the selection moved.
  bool ReadValue() override;
  virtual void BuildFavoriteOptions();
};

class CComboBox_SelectFavoriteName : public CComboBox {
 public:
  CComboBox_SelectFavoriteName(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);

  bool Init(CToolTip* toolTip) override;
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnSelChange(CMsgInfo* message) override;
  void DrawItemImage(DRAWITEMSTRUCT* item) override;
  void DrawItemText(DRAWITEMSTRUCT* item) override;
  // The chosen entry's comment as the tool's text.
  void ApplyExtendedStyle() override;
  // The box always has its tooltip.
  bool UseToolTip() override { return true; }
  // The caption stays the template's.
  void UpdateTitle() override {}

  // Applies the entry's values, as far as the administrator's settings and
  // the constraints allow. A refused value is told; so is what the
  // constraints changed, and a user's entry takes those changes when the
  // user agrees.
  virtual void ApplyFavorite(const std::u16string& name);
  // Sets "IsFavoriteChanged" to whether a compared setting differs from the
  // chosen entry.
  virtual void CheckFavoriteChanged();
  // The text of the box's field: the entry name, behind the changed marker
  // while "IsFavoriteChanged" is "True", cut to the length the current
  // entry's name may have.
  std::u16string BuildEditText(const std::u16string& entry);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool IsComparedFeature(const std::string& keyword, bool pcl) const;
  // The stored entry loses the keywords dropped and keeps the solutions
  // (but the sheet's own "DocProp").
  void UpdateFavorite(CFavoriteFromReg& saved, const std::u16string& name, const std::vector<std::string>& dropped,
                      const CFinalSolutionsInfo& solutions);

  std::u16string m_toolText;
  // Made by Init: the PostScript flavour keeps no store of this kind.
  std::unique_ptr<CUICmd_Favorite> m_pStore;
};

// The entry's icon with its top left corner at (x, y), of that size: 20642
// for a user's entry, the second value of its option's "*Bitmap:" for a
// predefined one.
void DrawFavoriteIcon(CDataMgr& dataMgr, CUICmd_Favorite& store, const std::u16string& name, HDC dc, int x, int y,
                      SIZE size);

// The text cut to `maxBytes` bytes of the system's ANSI code page, never
// inside a double-byte character; the text as it was when it cannot be
// converted.
std::u16string CutToAnsiLength(const std::u16string& text, size_t maxBytes);

}  // namespace Qvpf
