// The special-pages list and its buttons, which work on the stored list
// rather than a copy of their own.
#include "ui/controls/sp_summary_controls.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include <win/commctrl.h>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message_kinds.h"
#include "ui/controls/list_view_messages.h"
#include "ui/controls/memory_bitmap.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/ui_command.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

// Shows the shared special-pages list in three columns and lets buttons edit, delete, move and
// undo its elements or open dialogs on it. Neither the list view nor the buttons keep a copy: row
// n stands for element n, and selection is copied one way or the other depending on which side
// changed it. A button's action alters the shared list, notes the kind of change, stores the list
// and posts a refresh. The list view's refresh rebuilds its rows only while the list is marked as
// changed, and then clears that mark.
constexpr UINT kFirstColumnTitle = 54432;
constexpr int kColumnWidth = 90;

// The questions before deleting: caption and text.
constexpr UINT kDeleteQuestion[] = {4057, 4058};
constexpr UINT kDeleteAllQuestion[] = {4059, 4060};

// The move buttons' grey arrows, up and down.
constexpr UINT kMoveUpDisabled = 54448;
constexpr UINT kMoveDownDisabled = 54449;
// The picture's see-through colour; DrawPicture leaves the button's face visible wherever it
// occurs.
constexpr COLORREF kPictureGround = RGB(255, 0, 255);

// The keys that move the list's selection.
constexpr WORD kSelectionKeys[] = {VK_SPACE, VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_UP, VK_DOWN};

// The cast is needed because the same record also serves for reading text; when setting, the
// control copies the string and does not write to it.
void SetCell(HWND list, int row, int column, const std::u16string& text) {
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = const_cast<LPWSTR>(text.c_str());
  SendWithRecord(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), &cell);
}

// The mask names the selected bit alone, so the row's focus and other states stay as they are.
void SetRowSelected(HWND list, int row, bool selected) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  SendWithRecord(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), &item);
}

std::u16string StringModule(CDataMgr& data) {
  std::u16string module;
  data.GetDefaultResourceDllName("String", module);
  return module;
}

// Falls back to 96 when no device context or no positive value is to be had, so a column never
// shrinks to nothing. At 144 dots an inch, a width of 90 becomes 90 * 144 / 96 = 135.
int ScreenDpiOf(HWND window) {
  HDC dc = GetDC(window);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ReleaseDC(window, dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// The list view and the buttons both fetch the list here under the same key, which is how a change
// made by one is seen by the other.
CSP_ListViewDisplayInfo& SharedSpecialPages() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0); }

// ------------------------------------------------------ CListView_SP_Summary

CListView_SP_Summary::CListView_SP_Summary(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                                           int textId)
    : CListView(info, dataMgr, dialog, std::move(name), textId) {}

std::unique_ptr<CCtrlBase> CListView_SP_Summary::Make(const CCtrlArgs& args) {
  // The text id is fixed at 3; args.textId is not used.
  return std::make_unique<CListView_SP_Summary>(args.info, args.dataMgr, args.dialog, args.name, 3);
}

void CListView_SP_Summary::BuildColumns() {
  HWND list = GetHwnd();
  // A first column with a width means the columns are already there, so Refresh can call this each
  // time without adding them twice.
  if (!list || SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) > 0) return;
  // Columns show only in report view, so the style is set before they are inserted.
  SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | LVS_REPORT);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, kListGridAndFullRow, kListGridAndFullRow);
  for (int column = 0; column < 3; ++column) {
    std::u16string title;
    GetDataMgr()->GetModelResourceString(kFirstColumnTitle + column, title);
    LVCOLUMNW record{};
    record.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    record.fmt = LVCFMT_LEFT;
    // The width is given for 96 dots an inch; the column grows with the
    // screen's text.
    record.cx = MulDiv(kColumnWidth, ScreenDpiOf(list), 96);
    record.pszText = title.data();
    record.iSubItem = column;
    SendWithRecord(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), &record);
  }
  // The last column is sized to its header, which for a last column also takes up the rest of the
  // list's width.
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
}

