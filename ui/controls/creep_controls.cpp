// The booklet creep controls: units, paper type and the creep margin.
#include "ui/controls/creep_controls.h"

#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

namespace {

// Keeps the creep settings in step with the dialog. The paper-type box reads the normal and thick
// sizes at Init and writes the matching one to "CreepSize" when the chosen type changes, the units
// handler dims its feature while "Creep" is "Off", and the margin box shifts its bounds before
// they are shown with fewer decimals.
std::optional<int> ReadCreepSize(CDataMgr& data, const char* feature) {
  int size = 0;
  if (data.GetCurrentOptionInt(feature, size) != S_OK) return std::nullopt;
  return size;
}

// x moved by half a unit of the digit the display drops, away from zero.
int RoundCreepBound(int x, int divisor, int places) {
  // Counts the decimals the divisor stands for: 100 gives 2. With one place shown, half stays 5,
  // so a bound of 123 becomes 128 and -123 becomes -128; with no places shown half is 50. Zero
  // stays zero.
  int digits = 0;
  for (int d = divisor; d >= 10; d /= 10) ++digits;
  if (places < 0 || places >= digits) return x;
  int half = 5;
  for (int i = 0; i < digits - places - 1; ++i) half *= 10;
  if (x >= 1) return x + half;
  if (x < 0) return x - half;
  return x;
}

}  // namespace

DWORD CCstHandler_CreepSettingUnits::GetFeatureConstraintLevel(const std::string& feature) {
  std::string creep;
  // An unreadable "Creep" counts as not off and leaves the decision to the base handler.
  if (Data().GetCurrentOptionA("Creep", creep) == S_OK && creep == "Off") return kCstDimout;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

bool CComboBox_CreepPaperType::Init(CToolTip* toolTip) {
  m_normalSize = ReadCreepSize(*GetDataMgr(), "NormalPaperCreepSize");
  m_thickSize = ReadCreepSize(*GetDataMgr(), "ThickPaperCreepSize");
  return CComboBox::Init(toolTip);
}

std::string CComboBox_CreepPaperType::SelectedType() const {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr || info->GetOptionCount() == 0) return {};
  return info->GetOptionKeyword(info->GetSelectedIndex());
}

void CComboBox_CreepPaperType::ApplyCreepSizeForPaperType() {
  const std::string type = SelectedType();
  // Noted even when the type has no kept size, so RefreshState does not try again at each refresh.
  m_appliedType = type;
  const std::optional<int>& size = type == "Normal" ? m_normalSize : type == "Thick" ? m_thickSize : std::nullopt;
  if (size) GetDataMgr()->SetCurrentOptionInt("CreepSize", *size);
}

void CComboBox_CreepPaperType::RefreshState() {
  // m_appliedType starts empty, so the first refresh with a selected type already applies its
  // size.
  if (SelectedType() != m_appliedType) ApplyCreepSizeForPaperType();
  ApplyState(nullptr);
}

LRESULT CComboBox_CreepPaperType::OnSelChange(CMsgInfo* message) {
  // The base goes first because SelectedType reads the display information, not the window.
  const LRESULT result = CComboBox::OnSelChange(message);
  ApplyCreepSizeForPaperType();
  return result;
}

std::unique_ptr<CCtrlBase> CComboBox_CreepPaperType::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_CreepPaperType>(args.info, args.dataMgr, args.dialog, args.name);
}

void CSpinEditBox_CreepMarginSize::GetDisplayRange(int& maximum, int& minimum) const {
  CSpinEditBox_Decimal::GetDisplayRange(maximum, minimum);
  maximum = RoundCreepBound(maximum, GetDisplayDivisor(), GetDecimalPlaces());
  minimum = RoundCreepBound(minimum, GetDisplayDivisor(), GetDecimalPlaces());
}

std::unique_ptr<CCtrlBase> CSpinEditBox_CreepMarginSize::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_CreepMarginSize>(
      args.info, args.dataMgr, args.dialog, args.name, args.decimalPlaces, static_cast<int>(args.scale), args.unitFlag);
}

}  // namespace Qvpf
