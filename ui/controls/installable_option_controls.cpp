// The installable-options dialog's list, driver name and defaults button.
#include "ui/controls/installable_option_controls.h"

#include <vector>

#include "framework/base/printer_info_query.h"
#include "framework/base/text_cleanup.h"
#include "framework/constraints/cst_message.h"
#include "ui/host/adc_infomation_control.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {

namespace {

// DT_VCENTER only works together with DT_SINGLELINE, and the end ellipsis cuts a long name at its
// column's edge, so neither half runs into the other.
constexpr DWORD kTwoColumnText = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
// States 0 to 3 count as choosable. NextSelectableOption passes over an option in any higher
// state.
constexpr DWORD kLastSelectableState = 3;

// The option after `current` whose state lets it be chosen, wrapping from
// the last to the first; `current` itself when there is none.
int NextSelectableOption(const CDspInfo& info, int current) {
  // The steps run from 1 to count - 1, so the current option is not tried again: with 4 options
  // and the third (index 2) current, the indexes tried are 3, 0 and 1. With one option or none the
  // loop does not run and `current` comes back, which the caller takes as "nothing to step to".
  const int count = info.GetOptionCount();
  for (int step = 1; step < count; ++step) {
    const int index = (current + step) % count;
    if (info.GetOptionState(index) <= kLastSelectableState) return index;
  }
  return current;
}

// Stores an empty address. The hand-made changes in this dialog share it: a double-click step, a
// new choice in a combo box and the defaults button.
void ClearNetworkAddress(CDataMgr& dataMgr) { dataMgr.SetCurrentOptionA("NetworkAddress", ""); }

}  // namespace

std::unique_ptr<CCtrlBase> CListBox_OptionList::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox_OptionList>(args.info, args.dataMgr, args.dialog, args.name);
}

void CListBox_OptionList::RefreshState() {
  // The list ("Resource") and its caption ("Title") get the same treatment, so they appear and
  // vanish together. A disabled state leaves both visible but greyed; a hidden state or an
  // unavailable control hides and disables both.
  const DWORD state = GetDspState();
  const bool available = IsAvailable();
  for (const char* attribute : {"Resource", "Title"}) {
    std::u16string module;
    UINT id = 0;
    // An attribute the layout does not give is passed over, so a list without a caption is still
    // updated.
    if (!GetDataMgr()->GetResource(GetName(), attribute, module, id)) continue;
    HWND window = GetDlgItem(GetDlgHwnd(), static_cast<int>(id));
    if (window == nullptr) continue;
    ShowWindow(window, state != kDspStateHidden && available ? SW_SHOW : SW_HIDE);
    EnableWindow(window, available && state != kDspStateDisabled && state != kDspStateHidden);
  }
}

LRESULT CListBox_OptionList::OnCommand(CMsgInfo* message) {
  // The double-click ends here and does not reach the base class; other notifications go on to it
  // unchanged.
  if (message != nullptr && message->GetMessage() == WM_COMMAND && HIWORD(message->GetWParam()) == LBN_DBLCLK)
    return OnItemActivate(message);
  return CListBox::OnCommand(message);
}

void CListBox_OptionList::Update(BYTE flags, bool valueChanged) {
  CListBox::Update(flags, valueChanged);
  HWND box = GetHwnd();
  if (box == nullptr) return;
  // The right column is read from other features' current values while painting, so the rows are
  // redrawn at each update, even one that brings no change to the list itself.
  InvalidateRect(box, nullptr, TRUE);
  if (flags == 0 && !valueChanged) return;
  const auto rows = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
  // LB_GETCOUNT gives LB_ERR (-1) on failure, which this test catches along with an empty list.
  if (rows <= 0) return;
  // Measured once and kept for the life of the control. A text height of 16 gives 13 at 96 dpi,
  // and 20 at 144 dpi (19.5, which MulDiv rounds up).
  if (m_rowHeight <= 0) {
    HDC dc = GetDC(box);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    m_rowHeight = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(box, dc);
  }
  // Guards the division below against a height that could not be measured.
  if (m_rowHeight <= 0) return;
  RECT client{};
  GetClientRect(box, &client);
  // Only whole rows count: a client height of 100 with rows of 13 holds 7, so 7 options need no
  // scroll bar and 8 do. Showing or hiding the bar changes the client width, hence the second
  // repaint.
  const int visible = (client.bottom - client.top) / m_rowHeight;
  if (ShowScrollBar(box, SB_VERT, visible < rows)) InvalidateRect(box, nullptr, TRUE);
}

