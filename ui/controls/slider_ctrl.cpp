// Track bars for a number between a feature's limits.
#include "ui/controls/slider_ctrl.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <win/commctrl.h>

#include "framework/constraints/cst_message.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

// Keeps a track bar and a feature's number in step. UpdateDisplay sends the range and page size,
// UpdateEnableState places the thumb, and scroll messages come back through OnScroll. A drag goes
// through ChangeValue with a message creator, while a page step goes through StepBy, which limits
// the number and stores it directly. Both paths post a refresh only on success, and both translate
// through the two virtual mappings, which here change nothing.
std::unique_ptr<CCtrlBase> CSliderCtrl::Make(const CCtrlArgs& args) {
  return std::make_unique<CSliderCtrl>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
}

// Line steps get no case of their own: an arrow key's TB_LINEUP or TB_LINEDOWN returns 0, and the
// TB_ENDTRACK sent on its release reads the new position.
LRESULT CSliderCtrl::OnScroll(CMsgInfo* message) {
  if (message == nullptr || (message->GetMessage() != WM_HSCROLL && message->GetMessage() != WM_VSCROLL)) return 0;
  switch (LOWORD(message->GetWParam())) {
    case TB_PAGEUP: return OnPageDecrease(message);
    case TB_PAGEDOWN: return OnPageIncrease(message);
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
    case TB_ENDTRACK: return OnPositionChanged(message);
    default: return 0;
  }
}

void CSliderCtrl::UpdateDisplay(BYTE /*flags*/, bool /*valueChanged*/) {
  if (GetTitleId() != 0) SetDlgItemTextW(GetDlgHwnd(), GetTitleId(), BuildDisplayText().c_str());
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  // Has to come before the page size and tick messages, which send the step it reads.
  ReadFrequency();
  SendMessageW(GetHwnd(), TBM_SETRANGEMAX, TRUE, ValueToPosition(info->GetMaxValue()));
  SendMessageW(GetHwnd(), TBM_SETRANGEMIN, TRUE, ValueToPosition(info->GetMinValue()));
  SendMessageW(GetHwnd(), TBM_SETPAGESIZE, 0, m_step);
  SendMessageW(GetHwnd(), TBM_SETTICFREQ, static_cast<WPARAM>(m_step), 0);
}

void CSliderCtrl::UpdateEnableState() {
  if (GetDspInfo() != nullptr) SendMessageW(GetHwnd(), TBM_SETPOS, TRUE, ValueToPosition(GetDspInfo()->GetValue()));
  RefreshState();
}

// Takes the number from the thumb's present position rather than from the message, so the three
// tracking codes can share it. A refused change returns 0 without a refresh.
LRESULT CSliderCtrl::OnPositionChanged(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const int value = PositionToValue(static_cast<int>(SendMessageW(GetHwnd(), TBM_GETPOS, 0, 0)));
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  if (!info->ChangeValue(&creator, value)) return 0;
  message->PostRefreshOnce();
  return 1;
}

// Starts from the display information's number, not from the thumb. With limits 0 and 100, a value
// of 95 and a step of 10, the sum 105 is cut to 100.
LRESULT CSliderCtrl::StepBy(CMsgInfo* message, int step) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const int position = static_cast<int>(SendMessageW(GetHwnd(), TBM_GETPOS, 0, 0));
  // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
  // does not allow: limits 5 and 0 give the value 5.
  const int value =
      std::clamp(info->GetValue() + step, info->GetMinValue(), std::max(info->GetMinValue(), info->GetMaxValue()));
  info->SetValue(value);
  // The thumb is moved only when it does not already stand at the new value's position.
  if (ValueToPosition(value) != position) SendMessageW(GetHwnd(), TBM_SETPOS, TRUE, ValueToPosition(value));
  if (!info->StoreValue()) return 0;
  message->PostRefreshOnce();
  return 1;
}

LRESULT CSliderCtrl::OnPageIncrease(CMsgInfo* message) { return StepBy(message, m_step); }

LRESULT CSliderCtrl::OnPageDecrease(CMsgInfo* message) { return StepBy(message, -m_step); }

// Runs at each UpdateDisplay, so the step follows the current keyword; only the first value of the
// entry is used.
void CSliderCtrl::ReadFrequency() {
  std::vector<std::string> values;
  if (GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*Frequency:", values) != S_OK || values.empty()) return;
  m_step = std::atoi(values.front().c_str());
}

}  // namespace Qvpf
