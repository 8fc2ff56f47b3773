// Drop-down lists over pick-one features, plain and owner-drawn.
#include "ui/controls/combo_box.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <win/commctrl.h>
#include <win/windows.h>

#include "framework/base/system_queries.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "ui/controls/option_choice.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

namespace {

// Fills a drop-down list from a feature's options, turns a pick into a setting change and paints
// the items of an owner-drawn box. Update leaves hidden options out of the list, so list positions
// differ from option indexes, and picking and painting both translate through OptionOfPosition.
// While rebuilding the list, Update also measures the texts and settles m_tooNarrow and
// m_droppedWidth, which ApplyExtendedStyle and OnDropDown read later. Painting goes through
// virtual methods for picture, text and their places, so the iconic box changes the layout without
// a paint routine of its own.
constexpr int kComboBoxTextId = 3;
constexpr int kOptionStateInformationFirst = 2;
constexpr int kOptionStateInformationLast = 3;
constexpr int kOptionStateWarning = 4;
constexpr int kMinVisibleItems = 10;

// Windows 5.1 and later take the number of items an open list shows.
bool TakesMinVisible() {
  static const bool takes = IsOsVersionAtLeast(5, 1);
  return takes;
}

// A length of 96 dots per inch at the context's resolution.
int ScaledX(HDC dc, int length) { return length * GetDeviceCaps(dc, LOGPIXELSX) / 96; }
int ScaledY(HDC dc, int length) { return length * GetDeviceCaps(dc, LOGPIXELSY) / 96; }

}  // namespace

CComboBox::CComboBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), kComboBoxTextId) {}

CComboBox::~CComboBox() {
  if (m_hWarningIcon != nullptr) DestroyIcon(m_hWarningIcon);
  if (m_hInformationIcon != nullptr) DestroyIcon(m_hInformationIcon);
}

std::unique_ptr<CCtrlBase> CComboBox::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox::Init(CToolTip* toolTip) {
  // An existing display info marks the box as initialized, so a repeated call does not add the
  // window to the tip a second time.
  if (HasDspInfo()) return true;
  // The box registers itself with the tip below, once.
  if (!CCtrlBase::Init(nullptr)) return false;
  SetToolTip(toolTip);
  return true;
}

// The pointer is borrowed: the destructor does not release it. Null is accepted and turns
// ApplyExtendedStyle into a no-op.
void CComboBox::SetToolTip(CToolTip* toolTip) {
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  m_pToolTip = toolTip;
}

void CComboBox::RefreshFromSetting(CMsgInfo* message) {
  ApplyItemHeights();
  Refresh(message);
}

bool CComboBox::IsControlWindow(HWND window) const {
  if (CCtrlBase::IsControlWindow(window)) return true;
  // The open list is a window of its own, not a child of the box, so its handle has to be asked
  // for. GetComboBoxInfo fails unless cbSize is set first.
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  return window != nullptr && GetHwnd() != nullptr && GetComboBoxInfo(GetHwnd(), &parts) && window == parts.hwndList;
}

LRESULT CComboBox::OnCommand(CMsgInfo* message) {
  if (message == nullptr || message->GetMessage() != WM_COMMAND) return 0;
  // CBN_SELENDOK comes when the user confirms a pick, so merely moving through the open list
  // changes no setting. Closing the list refreshes the box, with or without a pick.
  switch (HIWORD(message->GetWParam())) {
    case CBN_DROPDOWN: return OnDropDown();
    case CBN_CLOSEUP: return Refresh(message);
    case CBN_SELENDOK: return OnSelChange(message);
    default: return 0;
  }
}

int CComboBox::OptionOfPosition(int position) const {
  const CDspInfo* info = GetDspInfo();
  return info == nullptr ? 0 : info->IndexFromVisiblePosition(position);
}

int CComboBox::PositionOfOption(int index) const {
  const CDspInfo* info = GetDspInfo();
  return info == nullptr ? 0 : info->CountAvailable(index);
}

bool CComboBox::IsSettingOn(const char* keyword) {
  std::string value;
  return GetDataMgr()->GetCurrentOptionA(keyword, value) == S_OK && value == "On";
}

