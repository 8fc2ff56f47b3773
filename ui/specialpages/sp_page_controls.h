// The page-list box of the Add Inserts and Add Exceptions dialogs, their OK
// buttons and the inserts' position choice. A page list reaches its setting
// only once it checks (on leaving the box or on OK); a refused one shows
// its message and the box gets the last valid text and the focus back.
// While several inserts or exceptions are edited at once, the box and the
// position choice are shown disabled: each element keeps its own pages.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/button.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/edit_box.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

class CCstHandler_InsertOptions : public CCstHandler_Override {
 public:
  using CCstHandler_Override::CCstHandler_Override;

  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};

// The text limits and the page limits of "*MaxValue:" and "*MinValue:"
// (0 for a limit the description lacks).
class CDspInfo_Pages : public CDspInfo_Text {
 public:
  using CDspInfo_Text::CDspInfo_Text;

  bool SetKeyword(const std::string& keyword) override;
  int GetMaxValue() const override { return m_maxPage; }
  int GetMinValue() const override { return m_minPage; }

 private:
  int m_maxPage = 0;
  int m_minPage = 0;
};

class CEditBox_Pages : public CEditBox {
 public:
  using CEditBox::CEditBox;

  bool Init(CToolTip* toolTip) override;
  void RefreshState() override;
  bool Validate() override;
  LRESULT OnChange(CMsgInfo* message) override;
  LRESULT OnKillFocus(CMsgInfo* message) override;
  // 0 for a valid page list, else the code of its fault (1 to 5).
  virtual int ParsePageRanges(const std::u16string& text);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // The held text checked: stored when valid, else the setting's text back
  // in the box with the code's message and the focus.
  bool CheckHeldText();
  void ShowPageListError(int code);

  std::unique_ptr<CCstHandler_InsertOptions> m_pHandler;
};

class CButton_AddSPPages : public CButton {
 public:
  using CButton::CButton;

  void RefreshState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CComboBox_InsertOptions : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_InsertOptions> m_pHandler;
};

}  // namespace Qvpf
