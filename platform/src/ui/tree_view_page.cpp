// The standard tree-view page of the common property-sheet UI.
#include "ui/tree_view_page.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <win/commctrl.h>
#include <win/prsht.h>
#include <win/resourceapi.h>
#include <win/wingdiapi.h>

#include "base/fail.h"
#include "base/string_out.h"
#include "text/utf.h"

namespace qvplat::ui {
namespace {

// The page's own controls.
enum ControlId : int {
  kTreeId = 1200,
  kNameId,
  kChoiceId,
  kNumberId,
  kSpinId,
  kUnitId,
  kPushId,
  kCheckId,
  kExtPushId,
};

constexpr short kPageWidth = 252;
constexpr short kPageHeight = 218;

// A dialog template of the page alone; its controls are made at
// WM_INITDIALOG, as they depend on the items.
std::vector<BYTE> PageTemplate() {
  std::vector<BYTE> bytes;
  auto word = [&](WORD w) {
    bytes.push_back(static_cast<BYTE>(w & 0xFF));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  };
  auto dword = [&](DWORD d) {
    word(static_cast<WORD>(d & 0xFFFF));
    word(static_cast<WORD>(d >> 16));
  };
  dword(DS_SETFONT | DS_3DLOOK | DS_CONTROL | WS_CHILD);
  dword(0);
  for (const WORD w : {WORD{0}, WORD{0}, WORD{0}, static_cast<WORD>(kPageWidth), static_cast<WORD>(kPageHeight)})
    word(w);
  word(0);  // no menu
  word(0);  // the standard class
  word(0);  // no title
  word(8);
  for (const char16_t c : u"MS Shell Dlg") word(c);
  return bytes;
}

// A text of the caller's structures: the text itself, or the number of a
// string of the caller's module. The sheet's own standard strings (from
// IDS_CPSUI_STRID_FIRST) have no text here.
std::u16string TextOf(LPCWSTR text, HINSTANCE module) {
  if (!text) return {};
  if (!IS_INTRESOURCE(text)) return std::u16string(WideArg(text));
  const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text));
  if (id >= IDS_CPSUI_STRID_FIRST || !module) return {};
  WCHAR buffer[256] = {};
  LoadStringW(module, id, buffer, 256);
  return buffer;
}

// The types whose choices are the texts of their parameters, one picked.
bool HasChoices(BYTE type) {
  return type == TVOT_COMBOBOX || type == TVOT_LISTBOX || type == TVOT_2STATES || type == TVOT_3STATES;
}

LONG CheckItem(const OPTITEM& item) {
  if (item.cbSize != sizeof(OPTITEM)) return ERR_CPSUI_INVALID_OPTITEM;
  // Both kinds of extension are 64 bytes.
  if (item.pExtChkBox && item.pExtChkBox->cbSize != sizeof(EXTCHKBOX)) return ERR_CPSUI_INVALID_OPTITEM;
  const OPTTYPE* type = item.pOptType;
  if (!type) return 1;
  if (type->cbSize != sizeof(OPTTYPE) || (type->Count && !type->pOptParam)) return ERR_CPSUI_INVALID_OPTTYPE;
  if (type->Type > TVOT_CHKBOX) return ERR_CPSUI_INVALID_TVOT_TYPE;
  return 1;
}

// The sheet's own icons that the pages here use, drawn in place of the
// pictures of its resources; another number shows as a plain square.
constexpr int kTreeIconSize = 16;
constexpr ULONG_PTR kTreeIconNotAllowed = 64002;

