// The layout page's own controls: the page-layout buttons and the booklet
// dialog's opener.
#include "ui/dialogs/layout_watermark_page.h"

#include <algorithm>

#include "framework/constraints/cst_handler.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

namespace {

// Keeps the page layout on "Booklet" while "BookletLayout" is "On", and otherwise stores the
// option of the pressed button. CRadioButtons_PageLayout installs CDspInfo_PageLayout, which drops
// the booklet from the buttons; its Select and StoreValue both ask IsBookletLayout before they
// store anything. The booklet finishing button passes the focus on when its command leaves it
// dimmed.
constexpr char kBookletPageLayout[] = "Booklet";

}  // namespace

bool CDspInfo_PageLayout::BuildOptionList(std::vector<DspOption>& options) {
  if (!CDspInfo_Select::BuildOptionList(options)) return false;
  std::erase_if(options, [](const DspOption& option) { return option.keyword == kBookletPageLayout; });
  return true;
}

bool CDspInfo_PageLayout::IsBookletLayout() const { return IsFeatureValue(*GetDataMgr(), "BookletLayout", "On"); }

bool CDspInfo_PageLayout::CommitBooklet() {
  if (!IsFeatureValue(*GetDataMgr(), GetKeyword(), kBookletPageLayout))
    GetDataMgr()->SetCurrentOptionA(GetKeyword(), kBookletPageLayout);
  return true;
}

bool CDspInfo_PageLayout::Select(CCstMessageCreator* creator, int position) {
  const int index = IndexFromVisiblePosition(position);
  // The position counts visible buttons, so it is mapped to an option index before the range
  // check.
  if (index < 0 || index >= GetOptionCount()) return false;
  SetSelectedIndex(index);
  if (IsBookletLayout()) return CommitBooklet();
  // The buttons show no booklet, so pressing the one already shown still
  // leaves a booklet layout.
  if (IsFeatureValue(*GetDataMgr(), GetKeyword(), GetOptionKeyword(index))) return false;
  return GetDataMgr()->ChangeOptionWithCstMessage(GetKeyword(), GetOptionKeyword(index), GetCstHandler(), creator);
}

bool CDspInfo_PageLayout::StoreValue() { return IsBookletLayout() ? CommitBooklet() : CDspInfo_Select::StoreValue(); }

bool CRadioButtons_PageLayout::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  // Set before the base Init, so that the base already finds the list without the booklet.
  SetDspInfo(std::make_unique<CDspInfo_PageLayout>(GetDataMgr()));
  return CRadioButtons::Init(toolTip);
}

std::unique_ptr<CCtrlBase> CButton_OpenBookletFinishing::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_OpenBookletFinishing>(args.info, args.dataMgr, args.dialog, args.name,
                                                        args.windowName);
}

LRESULT CButton_OpenBookletFinishing::OnCommand(CMsgInfo* message) {
  const LRESULT result = CButton::OnCommand(message);
  const CDspInfo* info = GetDspInfo();
  // Asked after the base command, whose outcome may have changed the constraint. TRUE picks the
  // previous tab stop, so the focus does not stay on a dimmed button.
  if (info != nullptr && info->GetCstHandler()->GetFeatureConstraintLevel(GetKeyword()) == kCstDimout)
    SetFocus(GetNextDlgTabItem(GetDlgHwnd(), GetHwnd(), TRUE));
  return result;
}

}  // namespace Qvpf