// Inserts the rows in element order from an empty list. Reading the selection, showing it and the
// tips all find an element by its row number, so this order must hold.
void CListView_SP_Summary::Rebuild() {
  HWND list = GetHwnd();
  CDataMgr& data = *GetDataMgr();
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const auto& element : SharedSpecialPages().Elements()) {
    const std::u16string position = element->GetPositionText(data);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<LPWSTR>(position.c_str());
    // The insert carries only the first column's text; the row must exist before SetCell can fill
    // the other two.
    SendWithRecord(list, LVM_INSERTITEMW, 0, &item);
    SetCell(list, row, 1, element->GetKindText(data));
    SetCell(list, row, 2, element->GetDescriptionText(data));
    SetRowSelected(list, row, element->IsSelected());
    ++row;
  }
}

// Copies the selection from the rows to the elements. It is right only while rows and elements
// still correspond, so Refresh rebuilds a changed list instead of calling this.
void CListView_SP_Summary::ReadSelectionFromList() {
  int row = 0;
  for (const auto& element : SharedSpecialPages().Elements()) {
    const bool selected = SendMessageW(GetHwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(row++), LVIS_SELECTED) != 0;
    element->SetSelectState(selected ? kSPSelected : 0);
  }
}

// The opposite direction to ReadSelectionFromList: the elements decide and the rows follow.
void CListView_SP_Summary::ShowSelection() {
  int row = 0;
  for (const auto& element : SharedSpecialPages().Elements()) SetRowSelected(GetHwnd(), row++, element->IsSelected());
}

// Takes an empty list out of the tab order and puts it back once it has rows.
void CListView_SP_Summary::UpdateTabStop() {
  HWND list = GetHwnd();
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 0) {
    SetWindowLongPtrW(list, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    return;
  }
  // With no row selected, the first one gets the focus without being selected, so the arrow keys
  // have a place to start from. The mask 0xF also clears that row's selected, cut and drop marks.
  if (SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0) {
    LVITEMW item{};
    item.stateMask = 0xF;
    item.state = LVIS_FOCUSED;
    SendWithRecord(list, LVM_SETITEMSTATE, 0, &item);
  }
  SetWindowLongPtrW(list, GWL_STYLE, style | WS_TABSTOP);
}

// Exactly one branch settles the rows. A disabled list is emptied; a changed one is rebuilt, which
// outranks a pending key because the old rows may no longer match the elements; after a selection
// key the rows are read; otherwise the elements' selection is shown. The key flag is dropped in
// each case.
LRESULT CListView_SP_Summary::Refresh(CMsgInfo* message) {
  if (!GetHwnd()) return 0;
  BuildColumns();
  CListView::Refresh(message);
  CSP_ListViewDisplayInfo& model = SharedSpecialPages();
  if (GetDspState() == kDspStateDisabled) {
    SendMessageW(GetHwnd(), LVM_DELETEALLITEMS, 0, 0);
  } else if (model.IsChanged()) {
    Rebuild();
    model.SetChanged(false);
  } else if (m_keyboardSelection) {
    ReadSelectionFromList();
  } else {
    ShowSelection();
  }
  m_keyboardSelection = false;
  // Sized to its texts only when there are some; an empty list keeps the width it has.
  if (model.HasElements()) SendMessageW(GetHwnd(), LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE);
  UpdateTabStop();
  return 0;
}

// The rows are read first, then LinkCoverSelection may adjust the elements, and the posted refresh
// shows the result in the rows.
LRESULT CListView_SP_Summary::OnListClick(CMsgInfo* message) {
  ReadSelectionFromList();
  SharedSpecialPages().LinkCoverSelection();
  message->PostRefreshOnce();
  return 1;
}

// The key notification arrives before the control has moved its selection, so reading it here
// would give the old one. The flag puts the reading off to the posted refresh.
LRESULT CListView_SP_Summary::OnListKeyDown(CMsgInfo* message) {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(message->GetLParam());
  if (!SharedSpecialPages().HasElements() || !key || key->hdr.code != LVN_KEYDOWN) return 1;
  for (const WORD selectionKey : kSelectionKeys)
    if (key->wVKey == selectionKey) {
      m_keyboardSelection = true;
      message->PostRefreshOnce();
    }
  return 1;
}

// Opens the dialog that fits the selected kind; without one only the refresh is posted. The last
// change is set to edited after any OK, whereas the Edit button also asks for a changed list.
LRESULT CListView_SP_Summary::OnListDoubleClick(CMsgInfo* message) {
  if (const char* name = SpecialPageEditDialog())
    RunSpecialPageDialog(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), {name, kSPEditSelection, kSPEdited, false});
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

