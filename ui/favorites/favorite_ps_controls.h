// The controls of the PostScript saved-settings dialogs: the name boxes
// (typed or picked in the save dialog, picked in the load dialog) listing
// the printer's saved names and a placeholder for a new name, the Delete
// button, greyed while the name is not a saved one, and the save dialog's
// Save button, enabled while a name is typed. All of them borrow the
// dialog's CDspFavoriteInfo; without it none is made.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/button.h"
#include "ui/controls/edit_combo_box.h"

namespace Qvpf {

class CDspFavoriteInfo;
class CFavoriteRegInfo;
class CFavoriteUIInfo;

class CEditComboBox_Favorite_PS : public CEditComboBox_Favorite {
 public:
  CEditComboBox_Favorite_PS(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                            CDspFavoriteInfo& favorites);
  ~CEditComboBox_Favorite_PS() override;

  // Writes "SettingName" from the box; a name against the rules refuses.
  bool Validate() override;
  // An empty box is left to the dialog's OK.
  bool ValidateOnApply() override;
  // Opens on the placeholder: "SettingName" empty.
  void RefreshFromSetting(CMsgInfo* message) override;
  void Update(BYTE flags, bool valueChanged) override;
  LRESULT OnSelChange(CMsgInfo* message) override;
  LRESULT OnDrawItem(DRAWITEMSTRUCT* item) override;
  LRESULT OnEditUpdate(CMsgInfo* message) override;
  LRESULT OnEditKillFocus(CMsgInfo* message) override;
  int GetMaxNameLength() override;
  int GetMinNameLength() override;

  // The saved names, at most the most kept, and the placeholder last; true
  // when the list was filled again.
  virtual bool FillList();
  // The name rules of "SettingName"; digits alone are no name.
  bool PassesNameRules(const std::u16string& text);
  // "SettingName" := the saved name at the index, empty for the placeholder.
  void SetSettingNameByIndex(int index);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  std::u16string PlaceholderText();
  std::u16string CurrentSettingName();
  // The saved name's index, else the placeholder's.
  int IndexOfName(const std::u16string& name);
  // The saved name's item selected, or the name as typed with none.
  void ShowNameInList(const std::u16string& name);
  void ShowNameMessage();
  // The save dialog's Save button follows the box's text.
  virtual void EnableSaveButton();
  CFavoriteRegInfo& RegInfo();
  CFavoriteUIInfo& UIInfo();

 private:
  CDspFavoriteInfo& m_favorites;
  int m_listedCount = 0;
};

// The load dialog's list: it opens on the current saved name.
class CComboBox_Favorite_PS : public CEditComboBox_Favorite_PS {
 public:
  using CEditComboBox_Favorite_PS::CEditComboBox_Favorite_PS;
  void RefreshFromSetting(CMsgInfo* message) override;

 protected:
  void EnableSaveButton() override {}

 public:
  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Dims the Delete button while "SettingName" is not a saved name.
class CCstHandler_DeleteSetting : public CCstHandler_Override {
 public:
  CCstHandler_DeleteSetting(ICstHandler* inner, CFavoriteRegInfo& regInfo, CDataMgr* dataMgr)
      : CCstHandler_Override(inner), m_regInfo(regInfo), m_pDataMgr(dataMgr) {}
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  CFavoriteRegInfo& m_regInfo;
  CDataMgr* m_pDataMgr;
};

class CButton_DeleteSetting : public CButton {
 public:
  CButton_DeleteSetting(const CCtrlArgs& args, CDspFavoriteInfo& favorites);
  bool Init(CToolTip* toolTip) override;
  // Asks, then deletes the saved name and lists the names again.
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  CDspFavoriteInfo& m_favorites;
  std::unique_ptr<CCstHandler_DeleteSetting> m_pHandler;
};

// Starts disabled; the name box enables it.
class CButton_FavoriteOk_PS : public CButton {
 public:
  using CButton::CButton;
  void RefreshFromSetting(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
