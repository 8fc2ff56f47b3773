// The booklet dialogs' sheets-per-subset box and its question when a number
// is too large for fold-and-staple.
#include "ui/controls/sheets_per_subsets_spin.h"

#include <string>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/dialogs/booklet_rules.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

// Checks the sheet number when the focus leaves the box. The base class handles the typed text
// first, then UpdateSheetsPerSubset decides whether a question is needed. Yes switches finishing
// and folding off and posts a refresh; no restores the number read at the start.
LRESULT CSpinEditBox_SheetsPerSubsets::OnKillFocus(CMsgInfo* message) {
  CDataMgr& data = *GetDataMgr();
  std::u16string kept;
  // Must be read before the base class runs, since that may store the typed number over it.
  data.GetCurrentOptionW("SheetsPerSubsets", kept);
  const LRESULT result = CSpinEditBox::OnKillFocus(message);
  if (!UpdateSheetsPerSubset(data)) return result;
  std::u16string module;
  data.GetDescriptionList("String", module);
  CCstMessage_08 question(&data, module, GetDlgHwnd());
  std::string typed;
  data.GetCurrentOptionA("SheetsPerSubsets", typed);
  // The conditions tell the user why the question appears: the typed number is the change, the
  // other three are the settings it clashes with.
  CWhyCstInfo why;
  why.AddCondition("SheetsPerSubsets", typed, kCstSelectionChange);
  why.AddCondition("PageLayout", "Booklet", kCstNormal);
  why.AddCondition("Divide", "CustomSubsets", kCstNormal);
  why.AddCondition("BookletFinishing", "FoldAndStaple", kCstNormal);
  // These solutions are what the question offers; they must match the two settings written after a
  // yes.
  CFinalSolutionsInfo solutions;
  solutions.SetSolution("BookletFinishing", "Off");
  solutions.SetSolution("FoldingType", "Off");
  if (question.ShowWithValues("SheetsPerSubsets", typed, why.GetConditions(), solutions.GetSolutions())) {
    data.SetCurrentOptionA("BookletFinishing", "Off");
    data.SetCurrentOptionA("FoldingType", "Off");
    PostMessageW(GetDlgHwnd(), kMsgRefreshControls, 0, 0);
    return result;
  }
  // Box, setting and display information are all put back, in that order; ReadValue comes last so
  // that it picks up the restored setting and not the typed number.
  SetText(kept);
  data.SetCurrentOptionW("SheetsPerSubsets", kept);
  if (GetDspInfo() != nullptr) GetDspInfo()->ReadValue();
  return result;
}

std::unique_ptr<CCtrlBase> CSpinEditBox_SheetsPerSubsets::Make(const CCtrlArgs& args) {
  return MakeEditBox<CSpinEditBox_SheetsPerSubsets>(args);
}

}  // namespace Qvpf