void FillTreeIconBox(HDC dc, const RECT& box, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

void DrawTreeIconNotAllowed(HDC dc) {
  HBRUSH brush = CreateSolidBrush(RGB(204, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(204, 0, 0));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Ellipse(dc, 1, 1, 15, 15);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);
  FillTreeIconBox(dc, {4, 7, 12, 9}, RGB(255, 255, 255));
}
void DrawTreeIconFolder(HDC dc) {
  FillTreeIconBox(dc, {1, 3, 7, 5}, RGB(196, 150, 40));
  FillTreeIconBox(dc, {1, 5, 15, 14}, RGB(232, 190, 72));
}
void DrawTreeIconPage(HDC dc) {
  FillTreeIconBox(dc, {3, 1, 13, 15}, RGB(96, 96, 96));
  FillTreeIconBox(dc, {4, 2, 12, 14}, RGB(255, 255, 255));
  for (const LONG y : {5, 8, 11}) FillTreeIconBox(dc, {5, y, 11, y + 1}, RGB(96, 96, 96));
}
void DrawTreeIconOption(HDC dc) { FillTreeIconBox(dc, {5, 5, 11, 11}, RGB(40, 90, 200)); }
void DrawTreeIconPlain(HDC dc) {
  FillTreeIconBox(dc, {3, 3, 13, 13}, RGB(128, 128, 128));
  FillTreeIconBox(dc, {4, 4, 12, 12}, RGB(224, 224, 224));
}

struct TreePageIcon {
  ULONG_PTR id;
  void (*draw)(HDC);
};
constexpr TreePageIcon kTreePageIcons[] = {
    {kTreeIconNotAllowed, DrawTreeIconNotAllowed},
    {64062, DrawTreeIconPage},
    {64066, DrawTreeIconPage},
    {64072, DrawTreeIconOption},
    {64077, DrawTreeIconFolder},
};

// A picture of a standard icon for an image list.
HBITMAP TreePageIconBitmap(ULONG_PTR id) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kTreeIconSize, kTreeIconSize);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  FillTreeIconBox(dc, {0, 0, kTreeIconSize, kTreeIconSize}, GetSysColor(COLOR_WINDOW));
  const auto* known = std::find_if(std::begin(kTreePageIcons), std::end(kTreePageIcons),
                                   [&](const TreePageIcon& icon) { return icon.id == id; });
  (known == std::end(kTreePageIcons) ? DrawTreeIconPlain : known->draw)(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace

LONG TreeViewPage::Check(const COMPROPSHEETUI& ui) {
  if (ui.cbSize != sizeof(COMPROPSHEETUI)) return ERR_CPSUI_INVALID_PDATA;
  if (ui.cOptItem && !ui.pOptItem) return ERR_CPSUI_INVALID_OPTITEM;
  if (ui.cDlgPage != 1 || !ui.pDlgPage || ui.pDlgPage->cbSize != sizeof(DLGPAGE) ||
      (ui.pDlgPage->Flags & DPF_USE_HDLGTEMPLATE) || ui.pDlgPage->DlgTemplateID != DP_STD_TREEVIEWPAGE)
    return ERR_CPSUI_INVALID_DLGPAGEIDX;
  for (WORD i = 0; i < ui.cOptItem; ++i)
    if (const LONG answer = CheckItem(ui.pOptItem[i]); answer < 0) return answer;
  return 1;
}

TreeViewPage::TreeViewPage(const COMPROPSHEETUI& ui, ResultSink sink)
    : ui_(ui),
      tab_name_(TextOf(ui.pDlgPage->pTabName, ui.hInstCaller)),
      top_name_(TextOf(ui.pOptItemName, ui.hInstCaller)),
      template_(PageTemplate()),
      sink_(std::move(sink)) {
  ui_.pDlgPage = nullptr;  // the caller's may go; its texts are kept above
  if (top_name_.empty()) top_name_ = TextOf(ui.pCallerName, ui.hInstCaller);
}

TreeViewPage::~TreeViewPage() {
  if (images_) ImageList_Destroy(images_);
}

namespace {

INT_PTR CALLBACK TreeViewPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG)
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
  auto* self = reinterpret_cast<TreeViewPage*>(GetWindowLongPtrW(page, DWLP_USER));
  return self ? self->Answer(page, message, wparam, lparam) : FALSE;
}

}  // namespace

HPROPSHEETPAGE TreeViewPage::CreatePage() {
  PROPSHEETPAGEW page{};
  page.dwSize = PROPSHEETPAGEW_V4_SIZE;
  page.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
  page.hInstance = ui_.hInstCaller;
  page.pResource = reinterpret_cast<LPCDLGTEMPLATEW>(template_.data());
  page.pszTitle = tab_name_.c_str();
  page.pfnDlgProc = TreeViewPageProc;
  page.lParam = reinterpret_cast<LPARAM>(this);
  return CreatePropertySheetPageW(&page);
}

// The caller may change its items in any callback: every use checks them again.
OPTITEM* TreeViewPage::Item(int index) const {
  if (index < 0 || index >= ui_.cOptItem || CheckItem(ui_.pOptItem[index]) < 0) return nullptr;
  return &ui_.pOptItem[index];
}

