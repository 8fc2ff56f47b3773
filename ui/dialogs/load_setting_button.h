// The paper/output page's button that opens the saved settings: a layout
// button that runs its "*Action:", shown disabled while the printer has no
// saved settings, and moved up with the page's other saved-settings
// controls on a model without a finisher.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/button.h"

namespace Qvpf {

class CDataMgr;

// The inner handler's constraint kind, dimmed out while the printer holds
// no saved setting.
class CCstHandler_OpenLoadSetting : public CCstHandler_Override {
 public:
  CCstHandler_OpenLoadSetting(ICstHandler* inner, CDataMgr* dataMgr)
      : CCstHandler_Override(inner), m_pDataMgr(dataMgr) {}

  DWORD GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  CDataMgr* m_pDataMgr;
};

class CButton_OpenLoadSetting : public CButton {
 public:
  using CButton::CButton;
  // The display information goes before the handler it points to.
  ~CButton_OpenLoadSetting() override;

  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_OpenLoadSetting> m_pHandler;
};

}  // namespace Qvpf
