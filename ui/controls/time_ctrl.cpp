// The time-of-day picker and the packing of hours and minutes into the
// feature's value.
#include "ui/controls/time_ctrl.h"

#include <win/commctrl.h>

#include "ui/host/disp_info.h"

namespace Qvpf {

// Shows a feature's packed value in a date-time picker and writes the user's choice back:
// UpdateEnableState unpacks the value into the picker, and OnDateTimeNotify packs and stores it.
std::unique_ptr<CCtrlBase> CTimeCtrl::Make(const CCtrlArgs& args) {
  return std::make_unique<CTimeCtrl>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
}

void CTimeCtrl::UpdateDisplay(BYTE /*flags*/, bool /*valueChanged*/) {
  UpdateTitle();
  SendMessageW(GetHwnd(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"' 'HH' : 'mm"));
}

void CTimeCtrl::UpdateEnableState() {
  if (GetDspInfo() != nullptr && GetHwnd() != nullptr) {
    SYSTEMTIME time{};
    // Reading the picker first puts a valid date in the structure, since only the hour and minute
    // are replaced; 3614 gives 14 and 30.
    SendMessageW(GetHwnd(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    const int value = GetDspInfo()->GetValue();
    time.wHour = static_cast<WORD>((value >> 8) & 0xFF);
    time.wMinute = static_cast<WORD>(value & 0xFF);
    SendMessageW(GetHwnd(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    for (HWND child = GetWindow(GetHwnd(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      // The last child found wins, and IsControlWindow compares against it.
      m_hInner = child;
    }
  }
  RefreshState();
}

bool CTimeCtrl::IsControlWindow(HWND window) const {
  // The null test matters because m_hInner stays null until a child is found.
  return window != nullptr && (window == GetHwnd() || window == m_hInner);
}

LRESULT CTimeCtrl::OnDateTimeNotify(CMsgInfo* /*message*/) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  SYSTEMTIME time{};
  if (SendMessageW(GetHwnd(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID) return 1;
  info->SetValue(TimeValue(time.wHour, time.wMinute));
  info->StoreValue();
  return 1;
}

}  // namespace Qvpf