void CListBox_OptionList::DrawItemText(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  // itemID is a position among the rows shown, so it is turned into an option index first. The
  // keyword found there serves twice: as an option of the list's feature for the left text, and as
  // a feature of its own for the right one.
  const std::string& keyword = info->GetOptionKeyword(info->IndexFromVisiblePosition(static_cast<int>(item->itemID)));
  std::u16string left;
  GetDataMgr()->GetOptionDisplayNameW(info->GetKeyword(), keyword, left);
  left = StripAccessKeys(left);
  std::u16string right;
  // When the feature's value cannot be read, the right half stays empty and the name is still
  // drawn.
  if (std::string current; GetDataMgr()->GetCurrentOptionA(keyword, current) == S_OK)
    GetDataMgr()->GetOptionDisplayNameW(keyword, current, right);
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  // A row whose right edge is 200 has the name from 1 to 100 and the value from 101 to 200.
  const LONG half = item->rcItem.right / 2;
  RECT place = item->rcItem;
  place.left = 1;
  place.right = half;
  DrawTextW(item->hDC, left.c_str(), static_cast<int>(left.size()), &place, kTwoColumnText);
  place.left = half + 1;
  place.right = item->rcItem.right;
  DrawTextW(item->hDC, right.c_str(), static_cast<int>(right.size()), &place, kTwoColumnText);
  SetBkMode(item->hDC, mode);
}

LRESULT CListBox_OptionList::OnItemActivate(CMsgInfo* message) {
  if (GetUIInfo() != nullptr && !GetUIInfo()->IsEditable()) return 1;
  const CDspInfo* list = GetDspInfo();
  if (list == nullptr) return 1;
  const std::string& feature = list->GetOptionKeyword(list->GetSelectedIndex());
  const std::unique_ptr<CDspInfo> info = CreateDspInfo(GetDataMgr(), feature, nullptr);
  if (info == nullptr) return 1;
  // The display info is a temporary one, made for this step alone. It has to be updated and its
  // value read before its state, its options and its selection mean anything to the tests below.
  info->Update(feature);
  info->ReadValue();
  if (info->GetState() != kDspStateNormal) return 1;
  std::u16string module;
  GetDataMgr()->GetDescriptionList("String", module);
  CCstMessageCreator creator(GetDataMgr(), module, GetDlgHwnd());
  const int next = NextSelectableOption(*info, info->GetSelectedIndex());
  // NextSelectableOption hands back the current index when no other option can be chosen. Select
  // works with a place among the available options, so the index goes through CountAvailable
  // first. When it refuses, nothing below runs and the stored network address stays.
  if (next == info->GetSelectedIndex() || !info->Select(&creator, info->CountAvailable(next))) return 1;
  if (message != nullptr) message->PostRefreshOnce();
  InvalidateRect(GetHwnd(), nullptr, TRUE);
  ClearNetworkAddress(*GetDataMgr());
  return 0;
}

LRESULT CStaticText_ProductName::Refresh(CMsgInfo* /*message*/) {
  // A text without a feature is bound once, before its first refresh: the
  // name is written while the item is still empty, and after any change.
  const bool empty = GetWindowTextLengthW(GetHwnd()) == 0;
  if (GetDspInfo() != nullptr && (GetUpdateFlags() != 0 || empty) && GetUIInfo() != nullptr) {
    // The cast below holds only because level 2 is asked for. The driver name points into the
    // query's buffer, so it must be used while `query` is still alive.
    PrinterInfoQuery query(GetUIInfo()->GetPrinter());
    query.level = 2;
    if (QueryPrinterInfo(query)) {
      const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(query.buffer.get());
      if (printer->pDriverName != nullptr) SetWindowTextW(GetHwnd(), printer->pDriverName);
      ApplyTitleFont();
    }
  }
  RefreshState();
  return 1;
}

std::unique_ptr<CCtrlBase> CComboBox_SettingsToChange::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_SettingsToChange>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CComboBox_SettingsToChange::OnCommand(CMsgInfo* message) {
  // Only a new selection clears the address; opening or closing the drop-down list does not.
  if (message != nullptr && message->GetMessage() == WM_COMMAND && HIWORD(message->GetWParam()) == CBN_SELCHANGE)
    ClearNetworkAddress(*GetDataMgr());
  return CComboBox::OnCommand(message);
}

void CComboBox_SettingsToChange::Update(BYTE flags, bool valueChanged) {
  CComboBox::Update(flags, valueChanged);
  UpdateDisplay(flags, valueChanged);
}

std::unique_ptr<CCtrlBase> CButton_DefaultOptions::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DefaultOptions>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

LRESULT CButton_DefaultOptions::ApplyDefaults() {
  CDataMgr& dataMgr = *GetDataMgr();
  ClearNetworkAddress(dataMgr);
  const LRESULT result = CButton::ApplyDefaults();
  // The page shows the installable options through its list: each of them
  // is one of the page's features, as are the two creep sizes.
  std::vector<std::string> features;
  dataMgr.GetOptionKeywords("InstallableOptionList", features);
  features.insert(features.end(), {"NormalPaperCreepSize", "ThickPaperCreepSize"});
  for (const std::string& feature : features) {
    std::vector<std::string> defaults;
    // A feature without a default in its description keeps its current value; where several are
    // given, the first counts.
    if (dataMgr.GetTextEntryAttributes(feature, "DefaultOption", defaults) == S_OK && !defaults.empty())
      dataMgr.SetCurrentOptionA(feature, defaults.front());
  }
  // Runs last, so that the opening rules act on the defaults just stored and not on the values
  // they replaced. The result returned is still that of the base class's reset.
  ApplyAllPropOpenChanges(dataMgr);
  return result;
}

}  // namespace Qvpf
