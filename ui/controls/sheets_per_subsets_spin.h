// The sheets-per-subset box of the booklet dialogs: a typed number above
// what fold-and-staple allows asks whether booklet finishing and folding
// are to be switched off; a refusal puts the number before it back into
// the box and the setting.
#pragma once

#include <memory>

#include "ui/controls/spin_edit_box.h"

namespace Qvpf {

class CSpinEditBox_SheetsPerSubsets : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
  LRESULT OnKillFocus(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
