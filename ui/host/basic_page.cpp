// The Basic page of the printing preferences, which holds the user there
// while the job type's settings are incomplete.
#include "ui/host/basic_page.h"

#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/job_type_check.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

bool IsControlFeatureValue(const CCtrlBase& control, const std::string& feature, const std::string& option) {
  return IsFeatureValue(*control.GetDataMgr(), feature, option);
}

bool CTabBasic::Validate() {
  if (!AreControlsValid()) return false;
  HWND window = GetHwnd();
  if (CheckJobTypeSettings(*GetDataMgr(), GetUIInfo(), &window)) return true;
  CMsgInfo(window, 0, 0, 0).PostRefreshOnce();
  return false;
}

void RegisterBasicPage() { CDspCreator::RegisterTab("TAB_T013_Basic", &CDspCreator::Make<CDspBase, CTabBasic>); }

}  // namespace Qvpf
