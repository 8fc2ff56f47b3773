#include "ui/controls/check_box.h"

#include <algorithm>

#include <win/windows.h>

#include "framework/constraints/cst_message.h"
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
  return 0;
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
  const int index = SelectOptionForState(checked);
  // The option's place among those a person can see.
  int position = 0;
  for (int i = 0; i < index; ++i)
    if (info->GetOptionState(i) != kDspStateHidden) ++position;
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  info->Select(&creator, position);
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

}  // namespace Qvpf