const OPTPARAM* TreeViewPage::Param(const OPTITEM& item, int index) const {
  const OPTTYPE* type = item.pOptType;
  if (!type || index < 0 || index >= type->Count) return nullptr;
  return &type->pOptParam[index];
}

std::u16string TreeViewPage::ItemText(const OPTITEM& item) const {
  std::u16string text = TextOf(item.pName, ui_.hInstCaller);
  const OPTTYPE* type = item.pOptType;
  if (!type || type->Type == TVOT_PUSHBUTTON) return text;
  if (type->Type == TVOT_UDARROW) {
    const OPTPARAM* unit = Param(item, 0);
    const std::u16string postfix = unit ? TextOf(unit->pData, ui_.hInstCaller) : u"";
    text += u": " + Utf8ToUtf16(std::to_string(item.Sel));
    if (!postfix.empty()) text += ((type->Flags & OPTTF_NOSPACE_BEFORE_POSTFIX) ? u"" : u" ") + postfix;
    return text;
  }
  if (type->Type == TVOT_EDITBOX) return text + u": " + TextOf(item.pSel, ui_.hInstCaller);
  const OPTPARAM* chosen = HasChoices(type->Type) ? Param(item, item.Sel) : nullptr;
  if (chosen) text += u": " + TextOf(chosen->pData, ui_.hInstCaller);
  return text;
}

// The icon an item shows: a heading's own, or that of the option it holds;
// -1 for none. Each icon is added to the tree's pictures once.
int TreeViewPage::ImageOf(const OPTITEM& item) {
  const OPTTYPE* type = item.pOptType;
  if (!type) return ImageOfKey({false, static_cast<ULONG_PTR>(item.Sel)});
  const OPTPARAM* param = Param(item, HasChoices(type->Type) ? item.Sel : 0);
  return param ? ImageOfParam(*param) : -1;
}

int TreeViewPage::ImageOfParam(const OPTPARAM& param) {
  return ImageOfKey({(param.Flags & OPTPF_ICONID_AS_HICON) != 0, param.IconID});
}

int TreeViewPage::ImageOfKey(const std::pair<bool, ULONG_PTR>& key) {
  if (key.second == 0 || !images_) return -1;
  const auto known = std::find(image_keys_.begin(), image_keys_.end(), key);
  if (known != image_keys_.end()) return static_cast<int>(known - image_keys_.begin());
  int added = -1;
  if (key.first) {
    added = ImageList_AddIcon(images_, reinterpret_cast<HICON>(key.second));
  } else {
    HBITMAP bitmap = TreePageIconBitmap(key.second);
    added = ImageList_Add(images_, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  if (added < 0) return -1;
  image_keys_.push_back(key);
  return added;
}

namespace {

// The controls that show the focused item's value, placed in dialog units
// from the value area's corner (the tree's left edge, under the tree); the
// ones marked reach to the tree's right edge.
struct ValueControl {
  int id;
  const char16_t* class_name;
  DWORD style;
  RECT place;
  bool to_tree_edge;
};
constexpr LONG kValueAreaHeight = 48;
constexpr ValueControl kValueControls[] = {
    {kNameId, u"Static", SS_LEFT | SS_NOPREFIX, {0, 4, 0, 14}, true},
    {kChoiceId,
     u"ComboBox",
     WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
     {0, 16, 160, 96},
     false},
    {kNumberId, u"Edit", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER, {0, 16, 50, 28}, false},
    {kSpinId,
     UPDOWN_CLASSW,
     UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
     {50, 16, 60, 28},
     false},
    {kUnitId, u"Static", SS_LEFT | SS_NOPREFIX, {63, 18, 0, 28}, true},
    {kPushId, u"Button", WS_TABSTOP | BS_PUSHBUTTON, {0, 16, 100, 30}, false},
    {kCheckId, u"Button", WS_TABSTOP | BS_AUTOCHECKBOX, {0, 34, 0, 44}, true},
    {kExtPushId, u"Button", WS_TABSTOP | BS_PUSHBUTTON, {0, 33, 100, 47}, false},
};

}  // namespace

HWND TreeViewPage::AddControl(const char16_t* class_name, DWORD style, int id, RECT dialog_units) {
  MapDialogRect(page_, &dialog_units);
  HWND control = CreateWindowExW(0, class_name, u"", WS_CHILD | style, dialog_units.left, dialog_units.top,
                                 dialog_units.right - dialog_units.left, dialog_units.bottom - dialog_units.top, page_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ui_.hInstCaller, nullptr);
  SendMessageW(control, WM_SETFONT, SendMessageW(page_, WM_GETFONT, 0, 0), FALSE);
  return control;
}

void TreeViewPage::Attach(HWND page) {
  page_ = page;
  tree_ = AddControl(
      WC_TREEVIEWW,
      WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
      kTreeId, RECT{7, 7, kPageWidth - 7, kPageHeight - 7});
  for (const ValueControl& control : kValueControls) AddControl(control.class_name, control.style, control.id, {});
  images_ = ImageList_Create(kTreeIconSize, kTreeIconSize, ILC_COLOR24, 8, 8);
  SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
  Layout();
  Rebuild();
}

// The tree keeps the place its caller gives it (a caller may move it when
// the page shows), less the value area carved from its bottom.
void TreeViewPage::Layout() {
  RECT tree{};
  GetWindowRect(tree_, &tree);
  MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&tree), 2);
  if (tree.left == laid_out_.left && tree.top == laid_out_.top && tree.right == laid_out_.right &&
      tree.bottom == laid_out_.bottom)
    return;
  RECT area{0, 0, 0, kValueAreaHeight};
  MapDialogRect(page_, &area);
  tree.bottom = std::max(tree.top, tree.bottom - area.bottom);
  MoveWindow(tree_, tree.left, tree.top, tree.right - tree.left, tree.bottom - tree.top, TRUE);
  laid_out_ = tree;
  for (const ValueControl& control : kValueControls) {
    RECT place = control.place;
    MapDialogRect(page_, &place);
    const LONG right = control.to_tree_edge ? tree.right - tree.left : place.right;
    MoveWindow(GetDlgItem(page_, control.id), tree.left + place.left, tree.bottom + place.top, right - place.left,
               place.bottom - place.top, TRUE);
  }
  SendDlgItemMessageW(page_, kSpinId, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(page_, kNumberId)), 0);
}

