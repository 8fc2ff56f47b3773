// Unit radio groups, unit texts and the tab-margin controls, each available
// only while another setting allows it: a constraint-handler wrapper of the
// control's own adds the rule to the feature's state. The tab-margin
// templates also choose the unit and the shift; the print-position defaults
// leave the position picture as it is.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/cst_wrapped_control.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/controls/static_text.h"
#include "ui/dialogs/booklet_rules.h"

namespace Qvpf {

// HIDE while "PrintPosition" reads "NotAdjust".
class CCstHandler_PrintPositionUnits : public CCstHandler_BookletRule {
 public:
  using CCstHandler_BookletRule::CCstHandler_BookletRule;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};

// DIMOUT unless "TabMarginShift" reads "Custom".
class CCstHandler_TabMarginShift : public CCstHandler_BookletRule {
 public:
  using CCstHandler_BookletRule::CCstHandler_BookletRule;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};

// The shift a tab-margin template stands for: 127 for the templates, 0 for
// none; false for "Custom" and anything else, which keeps the typed value.
bool TabMarginTemplateShift(const std::string& option, int& shift);

class CRadioButtons_PrintPositionUnits
    : public CCstWrappedControl<CRadioButtons_Units, CCstHandler_PrintPositionUnits> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CStaticText_PrintPositionUnits : public CCstWrappedControl<CStaticText_Units, CCstHandler_PrintPositionUnits> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CRadioButtons_BookletFinishingUnits
    : public CCstWrappedControl<CRadioButtons_Units, CCstHandler_BookletFinishingUnits> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CStaticText_BookletFinishingUnits
    : public CCstWrappedControl<CStaticText_Units, CCstHandler_BookletFinishingUnitsText> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

// The letter template selects inches and the A4 template millimetres.
class CRadioButtons_TabMarginShiftUnits : public CCstWrappedControl<CRadioButtons_Units, CCstHandler_TabMarginShift> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
  BYTE GetUpdateFlags() override;
};

class CSpinEditBox_TabMarginShiftValue : public CCstWrappedControl<CSpinEditBox_Decimal, CCstHandler_TabMarginShift> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
  // The template's shift is written before the box shows the value.
  LRESULT Refresh(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CStaticText_TabMarginShiftUnitsText : public CCstWrappedControl<CStaticText_Units, CCstHandler_TabMarginShift> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

// Choosing a template (also the one already chosen) writes its shift.
class CComboBox_TabMarginShift : public CComboBox {
 public:
  using CComboBox::CComboBox;
  LRESULT OnSelChange(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The page's defaults, "PrintPositionBitmap" left as it is.
class CButton_PrintPosition_Default : public CButton {
 public:
  using CButton::CButton;
  LRESULT ApplyDefaults() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
