// The booklet dialogs ("DLG_D016_BookletCreation", "DLG_D025_BookletFinishing"):
// finishing, subsets with their sheets, the centre margin and its unit,
// beside the layout preview. The controls carry the booklet rules through
// their constraint-handler wrappers (booklet_rules.h); the dialog marks
// itself open in "IsOpenBookletCreationDialog" for the preview's sake.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/cst_wrapped_control.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/controls/static_text.h"
#include "ui/dialogs/booklet_rules.h"
#include "ui/dialogs/marked_open_dialog.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDlgBookletCreation : public CMarkedOpenDialog<kBookletCreationDialogOpen> {
 public:
  using CMarkedOpenDialog::CMarkedOpenDialog;
};

class CRadioButtons_BookletCreationUnits
    : public CCstWrappedControl<CRadioButtons_Units, CCstHandler_BookletCreationUnits> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CStaticText_BookletCreationUnits
    : public CCstWrappedControl<CStaticText_Units, CCstHandler_BookletCreationUnitsText> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CRadioButtons_Divide : public CCstWrappedControl<CRadioButtons, CCstHandler_Divide> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CRadioButtons_BookletFinishing : public CCstWrappedControl<CRadioButtons, CCstHandler_BookletFinishing> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

// More sheets typed than fold-and-staple allows switch booklet finishing
// and folding off when the box is left.
class CEditBox_SheetsPerSubsets : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  LRESULT OnKillFocus(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The centre margin, stored in tenths of a millimetre: in inches shown to
// a tenth of an inch (rounded inside the limits, cut at them) and stored to
// a whole millimetre; in millimetres and points as every length box.
class CSpinEditBox_CenterMarginWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  int ToStored(int shown) const override;
  int ToDisplay(int stored) const override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
