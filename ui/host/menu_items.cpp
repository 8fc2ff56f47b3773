// Menu entries that list the options of a setting and choose one through
// the constraints.
#include "ui/host/menu_items.h"

#include "framework/constraints/cst_message.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// Lists a setting's options as menu items and turns a chosen id back into an option. Prepare binds
// the setting before Init, which reads the options, their states and the selected index from it.
// OnCommand works back from the id to a position among the shown options, selects that option,
// reads the value again and calls OnOptionSelected when the choice took.
constexpr DWORD kMenuStateCurrent = 5;

}  // namespace

void CMenuItems::Prepare() {
  BindSetting();
  Init();
}

void CMenuItems::Init() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  const bool editable = GetUIInfo() == nullptr || GetUIInfo()->IsEditable();
  const UINT controlGrey = GetDspState() == kDspStateDisabled ? MFS_GRAYED : 0;
  for (int index = 0; index < info->GetOptionCount(); ++index) {
    const DWORD own = info->GetOptionState(index);
    if (own == kDspStateHidden) continue;
    // The current option gets 5 whatever its own state, so it stays checked even when the others
    // are greyed.
    const DWORD state = index == info->GetSelectedIndex() ? kMenuStateCurrent : editable ? own : kDspStateDisabled;
    AddItem(kMenuItemMask, MFT_STRING, ToMenuState(state) | controlGrey, GetItemText(index));
    if (HasSeparatorAfter(index)) AddItem(kMenuItemMask, MFT_SEPARATOR, 0, {});
  }
}

std::u16string CMenuItems::GetItemText(int index) { return NormalizeText(GetDspInfo()->GetOptionDisplayName(index)); }

bool CMenuItems::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  const int position = IdToIndex(id);
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  info->Select(&creator, position);
  // A refused choice leaves the setting as it was.
  info->ReadValue();
  // With option 1 of 0 to 3 hidden, positions 0, 1 and 2 are options 0, 2 and 3.
  const int index = info->IndexFromVisiblePosition(position);
  if (index == info->GetSelectedIndex()) OnOptionSelected(index);
  return true;
}

}  // namespace Qvpf
