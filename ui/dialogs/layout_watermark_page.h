// The layout page's own controls: the page-layout buttons, which offer no
// booklet (a booklet is the job's "BookletLayout", which keeps the layout
// on "Booklet" whatever button is pressed), and the booklet dialog's
// button, which gives up the focus when the dialog's outcome dims it.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/radio_buttons.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

class CDspInfo_PageLayout : public CDspInfo_Select {
 public:
  explicit CDspInfo_PageLayout(CDataMgr* dataMgr) : CDspInfo_Select(dataMgr, nullptr) {}

  bool BuildOptionList(std::vector<DspOption>& options) override;
  // The pressed button's option, or "Booklet" while "BookletLayout" is
  // "On"; true when anything was committed.
  bool Select(CCstMessageCreator* creator, int position) override;
  bool StoreValue() override;

 private:
  bool IsBookletLayout() const;
  bool CommitBooklet();
};

class CRadioButtons_PageLayout : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  bool Init(CToolTip* toolTip) override;
};

class CButton_OpenBookletFinishing : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
