// The watermark part of the Watermark/Form page: the list of watermarks,
// which also keeps the choice apart from emphasis printing, the New, Edit
// and Delete buttons and the page's defaults, which also reset the
// watermark editor's settings; and the edge-erase sub-page, which marks
// while it is shown.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/list_box.h"
#include "ui/host/dsp_base.h"
#include "ui/host/ui_command.h"

namespace Qvpf {

// Opens the editor for a new watermark; with the user list full, message
// 29 instead. Unlike other buttons that open a dialog it follows the
// control base's rule while the settings may not be changed.
class CButton_NewWM : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo* message) override;
  DWORD GetExternalDataState(DWORD state) override { return CCtrlBase::GetExternalDataState(state); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CButton_EditWM : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Disabled while a predefined watermark is chosen; asks (message 36)
// before deleting the chosen user watermark.
class CButton_DelWM : public CButton {
 public:
  using CButton::CButton;
  void SetState(DWORD state, HWND window) override;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CButton_DefaultT014 : public CButton {
 public:
  using CButton::CButton;
  LRESULT ApplyDefaults() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The defaults of a layout entry and of every entry below it.
class CUICmd_Default_T014 : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void BuildDialogMap(const std::string& name, FeatureList& names) override;
};

class CListBox_WaterMark : public CListBox {
 public:
  using CListBox::CListBox;

  bool Init(CToolTip* toolTip) override;
  LRESULT OnCommand(CMsgInfo* message) override;
  void Update(BYTE flags, bool valueChanged) override;

  // As Edit, while Edit is enabled.
  virtual LRESULT OnDoubleClick();
  // A chosen watermark and emphasis printing do not go together: the user
  // turns emphasis off or the watermark is cleared; true for the latter.
  virtual bool CheckEmphasisConflict();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CPropPageEdgeErase : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
  LRESULT OnSetActive(CMsgInfo& message) override;
  LRESULT OnKillActive(CMsgInfo& message) override;
};

void RegisterWatermarkPageControls();

}  // namespace Qvpf
