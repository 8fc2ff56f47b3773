// The covers' choice in the Add Covers dialog and the back cover's paper it
// sets when one paper serves both.
#include "ui/specialpages/cover_options.h"

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/specialpages/sp_cover_paper.h"

namespace Qvpf {

// Gives the back cover the front cover's paper when the choice moves to one paper for both. The
// combo box binds its setting through the handler, which recognises the move here, marks it as
// silent in CheckChangeDefault and adds the paper values in ResolveChange. The test compares the
// new value with the stored one, so it holds only while the old choice is still current. A move
// from BackOnly does not count.
bool CCstHandler_CoverOptions::IsCoverChangeToBoth(const std::string& feature, const std::string& value) {
  std::string current;
  return feature == "CoverOptions" && value == "Both" && m_pData->GetCurrentOptionA(feature, current) == S_OK &&
         (current == "FrontOnly" || current == "BothDifferent");
}

bool CCstHandler_CoverOptions::CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                                  const std::string& value, CWhyCstInfo& why) {
  if (!CCstHandler_Override::CheckChangeDefault(context1, context2, feature, value, why)) return false;
  if (IsCoverChangeToBoth(feature, value)) why.SetLevel(kCstSilentChange);
  return true;
}

bool CCstHandler_CoverOptions::ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                             const std::string& value, CFinalSolutionsInfo& solutions) {
  // The inherited handler resolves first, and its refusal ends the change before any paper is
  // added.
  if (!CCstHandler_Override::ResolveChange(context1, context2, feature, value, solutions)) return false;
  if (!IsCoverChangeToBoth(feature, value)) return true;
  for (const auto& pair : kCoverPaperPairs) {
    std::string front;
    // A front setting that cannot be read is passed over, and the other pairs are still copied.
    if (m_pData->GetCurrentOptionA(pair.front, front) == S_OK) solutions.SetSolution(pair.back, front);
  }
  return true;
}

std::unique_ptr<CCtrlBase> CComboBox_CoverOptions::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_CoverOptions>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_CoverOptions::Init(CToolTip* toolTip) {
  // A second call leaves the existing binding alone.
  if (HasDspInfo()) return true;
  if (!CComboBox::Init(toolTip)) return false;
  CDataMgr& dataMgr = *GetDataMgr();
  // The member keeps the handler alive, since CreateDspInfo is given just a raw pointer.
  m_pHandler = std::make_unique<CCstHandler_CoverOptions>(dataMgr.GetCstHandler(), &dataMgr);
  std::string keyword;
  if (!dataMgr.GetFeature(GetName(), keyword)) keyword.clear();
  SetDspInfo(CreateDspInfo(&dataMgr, keyword, m_pHandler.get()));
  return true;
}

}  // namespace Qvpf
