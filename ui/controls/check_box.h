// A check box over a two-option feature: checked stands for its "On" or
// "True" option, unchecked for "Off" or "False". A click changes the
// setting through the constraints; the page's refresh then shows the stored
// option again, so a refused change takes its check mark back.
#pragma once

#include <memory>
#include <string>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CCheckBox : public CCtrlBase {
 public:
  CCheckBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT OnCommand(CMsgInfo* message) override;
  void UpdateEnableState() override;
  // The box's own item carries its caption.
  int GetTitleId() const override { return GetResourceId(); }
  void ApplyTitleFont() override {}
  virtual HWND GetFocusWindow() const { return GetHwnd(); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  // The first option of the checked or unchecked side; 0 when none is.
  int SelectOptionForState(bool checked) const;
};

}  // namespace Qvpf
