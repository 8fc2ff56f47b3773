// The special-pages page, which reloads the shared data set and the rules'
// hidden options each time it is shown.
#include "ui/specialpages/tab_special_page.h"

#include "ui/dialogs/special_page_dialogs.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/dsp_creator.h"
#include "ui/specialpages/cover_options.h"
#include "ui/specialpages/dlg_add_covers.h"
#include "ui/specialpages/dlg_add_exceptions.h"
#include "ui/specialpages/dlg_add_inserts.h"
#include "ui/specialpages/sp_constraint_mgr.h"
#include "ui/specialpages/sp_default_command.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_nochange.h"
#include "ui/specialpages/sp_page_controls.h"
#include "ui/specialpages/sp_paper_menu.h"
#include "ui/specialpages/sp_paper_summary.h"
#include "ui/specialpages/sp_rule_checker.h"

namespace Qvpf {

// Both refreshes finish before the base handler runs, so whatever it does on activation already
// meets the new rule options and the reloaded list. Its result is returned unchanged.
LRESULT CTabSepcialPage::OnSetActive(CMsgInfo& message) {
  CSPConstraintMgr::GetInstance().EvaluateForOpenDialogs(*GetDataMgr());
  // The data set is fetched from the registry under key 0 and refilled in place, so other code
  // that looks up the same entry sees the reloaded list too.
  FindSpecialPagesData(GetSpecialPagesRegistry(), 0).LoadFromSettings(*GetDataMgr());
  return CDspTab::OnSetActive(message);
}

// The rules have to run before the base call, because flags written after it would miss the check
// and commit. Nothing here takes the flags back if the base result keeps the page open.
LRESULT CTabSepcialPage::OnKillActive(CMsgInfo& message) {
  // The checker is a temporary that lasts for this one statement, so no rule state is carried from
  // one departure to the next.
  CSPRuleChecker(*GetDataMgr()).EvaluateRules();
  return CDspTab::OnKillActive(message);
}

void RegisterSpecialPagesPages() {
  // The string is the lookup key and the template arguments pick the class to build, so a C++
  // class can be renamed freely while its string must stay as it is.
  CDspCreator::RegisterTab("TAB_T010_SpecialPages", &CDspCreator::Make<CDspBase, CTabSepcialPage>);
  CDspCreator::RegisterDialog("DLG_D035_AddCovers", &CDspCreator::Make<CDspBasic, CDlgAddCovers>);
  CDspCreator::RegisterDialog("DLG_D036_AddInserts", &CDspCreator::Make<CDspBasic, CDlgAddInserts>);
  CDspCreator::RegisterDialog("DLG_D037_AddExceptions", &CDspCreator::Make<CDspBasic, CDlgAddExceptions>);
  CCtrCreator::RegisterControlClass("CComboBox_CoverOptions", &CComboBox_CoverOptions::Make);
  CCtrCreator::RegisterControlClass("CEditBox_SPPaperSummary", &CEditBox_SPPaperSummary::Make);
  CCtrCreator::RegisterControlClass("CButton_SPSelectPaper", &CButton_SPSelectPaper::Make);
  CCtrCreator::RegisterControlClass("CButton_DefaultSPPaper", &CButton_DefaultSPPaper::Make);
  CCtrCreator::RegisterControlClass("CEditBox_Pages", &CEditBox_Pages::Make);
  CCtrCreator::RegisterControlClass("CButton_AddSPPages", &CButton_AddSPPages::Make);
  CCtrCreator::RegisterControlClass("CComboBox_InsertOptions", &CComboBox_InsertOptions::Make);
  CCtrCreator::RegisterControlClass("CComboBox_NoChange", &CComboBox_NoChange::Make);
  CCtrCreator::RegisterControlClass("CSelectOptionBitmap_NoChange", &CSelectOptionBitmap_NoChange::Make);
  // Menu entries and the remaining dialogs are registered by their own functions, called here so
  // that one call covers the whole feature.
  RegisterSpecialPagesMenus();
  RegisterSpecialPageDialogs();
}

}  // namespace Qvpf
