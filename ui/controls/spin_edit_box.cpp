// Value boxes with an up-down control that steps them within the feature's
// range.
#include "ui/controls/spin_edit_box.h"

#include <algorithm>

#include <win/commctrl.h>

#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {
namespace {

int ClampTo(int value, int minimum, int maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// Null when the notification carries no record, in which case both OnSpin handlers return without
// stepping.
const NMUPDOWN* UpDownOf(CMsgInfo* message) {
  if (message == nullptr || message->GetLParam() == 0) return nullptr;
  return reinterpret_cast<NMUPDOWN*>(message->GetLParam());
}

}  // namespace

// Looks up the layout's "SubResource" item under the box's name. When the lookup fails, m_buddyId
// stays 0, which Buddy() takes as no up-down control.
template <class Box>
void CSpinBuddy<Box>::ReadBuddyId() {
  std::u16string module;
  UINT id = 0;
  if (this->GetDataMgr()->GetResource(this->GetName(), "SubResource", module, id)) m_buddyId = static_cast<int>(id);
}

template <class Box>
bool CSpinBuddy<Box>::Init(CToolTip* toolTip) {
  if (Box::Init(toolTip)) return true;
  // An unavailable box takes its up-down control with it; without one in
  // the dialog the box and its title go.
  if (HWND buddy = Buddy()) {
    this->SetState(kDspStateHidden, buddy);
  } else {
    this->SetState(kDspStateHidden, nullptr);
  }
  return false;
}

template <class Box>
void CSpinBuddy<Box>::RefreshState() {
  this->ApplyState(nullptr);
  if (HWND buddy = Buddy()) this->ApplyState(buddy);
}

template <class Box>
bool CSpinBuddy<Box>::IsControlWindow(HWND window) const {
  // Buddy() is null without an up-down control, so a null window must be ruled out first or it
  // would count as part of this box. HasResourceId rules out id 0 for the same reason.
  return Box::IsControlWindow(window) || (window != nullptr && window == Buddy());
}

template <class Box>
bool CSpinBuddy<Box>::HasResourceId(int id) const {
  return Box::HasResourceId(id) || (id != 0 && id == m_buddyId);
}

template <class Box>
void CSpinBuddy<Box>::SetBuddyRange(int minimum, int maximum) const {
  // The message takes the minimum in wParam and the maximum in lParam, both in display units.
  if (HWND buddy = Buddy()) SendMessageW(buddy, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
}

// ------------------------------------------------------------ CSpinEditBox

CSpinEditBox::CSpinEditBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CSpinBuddy(info, dataMgr, dialog, std::move(name)) {
  SetScale(1);
  // The inherited constructors do not read the id, so each spin box has to do it in its own
  // constructor.
  ReadBuddyId();
}

std::unique_ptr<CCtrlBase> CSpinEditBox::Make(const CCtrlArgs& args) { return MakeEditBox<CSpinEditBox>(args); }

void CSpinEditBox::UpdateDisplay(BYTE flags, bool valueChanged) {
  CEditBox_Value::UpdateDisplay(flags, valueChanged);
  // The limits are stored values and are converted, so that the up-down control counts in the
  // units the box shows.
  if (GetDspInfo() != nullptr)
    SetBuddyRange(ToDisplay(GetDspInfo()->GetMinValue()), ToDisplay(GetDspInfo()->GetMaxValue()));
}

// Steps from the text in the box, not from the stored value, unless FilterInput rejects that text
// by returning true. With 5 stored and 12 typed, a delta of 1 gives 13, provided ToStored leaves
// 12 as it is.
LRESULT CSpinEditBox::OnSpin(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  const NMUPDOWN* notification = UpDownOf(message);
  if (info == nullptr || notification == nullptr) return 1;
  std::u16string text = GetText();
  int value = info->GetValue();
  if (!FilterInput(text)) {
    int shown = 0;
    ParseDecimalText(text, shown, 1, 0, {}, true);
    value = ToStored(shown);
  }
  auto* record = const_cast<NMUPDOWN*>(notification);
  // The up-down control keeps a position of its own, so the record and the control are both set to
  // the value the step starts from.
  record->iPos = value;
  if (HWND buddy = Buddy()) SendMessageW(buddy, UDM_SETPOS32, 0, value);
  // With a maximum of 99, a step of 1 from 99 gives 100 and is cut back to 99.
  info->SetValue(ClampTo(value + notification->iDelta, info->GetMinValue(), info->GetMaxValue()));
  if (info->StoreValue()) message->PostRefreshOnce();
  return 1;
}

LRESULT CSpinEditBox::OnChange(CMsgInfo* /*message*/) {
  const std::u16string text = GetText();
  std::u16string copy = text;
  copy.erase(std::remove(copy.begin(), copy.end(), u','), copy.end());
  // Thousands separators go at once; a keystroke that leaves a text of a
  // possible length stays, anything else is taken back.
  if (IsValueInRange(copy)) {
    // The text is written back only if a comma was removed, "1,234" becoming "1234". Should that
    // raise another change notification, it finds no comma and the chain ends.
    if (copy != text) SetText(copy);
  } else {
    SendMessageW(GetHwnd(), EM_UNDO, 0, 0);
  }
  // An edit control's undo can itself be undone, so the buffer is emptied to let the next EM_UNDO
  // take back only the next edit.
  SendMessageW(GetHwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// ---------------------------------------------------- CSpinEditBox_Decimal

CSpinEditBox_Decimal::CSpinEditBox_Decimal(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                                           WORD places, int scale, int unitFlag)
    : CSpinBuddy(info, dataMgr, dialog, std::move(name), places, scale, unitFlag) {
  ReadBuddyId();
}

std::unique_ptr<CCtrlBase> CSpinEditBox_Decimal::Make(const CCtrlArgs& args) {
  return std::make_unique<CSpinEditBox_Decimal>(args.info, args.dataMgr, args.dialog, args.name, args.decimalPlaces,
                                                static_cast<int>(args.scale), args.unitFlag);
}

// Rejected text is replaced by the stored value, and false is returned with the focus kept here.
// Without display info there is nothing to check and the result is true.
bool CSpinEditBox_Decimal::Validate() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  std::u16string text = GetText();
  if (FilterInput(text)) {
    SetText(FormatValue(ToDisplay(info->GetValue())));
    WarnWhileValidating();
    KeepFocus();
    return false;
  }
  // The shown value is converted back only when it differs from the stored one, so rounding for
  // display cannot alter a value that was not edited.
  if (!ShowsStoredValue()) info->SetValue(ToStored(GetDisplayValue()));
  info->StoreValue();
  return true;
}

void CSpinEditBox_Decimal::UpdateDisplay(BYTE flags, bool valueChanged) {
  CEditBox_Decimal::UpdateDisplay(flags, valueChanged);
  int maximum = 0;
  int minimum = 0;
  // GetDisplayRange fills the maximum first, while SetBuddyRange takes the minimum first.
  GetDisplayRange(maximum, minimum);
  SetBuddyRange(minimum, maximum);
}

int CSpinEditBox_Decimal::ComputeSpinValue(const NMUPDOWN& notification) {
  // A text that cannot be read leaves the last valid value to go on from.
  std::u16string text = GetText();
  FilterInput(text);
  int power = 1;
  for (int i = 0; i < GetDecimalPlaces(); ++i) power *= 10;
  // One unit of the last shown digit: a divisor of 100 with one decimal place gives 100 / 10 = 10,
  // so a delta of -1 takes 250 to 240. A divisor of 10 with two places would give 0, and the lower
  // limit of 1 keeps the click effective.
  const int step = std::max(GetDisplayDivisor() / power, 1);
  int maximum = 0;
  int minimum = 0;
  GetDisplayRange(maximum, minimum);
  const int value = GetDisplayValue() + step * notification.iDelta;
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

LRESULT CSpinEditBox_Decimal::OnSpin(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  const NMUPDOWN* notification = UpDownOf(message);
  if (info == nullptr || notification == nullptr) return 1;
  SetDisplayValue(ComputeSpinValue(*notification));
  // The stored value is derived from what the box holds after SetDisplayValue, so this has to
  // follow it.
  info->SetValue(ToStored(GetDisplayValue()));
  info->StoreValue();
  message->PostRefreshOnce();
  return 1;
}

// The member templates are defined in this source file, so a spin box over another Box type needs
// its own instantiation here.
template class CSpinBuddy<CEditBox_Value>;
template class CSpinBuddy<CEditBox_Decimal>;

}  // namespace Qvpf
