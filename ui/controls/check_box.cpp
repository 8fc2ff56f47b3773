// Check boxes over two-option features, changed through the constraints and
// shown again from the stored option.
#include "ui/controls/check_box.h"

#include <algorithm>

#include <win/windows.h>

#include "ui/controls/option_choice.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

namespace {

constexpr int kCheckBoxTextId = 0;

}  // namespace

CCheckBox::CCheckBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), kCheckBoxTextId) {}

std::unique_ptr<CCtrlBase> CCheckBox::Make(const CCtrlArgs& args) {
  return std::make_unique<CCheckBox>(args.info, args.dataMgr, args.dialog, args.name);
}

int CCheckBox::SelectOptionForState(bool checked) const {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  for (int i = 0; i < info->GetOptionCount(); ++i) {
    const std::string& keyword = info->GetOptionKeyword(i);
    if (checked ? IsKeywordOneOf(keyword, {"On", "True"}) : IsKeywordOneOf(keyword, {"Off", "False"})) return i;
  }
  // A feature of two options named otherwise ("Show", "NotShow") is ticked
  // on its first option and unticked on the other: both states stay
  // choosable.
  return !checked && info->GetOptionCount() == 2 && SelectOptionForState(true) == 0 ? 1 : 0;
}

void CCheckBox::UpdateEnableState() {
  const CDspInfo* info = GetDspInfo();
  const bool checked = info != nullptr && info->GetSelectedIndex() == SelectOptionForState(true);
  CheckDlgButton(GetDlgHwnd(), GetResourceId(), checked ? BST_CHECKED : BST_UNCHECKED);
  RefreshState();
}

LRESULT CCheckBox::OnCommand(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  // The indeterminate state counts as unchecked.
  const bool checked = IsDlgButtonChecked(GetDlgHwnd(), GetResourceId()) == BST_CHECKED;
  // The option's place among those a person can see.
  ChooseVisibleOption(*this, info->CountAvailable(SelectOptionForState(checked)));
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

}  // namespace Qvpf