void CComboBox::Update(BYTE flags, bool valueChanged) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  HWND box = GetHwnd();
  if ((flags & (kUpdateKeyword | kUpdateOptionStates)) != 0) {
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    int widest = 0;
    for (int index = 0; index < info->GetOptionCount(); ++index) {
      // Hidden options shift the positions: with options 0 to 3 and option 1 hidden, list
      // positions 0, 1 and 2 stand for options 0, 2 and 3. Disabled options stay listed.
      if (info->GetOptionState(index) == kDspStateHidden) continue;
      const std::u16string text = NormalizeText(info->GetOptionDisplayName(index));
      SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      widest = std::max(widest, MeasureTextWidth(text));
    }
    SetDroppedWidth(widest);
  }
  // Must follow the rebuild, because CB_RESETCONTENT drops the selection. It also runs when the
  // list was kept, which puts the display info's selected option back.
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(PositionOfOption(info->GetSelectedIndex())), 0);
  CCtrlBase::Update(flags, valueChanged);
  ApplyExtendedStyle();
}

LRESULT CComboBox::OnSelChange(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0));
  if (position >= 0) {
    const int chosen = OptionOfPosition(position);
    // Read before ChooseVisibleOption, because the test below needs the option that was set before
    // this choice.
    const int before = info->GetSelectedIndex();
    // Choosing the option already set still runs its action.
    if (ChooseVisibleOption(*this, position) || chosen == before) OnOptionSelected(chosen);
  }
  if (message != nullptr) message->PostRefreshOnce();
  ApplyExtendedStyle();
  return 1;
}

LRESULT CComboBox::OnDrawItem(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr || !IsItemToDraw(item)) return 0;
  // itemID is a list position and must be translated before the state is looked up. The disabled
  // mark has to be in itemState before SetItemTextColor, which gets the same structure.
  if (info->GetOptionState(OptionOfPosition(static_cast<int>(item->itemID))) == kDspStateDisabled)
    item->itemState |= ODS_DISABLED;
  const COwnerDrawColors kept(item->hDC);
  SetItemTextColor(item);
  FillItemBackground(item);
  DrawItemImage(item);
  DrawItemText(item);
  return 1;
}

void CComboBox::SetItemTextColor(DRAWITEMSTRUCT* item) { SetOwnerDrawTextColor(*item); }

void CComboBox::FillItemBackground(DRAWITEMSTRUCT* item) { FillOwnerDrawBackground(*item); }

void CComboBox::DrawItemImage(DRAWITEMSTRUCT* item) { DrawStateIcon(item); }

void CComboBox::DrawStateIcon(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  const int state = static_cast<int>(info->GetOptionState(OptionOfPosition(static_cast<int>(item->itemID))));
  int width = GetSystemMetrics(SM_CXSMICON);
  int height = GetSystemMetrics(SM_CYSMICON);
  ClampIconSize(width, height);
  HICON* icon = nullptr;
  LPCWSTR id = nullptr;
  if (state >= kOptionStateInformationFirst && state <= kOptionStateInformationLast) {
    icon = &m_hInformationIcon;
    id = IDI_INFORMATION;
  } else if (state == kOptionStateWarning) {
    icon = &m_hWarningIcon;
    id = IDI_WARNING;
  } else {
    return;
  }
  // Loaded when an item first needs it and kept for later draws; DrawIconEx stretches it to the
  // size worked out for this draw.
  if (*icon == nullptr) *icon = LoadStockIcon(id, width, height);
  if (*icon == nullptr) return;
  DRAWITEMSTRUCT place = *item;
  AdjustStateIconRect(&place);
  DrawIconEx(place.hDC, place.rcItem.left + 1, place.rcItem.top, *icon, width, height, 0, nullptr, DI_NORMAL);
}

void CComboBox::DrawItemText(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  const std::u16string text =
      NormalizeText(info->GetOptionDisplayName(OptionOfPosition(static_cast<int>(item->itemID))));
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  DRAWITEMSTRUCT place = *item;
  AdjustTextRect(&place);
  DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &place.rcItem, DT_SINGLELINE | DT_VCENTER);
  SetBkMode(item->hDC, mode);
}

void CComboBox::AdjustIconOrigin(DRAWITEMSTRUCT* item) { item->rcItem.left += 1; }

