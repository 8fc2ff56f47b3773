// The fax page, marked open while it shows for the fax job's prompts.
#include "ui/host/tab_fax.h"

#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"

namespace Qvpf {

LRESULT CTabFax::OnSetActive(CMsgInfo& message) {
  GetDataMgr()->SetCurrentOptionA("IsOpenFaxTab", "True");
  return CDspTab::OnSetActive(message);
}

LRESULT CTabFax::OnKillActive(CMsgInfo& message) {
  const LRESULT result = CDspTab::OnKillActive(message);
  if (result == 0) GetDataMgr()->SetCurrentOptionA("IsOpenFaxTab", "False");
  return result;
}

void RegisterFaxPage() { CDspCreator::RegisterTab("TAB_T012_Fax", &CDspCreator::Make<CDspBase, CTabFax>); }

}  // namespace Qvpf