// The tree anew from the items: the top item holds them, each item goes
// below the nearest one before it of a lower level, hidden ones with their
// branch are left out, and the focused item stays focused when it is shown.
void TreeViewPage::Rebuild() {
  quiet_ = true;
  SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  auto insert = [&](HTREEITEM parent, const std::u16string& text, LPARAM param, int image) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.itemex.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.itemex.pszText = const_cast<LPWSTR>(text.c_str());
    insert.itemex.lParam = param;
    insert.itemex.iImage = insert.itemex.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  };
  const HTREEITEM top = insert(TVI_ROOT, top_name_, 0, ImageOfKey({false, ui_.IconID}));
  struct Open {
    int level;
    HTREEITEM handle;
    bool collapse;
  };
  std::vector<Open> open{{-1, top, false}};
  HTREEITEM focused = top;
  int hidden_level = 256;  // items deeper than a hidden one go with it
  for (int i = 0; i < ui_.cOptItem; ++i) {
    const OPTITEM* item = Item(i);
    if (!item) continue;
    if (item->Level > hidden_level) continue;
    hidden_level = 256;
    if (item->Flags & OPTIF_HIDE) {
      hidden_level = item->Level;
      continue;
    }
    while (open.back().level >= item->Level) open.pop_back();
    const HTREEITEM handle = insert(open.back().handle, ItemText(*item), i + 1, ImageOf(*item));
    if (i == focus_) focused = handle;
    open.push_back({item->Level, handle, (item->Flags & OPTIF_COLLAPSE) != 0});
  }
  // Expanded from the top down, as far as no item asks to stay collapsed.
  for (HTREEITEM item = top; item;) {
    TVITEMW state{};
    state.mask = TVIF_PARAM;
    state.hItem = item;
    SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&state));
    const OPTITEM* option = Item(static_cast<int>(state.lParam) - 1);
    if (!option || !(option->Flags & OPTIF_COLLAPSE))
      SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    item = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)));
  }
  if (focused == top) focus_ = -1;
  SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(focused));
  quiet_ = false;
  ShowValue();
}

