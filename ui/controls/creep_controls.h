// The creep of booklet pages: unit buttons disabled while "Creep" is
// "Off", a paper-type choice that sets "CreepSize" to the size kept for
// normal or thick paper, and the creep margin whose range is rounded for
// display.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/controls/combo_box.h"
#include "ui/controls/cst_wrapped_control.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/dialogs/booklet_rules.h"

namespace Qvpf {

// DIMOUT while "Creep" reads "Off".
class CCstHandler_CreepSettingUnits : public CCstHandler_BookletRule {
 public:
  using CCstHandler_BookletRule::CCstHandler_BookletRule;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};

class CRadioButtons_CreepSettingUnits : public CCstWrappedControl<CRadioButtons_Units, CCstHandler_CreepSettingUnits> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CComboBox_CreepPaperType : public CComboBox {
 public:
  using CComboBox::CComboBox;

  // Keeps the sizes of normal and thick paper as they are now.
  bool Init(CToolTip* toolTip) override;
  // A paper type chosen since the last refresh sets its size; an unchanged
  // one leaves a size typed meanwhile alone.
  void RefreshState() override;
  LRESULT OnSelChange(CMsgInfo* message) override;

  // "CreepSize" := the kept size of the chosen type, when it was read.
  virtual void ApplyCreepSizeForPaperType();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::string SelectedType() const;

  std::optional<int> m_normalSize;
  std::optional<int> m_thickSize;
  std::string m_appliedType;
};

class CSpinEditBox_CreepMarginSize : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  // Bounds shown without their last stored digit round half away from zero.
  void GetDisplayRange(int& maximum, int& minimum) const override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