// The left edge is set, not added to, so a shift made earlier for the picture does not move the
// text. With small icons 16 wide the text starts at 20.
void CComboBox::AdjustTextRect(DRAWITEMSTRUCT* item) { item->rcItem.left = GetSystemMetrics(SM_CXSMICON) + 4; }

int CComboBox::GetFontItemHeight(HDC dc) {
  if (dc == nullptr) return 0;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // MulDiv rounds to the nearest whole number, while ScaledX and ScaledY cut: a tmHeight of 17 at
  // 120 dots per inch gives 15 * 120 / 96 = 18.75, so 19.
  return MulDiv(metrics.tmHeight - 2, GetDeviceCaps(dc, LOGPIXELSY), 96);
}

int CComboBox::GetItemHeight(HDC dc) { return GetFontItemHeight(dc); }

void CComboBox::ApplyItemHeights() {
  HWND box = GetHwnd();
  if (box == nullptr) return;
  if ((GetWindowLongPtrW(box, GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0) {
    HDC dc = GetDC(box);
    const int height = GetItemHeight(dc);
    ReleaseDC(box, dc);
    // Item -1 is the selection field of the closed box, item 0 stands for all list items.
    // GetItemHeight is virtual, so the iconic box gets its taller items here.
    SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessageW(box, CB_SETITEMHEIGHT, 0, height);
  }
  if (TakesMinVisible()) SendMessageW(box, CB_SETMINVISIBLE, kMinVisibleItems, 0);
}

HICON CComboBox::LoadStockIcon(LPCWSTR id, int width, int height) {
  // The system's own small icons at the size asked for, shared.
  return static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, width, height, LR_SHARED));
}

HICON CComboBox::LoadLayoutIcon(UINT id) {
  std::u16string module;
  if (id == 0 || GetDataMgr()->GetDefaultResourceDllName("Layout", module) != S_OK) return nullptr;
  HMODULE resources = GetDataMgr()->FindResource(module, id, RT_GROUP_ICON);
  return resources != nullptr ? static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0))
                              : nullptr;
}

void CComboBox::ClampIconSize(int& width, int& height) {
  HWND box = GetHwnd();
  HDC dc = box != nullptr ? GetDC(box) : nullptr;
  // A null context gives a limit of 0, and a limit that is not above 0 leaves the size alone. From
  // Vista on one pixel comes off: a font height of 14 cuts a 16 by 16 icon to 13 by 13.
  int limit = GetFontItemHeight(dc);
  if (dc != nullptr) ReleaseDC(box, dc);
  if (IsVistaOrLater()) --limit;
  if (limit <= 0) return;
  width = std::min(width, limit);
  height = std::min(height, limit);
}

bool CComboBox::UseToolTip() { return IsSettingOn("pfsst_UseComboBoxExtension") || IsSettingOn("pfsst_UseToolTip"); }

void CComboBox::ApplyExtendedStyle() {
  if (m_pToolTip == nullptr || GetHwnd() == nullptr) return;
  const bool extension = IsSettingOn("pfsst_UseComboBoxExtension");
  const bool tips = IsSettingOn("pfsst_UseToolTip");
  if (m_tooNarrow && extension)
    m_toolText = GetToolTipText();
  else if (!m_tooNarrow && tips)
    m_toolText = StripAccessKeys(NormalizeText(BuildDisplayText()));
  else
    m_toolText.clear();
  m_pToolTip->UpdateToolText(GetHwnd(), m_toolText.data());
}

std::u16string CComboBox::GetToolTipText() {
  std::string option;
  std::u16string name;
  if (GetDataMgr()->GetCurrentOptionA(GetKeyword(), option) != S_OK ||
      !GetDataMgr()->GetOptionDisplayNameW(GetKeyword(), option, name))
    return {};
  return name;
}