void TreeViewPage::ShowChoices(const OPTITEM& item, bool enabled) {
  HWND list = GetDlgItem(page_, kChoiceId);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  choices_.clear();
  for (int i = 0; i < item.pOptType->Count; ++i) {
    const OPTPARAM& param = item.pOptType->pOptParam[i];
    if (param.Flags & OPTPF_HIDE) continue;
    const std::u16string text = TextOf(param.pData, ui_.hInstCaller);
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    choices_.push_back(i);
  }
  const auto at = std::find(choices_.begin(), choices_.end(), item.Sel);
  SendMessageW(list, CB_SETCURSEL, at == choices_.end() ? static_cast<WPARAM>(-1) : at - choices_.begin(), 0);
  EnableWindow(list, enabled);
  ShowWindow(list, SW_SHOW);
}

void TreeViewPage::ShowNumber(const OPTITEM& item, bool enabled) {
  const OPTPARAM* range = Param(item, 1);
  const OPTPARAM* unit = Param(item, 0);
  HWND spin = GetDlgItem(page_, kSpinId);
  SendMessageW(spin, UDM_SETRANGE32, range ? range->IconID : 0, range ? range->lParam : 0);
  SendMessageW(spin, UDM_SETPOS32, 0, item.Sel);
  SetDlgItemTextW(page_, kNumberId, Utf8ToUtf16(std::to_string(item.Sel)).c_str());
  SetDlgItemTextW(page_, kUnitId, unit ? TextOf(unit->pData, ui_.hInstCaller).c_str() : u"");
  for (const int id : {kNumberId, kSpinId, kUnitId}) {
    EnableWindow(GetDlgItem(page_, id), enabled);
    ShowWindow(GetDlgItem(page_, id), SW_SHOW);
  }
}

