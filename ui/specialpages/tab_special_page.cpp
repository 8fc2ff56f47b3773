#include "ui/specialpages/tab_special_page.h"

#include "ui/host/dsp_creator.h"
#include "ui/specialpages/dlg_add_covers.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

LRESULT CTabSepcialPage::OnSetActive(CMsgInfo& message) {
  FindSpecialPagesData(GetSpecialPagesRegistry(), 0).LoadFromSettings(*GetDataMgr());
  return CDspTab::OnSetActive(message);
}

void RegisterSpecialPagesPages() {
  CDspCreator::RegisterTab("TAB_T010_SpecialPages", &CDspCreator::Make<CDspBase, CTabSepcialPage>);
  CDspCreator::RegisterDialog("DLG_D035_AddCovers", &CDspCreator::Make<CDspBasic, CDlgAddCovers>);
}

}  // namespace Qvpf
