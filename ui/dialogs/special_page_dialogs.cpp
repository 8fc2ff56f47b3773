// The special pages dialog and the custom-size dialogs of the job's paper
// and of a special page's two sides, with their OK rules.
#include "ui/dialogs/special_page_dialogs.h"

#include "framework/constraints/cst_message.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_rule_checker.h"

namespace Qvpf {

namespace {

constexpr SPCustomSizeSettings kJobCustomSize = {"CustomPageWidth", "CustomPageLength", nullptr, nullptr, "PaperSize"};
constexpr SPCustomSizeSettings kFrontCustomSize = {"SPCustomPageWidth", "SPCustomPageLength", "SPCustomPageWidth2nd",
                                                   "SPCustomPageLength2nd", nullptr};
constexpr SPCustomSizeSettings kBackCustomSize = {"SPCustomPageWidth2nd", "SPCustomPageLength2nd", "SPCustomPageWidth",
                                                  "SPCustomPageLength", nullptr};

}  // namespace

LRESULT CDlgSepcialPage::OnInitDialog(CMsgInfo& message) {
  CSP_ListViewDisplayInfo& pages = FindSpecialPagesData(GetSpecialPagesRegistry(), 0);
  pages.LoadFromSettings(*GetDataMgr());
  // The dialog's list is new: it fills its rows even when the settings
  // held what the data set held already.
  pages.SetChanged(true);
  return CDspDlg::OnInitDialog(message);
}

void CDlgSepcialPage::OnOK() {
  CSPRuleChecker(*GetDataMgr()).EvaluateRules();
  CDspDlg::OnOK();
}

void CDlgCustomSizeBase::CheckCustomSize() {
  CDataMgr& data = *GetDataMgr();
  int width = 0, length = 0;
  data.GetCurrentOptionInt(m_settings.width, width);
  data.GetCurrentOptionInt(m_settings.length, length);
  if (width > length) {
    std::u16string module;
    data.GetDefaultResourceDllName("String", module);
    CCstMessage_87(&data, module, GetHwnd()).Show();
    std::swap(width, length);
    data.SetCurrentOptionInt(m_settings.width, width);
    data.SetCurrentOptionInt(m_settings.length, length);
    // The boxes take the swapped size, which the box losing the focus as
    // the dialog closes then keeps.
    SendMessageW(GetHwnd(), kMsgRefreshControls, 0, 0);
  }
  std::string covers;
  if (m_settings.mirrorWidth == nullptr || data.GetCurrentOptionA("CoverOptions", covers) != S_OK || covers != "Both")
    return;
  data.SetCurrentOptionInt(m_settings.mirrorWidth, width);
  data.SetCurrentOptionInt(m_settings.mirrorLength, length);
}

// The boxes are checked and their values taken first: checked after the
// swap, they would write the size as typed back over it.
void CDlgCustomSizeBase::OnOK() {
  if (!Validate()) return;
  CheckCustomSize();
  if (m_settings.paperSize != nullptr) GetDataMgr()->SetCurrentOptionA(m_settings.paperSize, "SpecifySize");
  EndDialog(GetHwnd(), IDOK);
}

CDlgSpecifyPaperSize::CDlgSpecifyPaperSize(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDlgCustomSizeBase(info, dataMgr, editable, std::move(name), kJobCustomSize) {}

CDlgSPSpecifyPaperSize::CDlgSPSpecifyPaperSize(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDlgCustomSizeBase(info, dataMgr, editable, std::move(name), kFrontCustomSize) {}

CDlgSPSpecifyPaperSize2nd::CDlgSPSpecifyPaperSize2nd(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                     std::string name)
    : CDlgCustomSizeBase(info, dataMgr, editable, std::move(name), kBackCustomSize) {}

void RegisterSpecialPageDialogs() {
  CDspCreator::RegisterDialog("DLG_D045_SpecialPages", &CDspCreator::Make<CDspBasic, CDlgSepcialPage>);
  CDspCreator::RegisterDialog("DLG_D034_SpecifyPaperSize", &CDspCreator::Make<CDspBasic, CDlgSpecifyPaperSize>);
  CDspCreator::RegisterDialog("DLG_D040_SPSpecifyPaperSize", &CDspCreator::Make<CDspBasic, CDlgSPSpecifyPaperSize>);
  CDspCreator::RegisterDialog("DLG_D040_SPSpecifyPaperSize2nd",
                              &CDspCreator::Make<CDspBasic, CDlgSPSpecifyPaperSize2nd>);
}

}  // namespace Qvpf
