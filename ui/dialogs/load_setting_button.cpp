// The paper/output page's button that opens the saved settings, disabled
// while there are none.
#include "ui/dialogs/load_setting_button.h"

#include <cstdint>
#include <utility>

#include "framework/constraints/final_solutions_info.h"
#include "ui/favorites/favorite_reg_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

// Dims the saved-settings button while the printer has no saved setting, and otherwise passes on
// the inner handler's answer. CButton_OpenLoadSetting wraps the data manager's handler in this one
// during Init and gives it to its display information. With no printer handle the count is skipped
// and the inner answer stands.
DWORD CCstHandler_OpenLoadSetting::GetFeatureConstraintLevel(const std::string& feature) {
  const DWORD kind = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  HANDLE printer = m_pDataMgr->GetPrinter();
  if (printer != nullptr && CFavoriteRegInfo(printer).GetCount() == 0) return kCstDimout;
  return kind;
}

// Members are destroyed before the base class, so without this call the display information would
// outlive m_pHandler.
CButton_OpenLoadSetting::~CButton_OpenLoadSetting() { SetDspInfo(nullptr); }

std::unique_ptr<CCtrlBase> CButton_OpenLoadSetting::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_OpenLoadSetting>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

bool CButton_OpenLoadSetting::Init(CToolTip* toolTip) {
  if (GetDspInfo() != nullptr) return true;
  CDataMgr* data = GetDataMgr();
  m_pHandler = std::make_unique<CCstHandler_OpenLoadSetting>(data->GetCstHandler(), data);
  std::string keyword;
  if (!data->GetFeature(GetName(), keyword)) keyword.clear();
  SetDspInfo(CreateDspInfo(data, keyword, m_pHandler.get()));
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  // Without a finisher the saved-settings controls move up into its room.
  std::pair<int, int> offset;
  // The offset travels as one 64-bit value, y in the high half and x in the low. Casting x to
  // uint32_t first keeps a negative x from filling the high half with ones.
  if (ReadSideTrayOutputLimits(*data, offset))
    OffsetWindow(static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(offset.second)) << 32 |
                                      static_cast<uint32_t>(offset.first)),
                 GetHwnd());
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

}  // namespace Qvpf
