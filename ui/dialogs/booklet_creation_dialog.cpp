// The booklet dialogs and the controls that carry the booklet rules into
// them.
#include "ui/dialogs/booklet_creation_dialog.h"

#include <cstdint>
#include <cstdlib>

#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

LRESULT CEditBox_SheetsPerSubsets::OnKillFocus(CMsgInfo* message) {
  const LRESULT result = CEditBox_Value::OnKillFocus(message);
  if (UpdateSheetsPerSubset(*GetDataMgr())) {
    GetDataMgr()->SetCurrentOptionA("BookletFinishing", "Off");
    GetDataMgr()->SetCurrentOptionA("FoldingType", "Off");
  }
  return result;
}

std::unique_ptr<CCtrlBase> CEditBox_SheetsPerSubsets::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_SheetsPerSubsets>(args);
}

// Hundredths of an inch from tenths of a millimetre, in 64 bits: the
// hundred-thousandths of an inch of 2.2 mm and more pass 32 bits.
int CSpinEditBox_CenterMarginWidth::ToDisplay(int stored) const {
  if (Units() != kUnitsInches) return CSpinEditBox_Decimal::ToDisplay(stored);
  int64_t x = std::llabs(static_cast<int64_t>(stored)) * 100 * 1000000 / 254000;
  if (stored > GetMinValue() && stored < GetMaxValue()) x += 5000;
  return static_cast<int>(10 * (x / 10000));
}

int CSpinEditBox_CenterMarginWidth::ToStored(int shown) const {
  if (Units() != kUnitsInches) return CSpinEditBox_Decimal::ToStored(shown);
  const int64_t micrometres = std::llabs(static_cast<int64_t>(shown)) * 254;
  return static_cast<int>(10 * ((micrometres + 500) / 1000));
}

std::unique_ptr<CCtrlBase> CSpinEditBox_CenterMarginWidth::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_CenterMarginWidth>(
      args.info, args.dataMgr, args.dialog, args.name, args.decimalPlaces, static_cast<int>(args.scale), args.unitFlag);
}

}  // namespace Qvpf
