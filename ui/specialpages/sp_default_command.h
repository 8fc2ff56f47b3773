// The Defaults command of the special-page dialogs: the dialog's settings
// back to their defaults, except the advanced paper selections, which stay
// as they are, and, while several elements are edited at once, the page
// lists being edited, whose papers then stay each element's own.
#pragma once

#include <memory>

#include "ui/controls/button.h"
#include "ui/host/ui_command.h"

namespace Qvpf {

class CUICmd_Default_SP : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;

  void CollectFeatures(FeatureList& features) override;
};

class CButton_DefaultSPPaper : public CButton {
 public:
  using CButton::CButton;

  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
