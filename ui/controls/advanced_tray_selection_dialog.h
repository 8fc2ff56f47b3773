// The advanced tray selection: a dialog of ordinary controls that marks
// itself open from the start of its initialisation, so that the controls
// it makes and the rules that look at the mark already see it open.
#pragma once

#include "ui/dialogs/marked_open_dialog.h"

namespace Qvpf {

inline constexpr char kAdvancedTraySelectionOpen[] = "IsOpenAdvancedTraySelection";

class CDlgAdvancedTraySelection : public CMarkedOpenDialog<kAdvancedTraySelectionOpen> {
 public:
  using CMarkedOpenDialog::CMarkedOpenDialog;
};

}  // namespace Qvpf
