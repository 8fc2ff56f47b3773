#include "ui/dialogs/special_page_dialogs.h"

#include "framework/constraints/cst_message.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_rule_checker.h"

namespace Qvpf {

namespace {

constexpr SPCustomSizeSettings kJobCustomSize = {"CustomPageWidth", "CustomPageLength", nullptr, nullptr};
constexpr SPCustomSizeSettings kFrontCustomSize = {"SPCustomPageWidth", "SPCustomPageLength", "SPCustomPageWidth2nd",
                                                   "SPCustomPageLength2nd"};
constexpr SPCustomSizeSettings kBackCustomSize = {"SPCustomPageWidth2nd", "SPCustomPageLength2nd", "SPCustomPageWidth",
                                                  "SPCustomPageLength"};

}  // namespace

LRESULT CDlgSepcialPage::OnInitDialog(CMsgInfo& message) {
  FindSpecialPagesData(GetSpecialPagesRegistry(), 0).LoadFromSettings(*GetDataMgr());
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
  }
  std::string covers;
  if (m_settings.mirrorWidth == nullptr || data.GetCurrentOptionA("CoverOptions", covers) != S_OK || covers != "Both")
    return;
  data.SetCurrentOptionInt(m_settings.mirrorWidth, width);
  data.SetCurrentOptionInt(m_settings.mirrorLength, length);
}

CDlgSpecifyPaperSize::CDlgSpecifyPaperSize(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDlgCustomSizeBase(info, dataMgr, editable, std::move(name), kJobCustomSize) {}

void CDlgSpecifyPaperSize::OnOK() {
  CheckCustomSize();
  GetDataMgr()->SetCurrentOptionA("PaperSize", "SpecifySize");
  CDspDlg::OnOK();
}

CDlgSPSpecifyPaperSize::CDlgSPSpecifyPaperSize(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDlgCustomSizeBase(info, dataMgr, editable, std::move(name), kFrontCustomSize) {}

void CDlgSPSpecifyPaperSize::OnOK() {
  CheckCustomSize();
  CDspDlg::OnOK();
}

CDlgSPSpecifyPaperSize2nd::CDlgSPSpecifyPaperSize2nd(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                     std::string name)
    : CDlgCustomSizeBase(info, dataMgr, editable, std::move(name), kBackCustomSize) {}

void CDlgSPSpecifyPaperSize2nd::OnOK() {
  CheckCustomSize();
  CDspDlg::OnOK();
}

void RegisterSpecialPageDialogs() {
  CDspCreator::RegisterDialog("DLG_D045_SpecialPages", &CDspCreator::Make<CDspBasic, CDlgSepcialPage>);
  CDspCreator::RegisterDialog("DLG_D034_SpecifyPaperSize", &CDspCreator::Make<CDspBasic, CDlgSpecifyPaperSize>);
  CDspCreator::RegisterDialog("DLG_D040_SPSpecifyPaperSize", &CDspCreator::Make<CDspBasic, CDlgSPSpecifyPaperSize>);
  CDspCreator::RegisterDialog("DLG_D040_SPSpecifyPaperSize2nd",
                              &CDspCreator::Make<CDspBasic, CDlgSPSpecifyPaperSize2nd>);
}

}  // namespace Qvpf
