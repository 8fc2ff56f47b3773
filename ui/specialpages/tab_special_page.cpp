#include "ui/specialpages/tab_special_page.h"

#include "ui/host/ctr_creator.h"
#include "ui/host/dsp_creator.h"
#include "ui/specialpages/cover_options.h"
#include "ui/specialpages/dlg_add_covers.h"
#include "ui/specialpages/sp_default_command.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_paper_menu.h"
#include "ui/specialpages/sp_paper_summary.h"

namespace Qvpf {

LRESULT CTabSepcialPage::OnSetActive(CMsgInfo& message) {
  FindSpecialPagesData(GetSpecialPagesRegistry(), 0).LoadFromSettings(*GetDataMgr());
  return CDspTab::OnSetActive(message);
}

void RegisterSpecialPagesPages() {
  CDspCreator::RegisterTab("TAB_T010_SpecialPages", &CDspCreator::Make<CDspBase, CTabSepcialPage>);
  CDspCreator::RegisterDialog("DLG_D035_AddCovers", &CDspCreator::Make<CDspBasic, CDlgAddCovers>);
  CCtrCreator::RegisterControlClass("CComboBox_CoverOptions", &CComboBox_CoverOptions::Make);
  CCtrCreator::RegisterControlClass("CEditBox_SPPaperSummary", &CEditBox_SPPaperSummary::Make);
  CCtrCreator::RegisterControlClass("CButton_SPSelectPaper", &CButton_SPSelectPaper::Make);
  CCtrCreator::RegisterControlClass("CButton_DefaultSPPaper", &CButton_DefaultSPPaper::Make);
  RegisterSpecialPagesMenus();
}

}  // namespace Qvpf
