// The two boxes of the save dialog: the name box, an editable list of the
// user's saved entries whose typed name follows the name rules, and the
// comment box. They write "FavoriteNameSelect" and "FavoriteCommentSave" as
// the user leaves them; the dialog's OK saves.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/edit_box.h"
#include "ui/controls/edit_combo_box.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

// The name box's options: one per user entry of the store, in order, each
// with an empty keyword and the entry's name as display text.
class CDspInfo_SaveSettings_EditComboBox : public CDspInfo_SelectText {
 public:
  explicit CDspInfo_SaveSettings_EditComboBox(CDataMgr* dataMgr) : CDspInfo_SelectText(dataMgr, nullptr) {}

  bool SetKeyword(const std::string& keyword) override;
  // Refills the options when the stored user entries changed.
  bool ReadOptionStates() override { return UpdateOptions(); }
  virtual bool UpdateOptions();
  virtual void FillOptions();
};

class CEditComboBox_Favoriate_PCLMRQ : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  ~CEditComboBox_Favoriate_PCLMRQ() override;

  bool Init(CToolTip* toolTip) override;
  // The name rules, a predefined name and a full store refuse OK.
  bool Validate() override;
  void RefreshFromSetting(CMsgInfo* message) override;
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  LRESULT OnSelChange(CMsgInfo* message) override;
  LRESULT OnEditUpdate(CMsgInfo* message) override;
  LRESULT OnEditKillFocus(CMsgInfo* message) override;
  int GetMaxNameLength() override;
  int GetMinNameLength() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  void FocusBox();

  std::u16string m_lastAccepted;
};

// The comment of the entry the name box shows.
class CEditBox_CommentSave : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;

  void RefreshFromSetting(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
