// The unit groups, unit texts and tab-margin controls, each with the rule
// that decides when it is available.
#include "ui/controls/unit_wrapped_controls.h"

#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace Qvpf {

namespace {

// Ties unit and tab-margin controls to other settings. The two handlers test their own rule first
// and otherwise pass the question to CCstHandler_Override. The tab-margin controls work from one
// template setting: TabMarginTemplateShift turns it into a shift, which the spin box writes on
// refresh and the combo box after a selection, while the radio group stores the matching unit.
// UnitRuleSetting feeds them the current option and returns an empty string when it cannot be
// read.
std::string UnitRuleSetting(CDataMgr& data, const char* feature) {
  std::string value;
  if (data.GetCurrentOptionA(feature, value) != S_OK) return {};
  return value;
}

// The stored shift of the current template, when it has one.
void WriteTabMarginTemplateShift(CDataMgr& data, const std::string& option) {
  int shift = 0;
  if (TabMarginTemplateShift(option, shift)) data.SetCurrentOptionInt("TabMarginShiftValue", shift);
}

}  // namespace

DWORD CCstHandler_PrintPositionUnits::GetFeatureConstraintLevel(const std::string& feature) {
  std::string position;
  // A position that cannot be read does not hide the units; the base rule decides then.
  if (Data().GetCurrentOptionA("PrintPosition", position) == S_OK && position == "NotAdjust") return kCstHide;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

DWORD CCstHandler_TabMarginShift::GetFeatureConstraintLevel(const std::string& feature) {
  // An unreadable setting comes back empty, so it also dims the control.
  if (UnitRuleSetting(Data(), "TabMarginShift") != "Custom") return kCstDimout;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

// The shift is left untouched when false comes back, so callers must test the result.
bool TabMarginTemplateShift(const std::string& option, int& shift) {
  if (option == "LetterTemplate" || option == "A4Template") {
    shift = 127;
    return true;
  }
  if (option == "NoShift") {
    shift = 0;
    return true;
  }
  return false;
}

BYTE CRadioButtons_TabMarginShiftUnits::GetUpdateFlags() {
  // The base result is dropped: this control reports 1 in every case.
  CCstWrappedControl::GetUpdateFlags();
  const std::string shift = UnitRuleSetting(*GetDataMgr(), "TabMarginShift");
  const char* unit = shift == "LetterTemplate" ? "Inches" : shift == "A4Template" ? "Millimeter" : nullptr;
  // "NoShift" and "Custom" give no unit, so the current selection stands.
  if (CDspInfo* info = GetDspInfo(); unit != nullptr && info != nullptr) {
    for (int i = 0; i < info->GetOptionCount(); ++i) {
      if (info->GetOptionKeyword(i) != unit) continue;
      info->SetSelectedIndex(i);
      info->StoreValue();
      break;
    }
  }
  return 1;
}

LRESULT CSpinEditBox_TabMarginShiftValue::Refresh(CMsgInfo* message) {
  WriteTabMarginTemplateShift(*GetDataMgr(), UnitRuleSetting(*GetDataMgr(), "TabMarginShift"));
  return CCstWrappedControl::Refresh(message);
}

std::unique_ptr<CCtrlBase> CSpinEditBox_TabMarginShiftValue::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_TabMarginShiftValue>(
      args.info, args.dataMgr, args.dialog, args.name, args.decimalPlaces, static_cast<int>(args.scale), args.unitFlag);
}

LRESULT CComboBox_TabMarginShift::OnSelChange(CMsgInfo* message) {
  // The base handler goes first, since the shift is taken from the setting as it reads afterwards.
  const LRESULT result = CComboBox::OnSelChange(message);
  WriteTabMarginTemplateShift(*GetDataMgr(), UnitRuleSetting(*GetDataMgr(), "TabMarginShift"));
  return result;
}

std::unique_ptr<CCtrlBase> CComboBox_TabMarginShift::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_TabMarginShift>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CButton_PrintPosition_Default::ApplyDefaults() {
  // Without UI information the page is treated as a document sheet.
  const DWORD kind = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetDocument;
  return static_cast<LRESULT>(CUICmd_Default_PrintPosition(GetDataMgr(), kind, GetPageName()).Execute());
}

std::unique_ptr<CCtrlBase> CButton_PrintPosition_Default::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_PrintPosition_Default>(args.info, args.dataMgr, args.dialog, args.name,
                                                         args.windowName);
}

}  // namespace Qvpf
