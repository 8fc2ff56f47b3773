// What the list controls share: passing a chosen option to the constraints
// and drawing an owner-drawn option item.
#include "ui/controls/option_choice.h"

#include <string>

#include "framework/constraints/cst_message.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

// The position counts visible options only and goes to the display information untranslated. A
// control without display information yields false before anything else is touched.
bool ChooseVisibleOption(CCtrlBase& control, int position) {
  CDspInfo* info = control.GetDspInfo();
  if (info == nullptr) return false;
  std::u16string module;
  control.GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(control.GetDataMgr(), module, control.GetDlgHwnd());
  return info->Select(&creator, position);
}

// A focus-only action draws nothing. An empty list reports the unsigned item id 0xFFFFFFFF, which
// the cast turns into -1, so it is refused.
bool IsItemToDraw(const DRAWITEMSTRUCT* item) {
  return item != nullptr && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0 &&
         static_cast<int>(item->itemID) >= 0;
}

// Disabled is tested first, so an item both disabled and selected gets grey text. An item in
// neither state keeps the context's colour.
void SetOwnerDrawTextColor(const DRAWITEMSTRUCT& item) {
  if ((item.itemState & ODS_DISABLED) != 0)
    SetTextColor(item.hDC, GetSysColor(COLOR_GRAYTEXT));
  else if ((item.itemState & ODS_SELECTED) != 0)
    SetTextColor(item.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
}

void FillOwnerDrawBackground(const DRAWITEMSTRUCT& item) {
  COLORREF color = GetBkColor(item.hDC);
  if ((item.itemState & ODS_SELECTED) != 0)
    color = GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_BTNFACE : COLOR_HIGHLIGHT);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(item.hDC, &item.rcItem, brush);
  DeleteObject(brush);
}

}  // namespace Qvpf