LRESULT CComboBox::OnDropDown() {
  // A width of 0, the value until SetDroppedWidth first stores one, sets no minimum, so the list
  // opens as wide as the box.
  SendMessageW(GetHwnd(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(m_droppedWidth), 0);
  return 1;
}

void CComboBox::SetDroppedWidth(int widest) {
  if (!IsSettingOn("pfsst_UseComboBoxExtension")) return;
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  if (!GetComboBoxInfo(GetHwnd(), &parts)) return;
  const int itemWidth = parts.rcItem.right - parts.rcItem.left;
  const bool ownerDrawn = (GetWindowLongPtrW(GetHwnd(), GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0;
  const int iconAllowance = ownerDrawn ? GetSystemMetrics(SM_CXSMICON) + 4 : 0;
  // Take an owner-drawn box with an item area of 100, small icons of 16 and a scroll bar of 17. A
  // widest text of 90 needs 90 + 20 = 110, so the list becomes 90 + 17 + 20 + 4 = 131 wide. A
  // widest text of 80 needs exactly 100 and still fits.
  m_tooNarrow = itemWidth < widest + iconAllowance;
  m_droppedWidth = m_tooNarrow ? widest + GetSystemMetrics(SM_CXVSCROLL) + iconAllowance + 4 : itemWidth;
}

int CComboBox::MeasureTextWidth(const std::u16string& text) {
  HWND dialog = GetDlgHwnd();
  HDC dc = GetDC(dialog);
  if (dc == nullptr) return 0;
  // A fresh context does not hold the dialog's font, so it must be selected for the widths to
  // match. The previous font goes back before the release.
  auto* font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  RECT measured{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(dialog, dc);
  return measured.right - measured.left;
}

// ---- CIconicComboBox

std::unique_ptr<CCtrlBase> CIconicComboBox::Make(const CCtrlArgs& args) {
  return std::make_unique<CIconicComboBox>(args.info, args.dataMgr, args.dialog, args.name);
}

void CIconicComboBox::Update(BYTE flags, bool valueChanged) {
  CComboBox::Update(flags, valueChanged);
  RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CIconicComboBox::DrawItemImage(DRAWITEMSTRUCT* item) {
  // DrawOptionIcon moves the rectangle it is given once its icon is loaded, so the state icon gets
  // a copy. The text drawn afterwards sees the moved top edge.
  DRAWITEMSTRUCT state = *item;
  DrawStateIcon(&state);
  DrawOptionIcon(item);
}

void CIconicComboBox::DrawOptionIcon(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  const std::string& option = info->GetOptionKeyword(OptionOfPosition(static_cast<int>(item->itemID)));
  std::vector<std::string> values;
  if (GetDataMgr()->GetOptionAttributeList(GetKeyword(), option, "*Icon:", values) != S_OK || values.empty()) return;
  // The number comes last, after the module the description names.
  const std::string& value = values.back();
  // The digits after the last dot are the resource id: "Pics.129" gives 129, and "129" is read
  // from its start. Text that does not begin with a number there gives 0, for which LoadLayoutIcon
  // returns null, so no picture is drawn.
  const size_t dot = value.find_last_of('.');
  const size_t digits = dot == std::string::npos ? 0 : dot + 1;
  const UINT id = static_cast<UINT>(std::strtoul(value.c_str() + digits, nullptr, 10));
  HICON icon = LoadLayoutIcon(id);
  if (icon == nullptr) return;
  AdjustIconOrigin(item);
  DrawIcon(item->hDC, item->rcItem.left, item->rcItem.top, icon);
  // The icon is loaded anew for each item drawn and is not shared, so without this every draw
  // would leak a handle.
  DestroyIcon(icon);
}

void CIconicComboBox::AdjustStateIconRect(DRAWITEMSTRUCT* item) { item->rcItem.top += ScaledY(item->hDC, 6); }

void CIconicComboBox::AdjustIconOrigin(DRAWITEMSTRUCT* item) {
  item->rcItem.left += ScaledX(item->hDC, 16);
  item->rcItem.top += ScaledY(item->hDC, 1);
}

void CIconicComboBox::AdjustTextRect(DRAWITEMSTRUCT* item) {
  // Both parts are scaled and cut separately: at 120 dots per inch 25 + 33 = 58.
  item->rcItem.left = ScaledX(item->hDC, 20) + ScaledX(item->hDC, 27);
}

int CIconicComboBox::GetItemHeight(HDC dc) { return dc == nullptr ? 0 : ScaledY(dc, 26); }

}  // namespace Qvpf
