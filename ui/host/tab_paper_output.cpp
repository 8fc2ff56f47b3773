// The Paper/Output page of the printing preferences.
#include "ui/host/tab_paper_output.h"

#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/bidi_exe.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/job_type_check.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {

void CBidiADCInitializer::StartStatusTool() {
  CBidiKeyHolder key;
  key.printer = m_pDataMgr->GetPrinter();
  // The tool's values are written before it is started, so they are in place when it runs.
  RegisterBidiSettings(key, *m_pDataMgr);
  // With no tool found the start fails by itself, silently.
  CBidiExe tool;
  FindBidiTool(tool, *m_pDataMgr);
  tool.Run(false);
}

CTabPaperOutput::CTabPaperOutput(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDspTab(info, dataMgr, editable, std::move(name)), m_bidi(dataMgr) {}

LRESULT CTabPaperOutput::OnInitDialog(CMsgInfo& message) {
  if (!CDspTab::OnInitDialog(message)) return 0;
  CDataMgr& dataMgr = *GetDataMgr();
  // TakeStatusToolStart stands last because asking uses up the sheet's single start. A page that
  // fails an earlier test leaves it for another page.
  if (IsBidiCommunicationOn(dataMgr) && IsFeatureValue(dataMgr, "pfsst_FeatureSet", "MN") && GetUIInfo() != nullptr &&
      GetUIInfo()->TakeStatusToolStart())
    m_bidi.StartStatusTool();
  return 1;
}

bool CTabPaperOutput::Validate() {
  if (!AreControlsValid()) return false;
  HWND window = GetHwnd();
  if (CheckJobTypeSettings(*GetDataMgr(), GetUIInfo(), &window)) return true;
  // The message is posted, not sent, so the controls refresh after this call has returned and the
  // sheet has been told to stay.
  PostMessageW(GetHwnd(), kMsgRefreshControls, 0, 0);
  return false;
}

LRESULT CTabPaperOutput::OnApply(CMsgInfo& message) {
  // The settings are saved before the base class applies, so "Previous" is written whatever result
  // the base returns.
  SavePreviousSettings(*GetDataMgr());
  return CDspTab::OnApply(message);
}

void SavePreviousSettings(CDataMgr& dataMgr) {
  if (IsFeatureValue(dataMgr, "PDLKind", "PS") || IsFeatureValue(dataMgr, "IsIEProtectedProcess", "True")) return;
  CUICmd_Favorite store(&dataMgr);
  std::u16string previous;
  store.GetPreviousName(previous);
  if (previous.empty()) return;
  // The entry is emptied first. A keyword skipped below would otherwise keep its value from an
  // earlier apply, and "Previous" would mix two sets of settings.
  store.ClearFavoriteValues(previous);
  for (const std::string& keyword : store.GetFeatureList()) {
    // A value that cannot be read is left out rather than stored as
    // whatever was read before it.
    std::u16string value;
    if (dataMgr.GetCurrentOptionW(keyword, value) != S_OK) continue;
    store.SetFavoriteValue(previous, keyword, value);
  }
}

void RegisterPaperOutputPages() {
  CDspCreator::RegisterTab("TAB_T003_PaperOutput", &CDspCreator::Make<CDspBase, CTabPaperOutput>);
  CDspCreator::RegisterTab("TAB_T016_TrayOutput", &CDspCreator::Make<CDspBase, CTabTrayOutput>);
}

}  // namespace Qvpf