void TreeViewPage::ShowExtension(const OPTITEM& item) {
  if (!item.pExtChkBox || (item.Flags & OPTIF_EXT_HIDE)) return;
  const bool push = (item.Flags & OPTIF_EXT_IS_EXTPUSH) != 0;
  HWND control = GetDlgItem(page_, push ? kExtPushId : kCheckId);
  std::u16string title = TextOf(push ? item.pExtPush->pTitle : item.pExtChkBox->pTitle, ui_.hInstCaller);
  if (push && !(item.pExtPush->Flags & EPF_NO_DOT_DOT_DOT)) title += u"...";
  SetWindowTextW(control, title.c_str());
  if (!push) SendMessageW(control, BM_SETCHECK, (item.Flags & OPTIF_ECB_CHECKED) ? BST_CHECKED : BST_UNCHECKED, 0);
  const bool enabled = !(item.Flags & OPTIF_EXT_DISABLED) && (push || Editable());
  EnableWindow(control, enabled);
  SetWindowPos(control, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

// The value controls of the focused item below the tree, the others hidden.
// A push button is labelled and shown through its messages, so a caller
// that subclassed it sees both.
void TreeViewPage::ShowValue() {
  quiet_ = true;
  for (int id = kNameId; id <= kExtPushId; ++id) ShowWindow(GetDlgItem(page_, id), SW_HIDE);
  const OPTITEM* item = Item(focus_);
  if (item) {
    const OPTTYPE* type = item->pOptType;
    // A button carries the item's name itself.
    SetDlgItemTextW(page_, kNameId,
                    type && type->Type == TVOT_PUSHBUTTON ? u"" : TextOf(item->pName, ui_.hInstCaller).c_str());
    ShowWindow(GetDlgItem(page_, kNameId), SW_SHOW);
    const bool enabled = !(item->Flags & OPTIF_DISABLED) && type && !(type->Flags & OPTTF_TYPE_DISABLED);
    if (type && type->Type == TVOT_PUSHBUTTON) {
      HWND push = GetDlgItem(page_, kPushId);
      SetWindowTextW(push, TextOf(item->pName, ui_.hInstCaller).c_str());
      EnableWindow(push, enabled);
      SetWindowPos(push, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    } else if (type && type->Type == TVOT_UDARROW) {
      ShowNumber(*item, enabled && Editable());
    } else if (type && HasChoices(type->Type)) {
      ShowChoices(*item, enabled && Editable());
    }
    ShowExtension(*item);
  }
  quiet_ = false;
}

LONG TreeViewPage::Call(WORD reason, OPTITEM* item, LONG old_sel, _CPSUICALLBACK callback) {
  if (!callback) callback = ui_.pfnCallBack;
  if (!callback) return CPSUICB_ACTION_NONE;
  CPSUICBPARAM param{};
  param.cbSize = sizeof param;
  param.Reason = reason;
  param.hDlg = page_;
  param.pOptItem = ui_.pOptItem;
  param.cOptItem = ui_.cOptItem;
  param.pCurItem = item ? item : (ui_.cOptItem ? ui_.pOptItem : nullptr);
  param.OldSel = old_sel;
  param.UserData = ui_.UserData;
  return callback(&param);
}

// What the callback asked for: the items are read again and shown anew;
// the changed marks are taken as read.
void TreeViewPage::Act(LONG action) {
  if (action != CPSUICB_ACTION_OPTIF_CHANGED && action != CPSUICB_ACTION_REINIT_ITEMS) return;
  for (int i = 0; i < ui_.cOptItem; ++i)
    if (OPTITEM* item = Item(i)) item->Flags &= ~OPTIF_CHANGED;
  Rebuild();
}

// A person's change of the item: the sheet's Apply becomes possible, the
// caller hears of it when it asked to, and the tree shows the new value.
void TreeViewPage::Changed(OPTITEM& item, LONG old_sel) {
  item.Flags |= OPTIF_CHANGEONCE;
  PropSheet_Changed(GetParent(page_), page_);
  const LONG action =
      (item.Flags & OPTIF_CALLBACK) ? Call(CPSUICB_REASON_SEL_CHANGED, &item, old_sel) : CPSUICB_ACTION_NONE;
  Act(action == CPSUICB_ACTION_REINIT_ITEMS ? action : CPSUICB_ACTION_OPTIF_CHANGED);
}

void TreeViewPage::OnTreeSelection(LPARAM item_param) {
  focus_ = static_cast<int>(item_param) - 1;
  OPTITEM* item = Item(focus_);
  if (item && (item->Flags & OPTIF_CALLBACK)) Act(Call(CPSUICB_REASON_OPTITEM_SETFOCUS, item, item->Sel));
  ShowValue();
}

// A line of the choice list: the option's icon and name, greyed when the
// option cannot be taken or the list is not usable.
void TreeViewPage::DrawChoice(const DRAWITEMSTRUCT& draw) {
  const OPTITEM* item = Item(focus_);
  const bool line = draw.itemID < choices_.size();
  const OPTPARAM* param = item && line ? Param(*item, choices_[draw.itemID]) : nullptr;
  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  RECT area = draw.rcItem;
  FillTreeIconBox(draw.hDC, area, GetSysColor(COLOR_WINDOW));
  if (!param) return;
  // As in the tree, the highlight is the name's, not the icon's.
  FillTreeIconBox(draw.hDC, {area.left + kTreeIconSize + 4, area.top, area.right, area.bottom},
                  GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int image = ImageOfParam(*param);
  if (image >= 0)
    ImageList_Draw(images_, image, draw.hDC, area.left + 2, area.top + (area.bottom - area.top - kTreeIconSize) / 2,
                   ILD_NORMAL);
  area.left += kTreeIconSize + 6;
  const bool greyed = (param->Flags & OPTPF_DISABLED) || (draw.itemState & ODS_DISABLED);
  SetBkMode(draw.hDC, TRANSPARENT);
  SetTextColor(draw.hDC, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const std::u16string text = TextOf(param->pData, ui_.hInstCaller);
  DrawTextW(draw.hDC, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TreeViewPage::OnChoice() {
  OPTITEM* item = Item(focus_);
  const LRESULT line = SendDlgItemMessageW(page_, kChoiceId, CB_GETCURSEL, 0, 0);
  if (!item || line < 0 || line >= static_cast<LRESULT>(choices_.size())) return;
  const OPTPARAM* param = Param(*item, choices_[line]);
  if (!param || (param->Flags & OPTPF_DISABLED) || choices_[line] == item->Sel) {
    ShowValue();  // a greyed choice cannot be taken
    return;
  }
  const LONG old_sel = item->Sel;
  item->Sel = choices_[line];
  Changed(*item, old_sel);
}

// A number is taken once it is whole and within the range; until then the
// person is still typing it.
void TreeViewPage::OnNumber() {
  OPTITEM* item = Item(focus_);
  if (!item) return;
  WCHAR text[16] = {};
  GetDlgItemTextW(page_, kNumberId, text, 16);
  const std::string digits = Utf16ToUtf8(text);
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return;
  const OPTPARAM* range = Param(*item, 1);
  const long long low = range ? static_cast<LONG>(range->IconID) : 0;
  const long long high = range ? static_cast<LONG>(range->lParam) : 0;
  if (value < std::min(low, high) || value > std::max(low, high) || value == item->Sel) return;
  const LONG old_sel = item->Sel;
  item->Sel = static_cast<LONG>(value);
  Changed(*item, old_sel);
}

void TreeViewPage::OnPushButton() {
  OPTITEM* item = Item(focus_);
  const OPTPARAM* param = item ? Param(*item, 0) : nullptr;
  if (!param || param->Style != PUSHBUTTON_TYPE_CALLBACK) return;
  // The button's own callback, else the page's.
  const auto callback = reinterpret_cast<_CPSUICALLBACK>(param->pData);
  Act(Call(CPSUICB_REASON_PUSHBUTTON, item, item->Sel, callback));
}

void TreeViewPage::OnExtension(bool push) {
  OPTITEM* item = Item(focus_);
  if (!item || !item->pExtChkBox || ((item->Flags & OPTIF_EXT_IS_EXTPUSH) != 0) != push) return;
  if (push) {
    Act(Call(CPSUICB_REASON_EXTPUSH, item, item->Sel));
    return;
  }
  const bool checked = SendDlgItemMessageW(page_, kCheckId, BM_GETCHECK, 0, 0) == BST_CHECKED;
  item->Flags = checked ? item->Flags | OPTIF_ECB_CHECKED : item->Flags & ~OPTIF_ECB_CHECKED;
  item->Flags |= OPTIF_CHANGEONCE;
  PropSheet_Changed(GetParent(page_), page_);
  const LONG action =
      (item->Flags & OPTIF_CALLBACK) ? Call(CPSUICB_REASON_ECB_CHANGED, item, item->Sel) : CPSUICB_ACTION_NONE;
  Act(action == CPSUICB_ACTION_REINIT_ITEMS ? action : CPSUICB_ACTION_OPTIF_CHANGED);
}

// The caller applies through its callback, which hands the result on
// itself (ITEMS_APPLIED) or refuses (NO_APPLY_EXIT); a caller that does
// neither has its result handed on by the page.
LRESULT TreeViewPage::OnApply() {
  const LONG action = Call(CPSUICB_REASON_APPLYNOW, Item(focus_), 0);
  if (action == CPSUICB_ACTION_NO_APPLY_EXIT) return PSNRET_INVALID_NOCHANGEPAGE;
  if (action != CPSUICB_ACTION_ITEMS_APPLIED && sink_(CPSUI_OK) < 0) return PSNRET_INVALID_NOCHANGEPAGE;
  Act(action == CPSUICB_ACTION_ITEMS_APPLIED ? CPSUICB_ACTION_OPTIF_CHANGED : action);
  return PSNRET_NOERROR;
}

INT_PTR TreeViewPage::Answer(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  auto answer = [&](LRESULT result) {
    SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
    return TRUE;
  };
  switch (message) {
    case WM_INITDIALOG: Attach(page); return FALSE;
    case WM_MEASUREITEM:
      if (wparam != kChoiceId) return FALSE;
      reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = kTreeIconSize + 2;
      return TRUE;
    case WM_DRAWITEM:
      if (wparam != kChoiceId) return FALSE;
      DrawChoice(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_COMMAND:
      if (quiet_) return FALSE;
      switch (LOWORD(wparam)) {
        case kChoiceId:
          if (HIWORD(wparam) == CBN_SELCHANGE) OnChoice();
          return TRUE;
        case kNumberId:
          if (HIWORD(wparam) == EN_CHANGE) OnNumber();
          return TRUE;
        case kPushId:
          if (HIWORD(wparam) == BN_CLICKED) OnPushButton();
          return TRUE;
        case kCheckId:
        case kExtPushId:
          if (HIWORD(wparam) == BN_CLICKED) OnExtension(LOWORD(wparam) == kExtPushId);
          return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      switch (header->code) {
        case TVN_SELCHANGEDW:
          if (!quiet_ && header->hwndFrom == tree_)
            OnTreeSelection(reinterpret_cast<const NMTREEVIEWW*>(lparam)->itemNew.lParam);
          return TRUE;
        case PSN_SETACTIVE:
          Act(Call(CPSUICB_REASON_SETACTIVE, Item(focus_), 0));
          Layout();
          return answer(0);
        case PSN_KILLACTIVE: Call(CPSUICB_REASON_KILLACTIVE, Item(focus_), 0); return answer(FALSE);
        case PSN_APPLY: return answer(OnApply());
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace qvplat::ui
