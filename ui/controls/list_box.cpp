// List boxes over pick-one features, plain and owner-drawn with an icon
// column.
#include "ui/controls/list_box.h"

#include <win/windows.h>

#include "ui/controls/option_choice.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

namespace {

// Fills a list box from a feature's options and turns a picked row back into an option. Hidden
// options get no row, so row numbers and option indexes differ, and selecting, picking and drawing
// each convert between them. Update refills the rows first and then restores the selection,
// because emptying the box loses it.
constexpr int kListBoxTextId = 3;
constexpr DWORD kListOptionWarning = 4;

}  // namespace

CListBox::CListBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), kListBoxTextId) {}

std::unique_ptr<CCtrlBase> CListBox::Make(const CCtrlArgs& args) {
  return std::make_unique<CListBox>(args.info, args.dataMgr, args.dialog, args.name);
}

LRESULT CListBox::OnCommand(CMsgInfo* message) {
  if (message == nullptr || message->GetMessage() != WM_COMMAND || HIWORD(message->GetWParam()) != LBN_SELCHANGE)
    return 0;
  return OnSelChange(message);
}

LRESULT CListBox::OnSelChange(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 when no row is selected; nothing is chosen then, but the refresh is
  // still posted.
  if (position >= 0) ChooseVisibleOption(*this, position);
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

void CListBox::Update(BYTE flags, bool valueChanged) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  HWND box = GetHwnd();
  if ((flags & kUpdateKeyword) != 0) UpdateDisplay(flags, valueChanged);
  // A changed option state also refills the box, since an option that becomes hidden or visible
  // shifts the rows after it.
  if ((flags & (kUpdateKeyword | kUpdateOptionStates)) != 0) {
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    for (int index = 0; index < info->GetOptionCount(); ++index) {
      // With options 0, 1 and 2 and option 1 hidden, option 2 lands on row 1. Rows must keep this
      // order, so the box cannot use LBS_SORT.
      if (info->GetOptionState(index) == kDspStateHidden) continue;
      const std::u16string text = NormalizeText(info->GetOptionDisplayName(index));
      SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  if (box != nullptr && (GetWindowLongPtrW(box, GWL_STYLE) & LBS_OWNERDRAWFIXED) != 0) {
    HDC dc = GetDC(box);
    ApplyItemHeight(dc);
    ReleaseDC(box, dc);
  }
  if (flags != 0 || valueChanged) UpdateEnableState();
}

void CListBox::UpdateEnableState() {
  // LB_SETCURSEL sends no LBN_SELCHANGE, so restoring the selection does not come back through
  // OnSelChange as a pick.
  if (const CDspInfo* info = GetDspInfo())
    SendMessageW(GetHwnd(), LB_SETCURSEL, static_cast<WPARAM>(info->CountAvailable(info->GetSelectedIndex())), 0);
  RefreshState();
}

void CListBox::ApplyItemHeight(HDC dc) {
  if (dc == nullptr) return;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // A character height of 16 gives 13 at 96 dots per inch and, rounded from 19.5, 20 at 144.
  const int height = MulDiv(metrics.tmHeight - 3, GetDeviceCaps(dc, LOGPIXELSY), 96);
  SendMessageW(GetHwnd(), LB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
  // In a fixed-height owner-drawn list, index 0 sets the height of every row.
  SendMessageW(GetHwnd(), LB_SETITEMHEIGHT, 0, height);
}

int CListBox::OptionOfItem(const DRAWITEMSTRUCT& item) const {
  // Needs display information; OnDrawItem checks for it before any drawing step runs.
  return GetDspInfo()->IndexFromVisiblePosition(static_cast<int>(item.itemID));
}

LRESULT CListBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (GetDspInfo() == nullptr || !IsItemToDraw(item)) return 0;
  const COwnerDrawColors kept(item->hDC);
  SetItemTextColor(item);
  // The background goes first, as it would cover the icon and text.
  FillItemBackground(item);
  DrawStateIcon(item);
  DrawItemText(item);
  return 1;
}

void CListBox::SetItemTextColor(DRAWITEMSTRUCT* item) { SetOwnerDrawTextColor(*item); }

void CListBox::FillItemBackground(DRAWITEMSTRUCT* item) { FillOwnerDrawBackground(*item); }

void CListBox::DrawStateIcon(DRAWITEMSTRUCT* item) {
  if (GetDspInfo()->GetOptionState(OptionOfItem(*item)) != kListOptionWarning) return;
  const int width = GetSystemMetrics(SM_CXSMICON);
  const int height = GetSystemMetrics(SM_CYSMICON);
  // Loaded at the first warned row and then kept; after a failed load the next warned row tries
  // again.
  if (m_hWarningIcon == nullptr)
    m_hWarningIcon = static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, width, height, LR_SHARED));
  if (m_hWarningIcon == nullptr) return;
  DrawIconEx(item->hDC, item->rcItem.left + 1, item->rcItem.top, m_hWarningIcon, width, height, 0, nullptr, DI_NORMAL);
}

void CListBox::DrawItemText(DRAWITEMSTRUCT* item) {
  const std::u16string& text = GetDspInfo()->GetOptionDisplayName(OptionOfItem(*item));
  // Transparent mode keeps the row's filled background visible behind the letters.
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  RECT place = item->rcItem;
  // The icon column stays free on every row.
  place.left = GetSystemMetrics(SM_CXSMICON) + 1;
  DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_VCENTER);
  SetBkMode(item->hDC, mode);
}

}  // namespace Qvpf
