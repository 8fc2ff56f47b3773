// The graphics page's own controls: the read-only summary of the print
// position, the application-zoom box that checks its value only while the
// graphics page is shown, the zoom slider whose scale labels share its
// state, the toner-save controls that share theirs with the caption the
// layout binds to them, and the defaults buttons whose command follows the
// page description language.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/slider_ctrl.h"

namespace Qvpf {

// A shift in tenths of a millimetre as hundredths of an inch, rounded half
// up on the magnitude.
int ShiftInHundredthsOfInch(int tenthsOfMillimetre);

class CEditBox_ImageShiftSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;

  LRESULT Refresh(CMsgInfo* message) override;
  // `value` in the shown unit: one decimal in millimetres, two in inches.
  virtual void FormatShiftValue(int value, bool inches, std::u16string& text) const;

  void SetDecimalPlaces(WORD places) { m_decimalPlaces = places; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  WORD m_decimalPlaces = 1;
};

class CEditBox_AppZoomValue : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;

  // Valid without a check while another page or dialog is shown.
  bool Validate() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CSliderCtrl_AppZoomValue : public CSliderCtrl {
 public:
  using CSliderCtrl::CSliderCtrl;

  void RefreshState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The caption "TXT_T005_TonerSave" follows the toner-save control the
// layout binds it to.
class CCheckBox_TonerSave : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;

  void RefreshState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CComboBox_TonerSave : public CComboBox {
 public:
  using CComboBox::CComboBox;

  void RefreshState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Restores the page's defaults with the command of the model's language.
class CButton_DefaultGraphics : public CButton {
 public:
  using CButton::CButton;

  LRESULT ApplyDefaults() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The layout page's defaults, restored as the graphics page's are.
class CButton_DefaultLayoutWatermark : public CButton_DefaultGraphics {
 public:
  using CButton_DefaultGraphics::CButton_DefaultGraphics;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
