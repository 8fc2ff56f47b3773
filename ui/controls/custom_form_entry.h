// The entry controls of the custom paper forms dialog: the width and length
// boxes (lengths in the user's unit within the description's limits, or the
// PostScript core's for an older PostScript description), the form name box
// and the text that states the sizes a form may have. Any edit of the size or
// the name enables Save.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "ui/controls/edit_box.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/controls/static_text.h"
#include "ui/dialogs/custom_form_handlers.h"

namespace Qvpf {

class CSpinEditBox_Decimal_CustomForm : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;

  bool Init(CToolTip* toolTip) override;
  // With a rejected entry OK still passes when "DisplayOversizedPaper" is
  // "On"; the last accepted value is stored.
  bool Validate() override;
  bool ValidateOnApply() override { return CSpinEditBox_Decimal::Validate(); }
  // Skipped while the user is typing in the box.
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnCommand(CMsgInfo* message) override;
  // The arrows change the shown value only; leaving the box stores it.
  LRESULT OnSpin(CMsgInfo* message) override;
  LRESULT OnKillFocus(CMsgInfo* message) override;
  void GetDisplayRange(int& maximum, int& minimum) const override;
  int GetMinValue() const override;
  int GetMaxValue() const override;

  virtual LRESULT OnEditChange(CMsgInfo* message);
  // An older PostScript description: the core driver's limits apply.
  bool UsesCoreSizeLimits() const;
  HRESULT LoadCoreSizeLimits();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // Runs a warning with the process-wide check flag set, so the focus
  // changes it causes start no second check.
  template <typename Warn>
  void WarnChecked(Warn warn);
  bool IsFocused() const { return GetHwnd() != nullptr && GetFocus() == GetHwnd(); }

  std::unique_ptr<CCstHandler_Decimal_CustomForm> m_pHandler;
  std::u16string m_lastText;
  int m_minimum = 0;
  int m_maximum = 0;
  static bool s_checking;
};

// A form name: not empty, not starting with a blank or a backslash, within
// the feature's lengths. A refused name gets the last accepted one back.
class CEditBox_CustomFormName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;

  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT OnCommand(CMsgInfo* message) override;
  LRESULT OnChange(CMsgInfo* message) override;
  LRESULT OnKillFocus(CMsgInfo* message) override;
  bool IsValueInRange(const std::u16string& text) override { return IsFormNameValid(text); }
  // Message 96 for the form name.
  void ShowInputWarning() override;

  virtual LRESULT OnEditChange(CMsgInfo* message);
  bool IsFormNameValid(const std::u16string& text);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::u16string m_lastAccepted;
};

// "Width 90.0 to 297.0 mm, length 127.0 to 432.0 mm" in the user's unit.
class CStaticText_FormInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;

  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT Refresh(CMsgInfo* message) override;

  // E_FAIL when a limit cannot be read.
  HRESULT LoadSizeLimits();
  std::u16string BuildLimitsText(int units);

 private:
  HRESULT GetCustomSizeLimits();
  HRESULT GetCoreCustomSizeLimits();
  std::u16string FormatLimitValue(int units, int value, std::u16string& unitName);
  std::u16string FormatLimitNumber(int value, int divisor, const std::u16string& separator);

  std::u16string m_text;
  int m_units = -1;
  // Minimum and maximum width, minimum and maximum length.
  std::array<int, 4> m_limits{};
};

// The PostScript core's custom size limits in tenths of a millimetre, a
// minimum rounded up and a maximum down: width minimum, width maximum,
// length minimum, length maximum. False when they cannot be read.
bool ReadCoreCustomSizeLimits(CDataMgr& dataMgr, std::array<int, 4>& limits);
// "PDLKind" "PS" with a "*DXDSpecVersion:" missing or below 1.2.
bool UsesCoreCustomSizeLimits(CDataMgr& dataMgr);

}  // namespace Qvpf