LRESULT CListView_SP_Summary::OnGetToolTipText(CMsgInfo* message) {
  LVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(GetHwnd(), &hit.pt);
  hit.flags = LVHT_ONITEM;
  // Gives the row under the pointer, or -1 outside the rows; the check below also turns away a row
  // beyond the end of the list.
  const auto row = SendMessageW(GetHwnd(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  const SPElementList& elements = SharedSpecialPages().Elements();
  if (row < 0 || static_cast<size_t>(row) >= elements.size() || !message || !message->GetLParam()) return 1;
  CDataMgr& data = *GetDataMgr();
  const CSPElement& element = **std::next(elements.begin(), row);
  GetDataMgr()->GetModelResourceString(kFirstColumnTitle, m_tipText);
  m_tipText += u" " + element.GetPositionText(data) + u";  " + element.GetKindText(data) + u";  " +
               element.GetDescriptionText(data);
  // The record keeps only a pointer, which is read after this method returns, so the text lives in
  // a member and not in a local.
  reinterpret_cast<NMTTDISPINFOW*>(message->GetLParam())->lpszText = m_tipText.data();
  return 0;
}

// ---------------------------------------------------------------- CButton_SP

CButton_SP::CButton_SP(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName,
                       Action action)
    : CButton(info, dataMgr, dialog, std::move(name), std::move(pageName)), m_action(action) {}

// The direction comes from the control's name: one containing "Increase" moves up, any other moves
// down.
std::unique_ptr<CCtrlBase> CButton_SP::MakeMove(const CCtrlArgs& args) {
  const bool up = args.name.find("Increase") != std::string::npos;
  return up ? MakeFor<Action::kMoveUp>(args) : MakeFor<Action::kMoveDown>(args);
}

// Asks the shared list anew on each call, so the answer holds for the moment of asking, both when
// the button is drawn and when a move is carried out.
bool CButton_SP::CanAct() const {
  CSP_ListViewDisplayInfo& model = SharedSpecialPages();
  CDataMgr& data = *GetDataMgr();
  switch (m_action) {
    case Action::kEdit: return model.HasUniformSelection();
    case Action::kDelete: return model.HasSelection();
    case Action::kDeleteAll: return model.HasElements();
    case Action::kMoveUp: return model.CanMoveUp(data);
    case Action::kMoveDown: return model.CanMoveDown(data);
    case Action::kUndo: return model.CanUndo(data);
  }
  return false;
}

// Combines the button's own state with what the list permits. A move button is redrawn only if
// ChoosePicture found its entry, and shows the coloured arrow only when it can act and its own
// state is neither disabled nor hidden.
void CButton_SP::RefreshState() {
  const DWORD own = GetState(nullptr);
  SetState(CanAct() ? own : kDspStateDisabled, nullptr);
  if (IsMove() && ChoosePicture(CanAct() && own != kDspStateDisabled && own != kDspStateHidden))
    InvalidateRect(GetHwnd(), nullptr, TRUE);
  if (m_action != Action::kUndo || own != kDspStateNormal || !CanAct()) return;
  // Delete and Delete all have just gone grey: the focus goes to Undo.
  const CSP_ListViewDisplayInfo& model = SharedSpecialPages();
  // Deleting some of the elements leaves the focus alone; it moves when the delete emptied the
  // list or Delete all was used.
  if ((model.GetLastChange() == kSPSelectedDeleted && !model.HasElements()) || model.GetLastChange() == kSPAllDeleted)
    SetFocus(GetHwnd());
}

// The entry must hold exactly two words, the module and the bitmap number; otherwise the picture
// chosen before stays and the caller does not redraw.
bool CButton_SP::ChoosePicture(bool enabled) {
  std::vector<std::string> words;
  if (GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*Bitmap:", words) != S_OK || words.size() != 2) return false;
  m_pictureModule = Utf8ToWide(words[0]);
  const UINT grey = m_action == Action::kMoveUp ? kMoveUpDisabled : kMoveDownDisabled;
  m_picture = enabled ? static_cast<UINT>(std::strtoul(words[1].c_str(), nullptr, 10)) : grey;
  return true;
}

// Draws the picture with its ground see-through, using a mask and an inverted mask. It returns
// without drawing if no picture is chosen or a bitmap cannot be loaded or made.
void CButton_SP::DrawPicture() const {
  HMODULE module = m_picture ? GetDataMgr()->FindResource(m_pictureModule, m_picture, RT_BITMAP) : nullptr;
  CMemoryBitmap image, mask, opaque;
  if (!module || !image.Adopt(nullptr, static_cast<HBITMAP>(
                                           LoadImageW(module, MAKEINTRESOURCEW(m_picture), IMAGE_BITMAP, 0, 0, 0))))
    return;
  const int width = image.GetWidth(), height = image.GetHeight();
  // The mask is white where the picture shows the ground; the picture
  // turns black there, so that the two together leave the face as it is.
  if (!mask.Create(image.GetDC(), width, height, true) || !opaque.Create(image.GetDC(), width, height, true)) return;
  // Copying to a monochrome bitmap turns the pixels in the source's background colour white and
  // the others black, so the ground colour is set just for this copy.
  const COLORREF ground = SetBkColor(image.GetDC(), kPictureGround);
  BitBlt(mask.GetDC(), 0, 0, width, height, image.GetDC(), 0, 0, SRCCOPY);
  // Restored before the inverted mask is copied back, since a monochrome source's white takes the
  // target's background colour and would otherwise arrive as the ground colour.
  SetBkColor(image.GetDC(), ground);
  BitBlt(opaque.GetDC(), 0, 0, width, height, mask.GetDC(), 0, 0, NOTSRCCOPY);
  BitBlt(image.GetDC(), 0, 0, width, height, opaque.GetDC(), 0, 0, SRCAND);
  RECT face{};
  GetClientRect(GetHwnd(), &face);
  // Centres the picture: on a face 40 wide, a picture of 16 starts at 12. A picture larger than
  // the face gets a negative start and is cut on both sides.
  const int x = (face.right - width) / 2, y = (face.bottom - height) / 2;
  HDC dc = GetDC(GetHwnd());
  if (!dc) return;
  // The two steps must keep this order. For a ground pixel, face AND white, then OR black, leaves
  // the face; for a picture pixel, face AND black, then OR the colour, gives the colour.
  BitBlt(dc, x, y, width, height, mask.GetDC(), 0, 0, SRCAND);
  BitBlt(dc, x, y, width, height, image.GetDC(), 0, 0, SRCPAINT);
  ReleaseDC(GetHwnd(), dc);
}

// A move button is hooked after the base refresh; without the hook WindowProc would not see the
// paint message that draws the arrow.
LRESULT CButton_SP::Refresh(CMsgInfo* message) {
  const LRESULT result = CButton::Refresh(message);
  if (IsMove()) SubclassButton();
  return result;
}

// A move button shows an arrow, so its caption is emptied and no text lies beneath the picture.
void CButton_SP::UpdateTitle() {
  if (IsMove())
    SetWindowTextW(GetHwnd(), u"");
  else
    CButton::UpdateTitle();
}

LRESULT CButton_SP::WindowProc(CMsgInfo* message) {
  if (!IsMove()) return CButton::WindowProc(message);
  // The button paints itself first and the arrow goes on top; in the other order the face would
  // cover it.
  const LRESULT result = CallSavedProc(message);
  if (message->GetMessage() == WM_PAINT) DrawPicture();
  return result;
}

// Returns true only when the shared list was altered, which is OnCommand's sign to store it. The
// kind of change is noted on success alone, so a refused or failed action leaves the previous
// note, which RefreshState uses to place the focus.
bool CButton_SP::Act() {
  CSP_ListViewDisplayInfo& model = SharedSpecialPages();
  CDataMgr& data = *GetDataMgr();
  const UINT* question = m_action == Action::kDelete ? kDeleteQuestion : kDeleteAllQuestion;
  switch (m_action) {
    case Action::kDelete:
    case Action::kDeleteAll: {
      CCstMessage_94 ask(&data, StringModule(data), GetDlgHwnd());
      // Any answer but yes leaves the list untouched.
      if (ask.ShowWithValues(question[0], question[1]) != IDYES) return false;
      const bool deleted =
          m_action == Action::kDelete ? model.DeleteSelectedAndSync(data) : model.DeleteAllAndSync(data);
      if (deleted) model.SetLastChange(m_action == Action::kDelete ? kSPSelectedDeleted : kSPAllDeleted);
      return deleted;
    }
    case Action::kMoveUp:
    case Action::kMoveDown:
      // Checked again at the click, against the list as it now is and not as it was when the
      // button was last drawn.
      if (!CanAct()) return false;
      (m_action == Action::kMoveUp ? model.MoveSelectedUp() : model.MoveSelectedDown());
      model.SetLastChange(kSPMoved);
      return true;
    case Action::kUndo:
      if (!model.Undo(data)) return false;
      model.SetLastChange(kSPUndone);
      return true;
    // OnCommand sends an edit to RunEdit, so it does not come through here.
    case Action::kEdit: return false;
  }
  return false;
}

// Notes an edit only if the dialog ended with OK and the list is marked as changed. The focus
// returns to the button even when no dialog fits the selection.
void CButton_SP::RunEdit() {
  if (const char* name = SpecialPageEditDialog())
    RunSpecialPageDialog(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), {name, kSPEditSelection, kSPEdited, true});
  SetFocus(GetHwnd());
}

// An action that altered the list is stored before the refresh is posted, so controls that read
// the settings then see the new list. An edit is not stored here.
LRESULT CButton_SP::OnCommand(CMsgInfo* message) {
  if (!message || !message->IsButtonClick()) return 0;
  if (m_action == Action::kEdit) {
    RunEdit();
    message->PostRefreshOnce();
    return 1;
  }
  if (Act()) SharedSpecialPages().Store(*GetDataMgr());
  message->PostRefreshOnce();
  // Keeps the focus on the delete button for now; the posted refresh may grey it and hand the
  // focus to Undo.
  if (m_action == Action::kDelete || m_action == Action::kDeleteAll) SetFocus(GetHwnd());
  return 1;
}

// ------------------------------------------------------- CButton_SP_AddDialog

LRESULT OpenSpecialPageDialog(CSystemUIInfo* info, CDataMgr* dataMgr, HWND owner, const std::string& name) {
  // An empty name, like a dialog that cannot be made, gives 0, which differs from IDOK and so
  // counts as a cancel for the caller.
  if (name.empty()) return 0;
  const std::unique_ptr<CDspDlg> dialog = CDspCreator().CreateOwnedDialog(info, dataMgr, name, owner);
  if (dialog == nullptr) return 0;
  return static_cast<LRESULT>(CUICmd_OpenDlg(dialog.get(), dataMgr).Execute());
}

// Sets the mode before the dialog opens, so its controls can read it, and clears it afterwards
// whatever the result.
LRESULT RunSpecialPageDialog(CSystemUIInfo* info, CDataMgr* dataMgr, HWND owner, const SPAddDialog& dialog) {
  CSP_ListViewDisplayInfo& model = SharedSpecialPages();
  // Kept because work inside the dialog may set another last change; anything but OK puts this one
  // back.
  const int remembered = model.GetLastChange();
  model.SetDialogMode(dialog.mode);
  const LRESULT result = OpenSpecialPageDialog(info, dataMgr, owner, dialog.name);
  if (result != IDOK)
    model.SetLastChange(remembered);
  else if (!dialog.onlyWhenChanged || model.IsChanged())
    model.SetLastChange(dialog.change);
  model.SetDialogMode(kSPNoDialog);
  return result;
}

// Both covers share one dialog. A selection of any other kind gives null, which the callers take
// as nothing to open.
const char* SpecialPageEditDialog() {
  switch (SharedSpecialPages().GetSelectedKind()) {
    case kSPFrontCover:
    case kSPBackCover: return kSPAddCoversDialog.name;
    case kSPInsert: return kSPAddInsertsDialog.name;
    case kSPException: return kSPAddExceptionsDialog.name;
  }
  return nullptr;
}

// Only the dialog this button was made for is opened; another name gives 0.
LRESULT CButton_SP_AddDialog::RunUICommand(const std::string& dialog) {
  if (dialog != m_added.name) return 0;
  return RunSpecialPageDialog(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), m_added);
}

LRESULT CButton_SP_OpenDialog::RunUICommand(const std::string& dialog) {
  const LRESULT result = CButton::RunUICommand(dialog);
  // A cancelled dialog's settings are back by now, its list's edits not.
  CSP_ListViewDisplayInfo& model = SharedSpecialPages();
  // The shared list is read back from the settings after OK as well as after a cancel, and marking
  // it as changed makes the next refresh rebuild the rows.
  model.LoadFromSettings(*GetDataMgr());
  model.SetChanged(true);
  return result;
}

}  // namespace Qvpf
