// The custom paper forms dialog's list of stored forms, size text and
// preview.
#include "ui/controls/custom_form_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/model/forms/form.h"
#include "ui/controls/list_view_messages.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Shows the stored paper forms as rows, the chosen form's size as text, and the form being edited
// as a scaled outline. The list keeps the forms it last read and refills when a new reading
// differs. A change of selection runs the other way: it passes the picked form, or a reset, to the
// field helpers and then posts a refresh. The three controls do not call each other; they meet in
// the options of the data manager. The preview has to read its maxima in RefreshFromSetting before
// painting can draw an outline.
constexpr int kSharedFormIcon = 20503;
constexpr int kIconSize = 13;
constexpr UINT kNameColumnTitle = 20487;
constexpr UINT kSizeColumnTitle = 20488;
// Parts of ten of the list's width: the icon, the name and the size.
constexpr int kColumnTenths[] = {1, 5, 4};

// "Ticket (200.0 x 250.0 mm)" shows "200.0 x 250.0 mm": what stands inside
// the last parentheses.
std::u16string SizePart(const std::u16string& text) {
  // The search runs from the end, so parentheses within a form's own name do no harm. In the
  // example above the bracket is at 7 and the text has 25 characters, so 25 - 7 - 2 = 16
  // characters are taken, which drops the closing bracket. Text without a bracket, or with one as
  // its last character, comes back whole.
  const size_t open = text.rfind(u'(');
  if (open == std::u16string::npos || text.size() < open + 2) return text;
  return text.substr(open + 1, text.size() - open - 2);
}

// Bits outside the mask keep their value, which lets UpdateListFocus move the focus without
// touching the selection.
void SetItemState(HWND list, int row, UINT state, UINT mask) {
  LVITEMW item{};
  item.state = state;
  item.stateMask = mask;
  SendWithRecord(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), &item);
}

bool ReadMaximum(CDataMgr& dataMgr, const char* feature, double& maximum) {
  std::string text;
  if (!GetFirstAttribute(dataMgr, feature, "*MaxValue:", text)) return false;
  // Text that is no number gives 0, which HasMaxima treats the same as a missing maximum.
  maximum = std::strtod(text.c_str(), nullptr);
  return true;
}

}  // namespace

// -------------------------------------------------------- CListView_FormList

CListView_FormList::CListView_FormList(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                                       int textId)
    : CListView(info, dataMgr, dialog, std::move(name), textId), m_pForm(FormsOf(*dataMgr)) {}

CListView_FormList::~CListView_FormList() {
  if (m_hImageList != nullptr) ImageList_Destroy(m_hImageList);
}

std::unique_ptr<CCtrlBase> CListView_FormList::Make(const CCtrlArgs& args) {
  return std::make_unique<CListView_FormList>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
}

void CListView_FormList::RefreshFromSetting(CMsgInfo* message) {
  if (HWND list = GetHwnd()) {
    SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | LVS_REPORT);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, kListGridAndFullRow, kListGridAndFullRow);
    // The columns must exist before SizeColumns can set their widths.
    SetUpColumns();
    SizeColumns();
  }
  Refresh(message);
}

void CListView_FormList::SetUpColumns() {
  CDataMgr& dataMgr = *GetDataMgr();
  // The first title stays empty because that column holds the icon.
  std::u16string titles[3];
  dataMgr.LoadResourceString(StringModuleOf(dataMgr), kNameColumnTitle, titles[1]);
  dataMgr.LoadResourceString(StringModuleOf(dataMgr), kSizeColumnTitle, titles[2]);
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNW record{};
    record.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
    record.fmt = LVCFMT_LEFT;
    record.pszText = titles[column].data();
    record.iSubItem = column;
    SendWithRecord(GetHwnd(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), &record);
  }
}

void CListView_FormList::SizeColumns() {
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  // A client width of 300 gives columns of 30, 150 and 120.
  const int width = client.right - client.left;
  for (int column = 0; column < 3; ++column)
    SendMessageW(GetHwnd(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width * kColumnTenths[column] / 10);
}

bool CListView_FormList::IsFormListChanged(const std::vector<PaperFormInfo>& forms) const {
  // The sizes are compared first because std::equal reads as many elements of m_forms as forms
  // has; a shorter m_forms would be read past its end.
  return forms.size() != m_forms.size() || !std::equal(forms.begin(), forms.end(), m_forms.begin());
}

LRESULT CListView_FormList::Refresh(CMsgInfo* message) {
  CListView::Refresh(message);
  std::vector<PaperFormInfo> forms;
  // On failure the rows and m_forms stay as they were, so row numbers still match the stored
  // vector.
  if (m_pForm == nullptr || GetHwnd() == nullptr ||
      !m_pForm->GetForms(forms, CForm::kCommonForms | CForm::kLocalForms, false))
    return 0;
  // An unchanged list is not refilled, so the user's selection and scroll position survive
  // ordinary refreshes.
  if (IsFormListChanged(forms)) {
    m_forms = std::move(forms);
    Fill();
  }
  UpdateListFocus();
  return 1;
}

void CListView_FormList::Fill() {
  HWND list = GetHwnd();
  // While this is set, OnListSelectionChanged ignores the changes caused below. Otherwise
  // restoring the selection would count as a pick by the user and load the fields again. It must
  // be cleared on each way out of this method.
  m_filling = true;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  if (!m_forms.empty()) {
    if (m_hImageList != nullptr) ImageList_Destroy(m_hImageList);
    m_hImageList = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 1, 0);
    std::u16string modules;
    GetDataMgr()->GetDescriptionList("Layout", modules);
    if (HMODULE module = GetDataMgr()->FindResource(modules, kSharedFormIcon, RT_GROUP_ICON)) {
      if (auto icon = static_cast<HICON>(
              LoadImageW(module, MAKEINTRESOURCEW(kSharedFormIcon), IMAGE_ICON, kIconSize, kIconSize, 0))) {
        // The icon becomes image 0, the index shared forms ask for below. The image list keeps its
        // own copy, so the icon can be destroyed right after.
        ImageList_AddIcon(m_hImageList, icon);
        DestroyIcon(icon);
      }
    }
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_hImageList));
    // Rows go in by the order of m_forms; OnListSelectionChanged later uses the row number as an
    // index into that vector.
    for (size_t row = 0; row < m_forms.size(); ++row) {
      const PaperFormInfo& form = m_forms[row];
      std::u16string empty;
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = static_cast<int>(row);
      item.pszText = empty.data();
      // Local forms ask for an image the list does not hold: no icon.
      item.iImage = form.formType == kFormTypeCommon ? 0 : 1;
      SendWithRecord(list, LVM_INSERTITEMW, 0, &item);
      const std::u16string texts[] = {form.formName, SizePart(form.displayName)};
      for (int column = 1; column <= 2; ++column) {
        std::u16string text = texts[column - 1];
        LVITEMW cell{};
        cell.iSubItem = column;
        cell.pszText = text.data();
        SendWithRecord(list, LVM_SETITEMTEXTW, row, &cell);
      }
    }
    // The new rows can bring up a vertical scroll bar, which narrows the client area, so the
    // widths are worked out again.
    SizeColumns();
  }
  // Deleting the rows lost the selection, so it is found again through the stored option keyword.
  // With "None" or a keyword no longer in the list, no row is selected.
  const std::string selected = ReadOptionText(*GetDataMgr(), "CustomFormListView");
  const auto chosen = std::find_if(m_forms.begin(), m_forms.end(),
                                   [&](const PaperFormInfo& form) { return form.optionKeyword == selected; });
  if (selected != "None" && chosen != m_forms.end()) {
    SetFocus(list);
    SetItemState(list, static_cast<int>(chosen - m_forms.begin()), LVIS_FOCUSED | LVIS_SELECTED,
                 LVIS_FOCUSED | LVIS_SELECTED);
  }
  m_filling = false;
}

int CListView_FormList::SelectedRow() const {
  // Starting at -1 searches from the first row on; the result is -1 when no row is selected.
  return static_cast<int>(SendMessageW(GetHwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CListView_FormList::UpdateListFocus() {
  HWND list = GetHwnd();
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  const bool empty = m_forms.empty();
  // An empty list leaves the tab order, and comes back into it as soon as there are forms.
  SetWindowLongPtrW(list, GWL_STYLE, empty ? style & ~static_cast<LONG_PTR>(WS_TABSTOP) : style | WS_TABSTOP);
  // The first row gets the focus but not the selection, so the keyboard has a place to start from
  // and no form is picked on the user's behalf.
  if (!empty && SelectedRow() < 0) SetItemState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED);
}

LRESULT CListView_FormList::OnListSelectionChanged(CMsgInfo* message) {
  const auto* change = message != nullptr ? reinterpret_cast<const NMLISTVIEW*>(message->GetLParam()) : nullptr;
  // Only a change of the selection counts, and not one the list makes
  // itself while it is filled.
  if (m_filling || change == nullptr || ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) == 0) return 1;
  CDataMgr& dataMgr = *GetDataMgr();
  // This has to be read before the next line overwrites the option; it decides below whether
  // clearing the selection resets the fields.
  const bool hadForm = ReadOptionText(dataMgr, "CustomFormListView") != "None";
  dataMgr.SetCurrentOptionA("CustomFormListView", "None");
  // The row is asked from the list and not taken from the notification, because the notification
  // may be about the row that just lost its selection. Moving from one row to another reports
  // both.
  const int row = SelectedRow();
  SetFocus(GetHwnd());
  if (row >= 0 && row < static_cast<int>(m_forms.size())) {
    ShowFormInDialog(dataMgr, m_forms[static_cast<size_t>(row)]);
  } else if (hadForm) {
    // A new form starts only where a stored one was shown; a new form the
    // user is typing keeps its size.
    ResetFormFields(dataMgr);
  }
  message->PostRefreshOnce();
  return 1;
}

// -------------------------------------------------- CStaticText_FormSizeInfo

LRESULT CStaticText_FormSizeInfo::Refresh(CMsgInfo* /*message*/) {
  std::u16string text;
  // A failed read empties the text, so the size of an earlier form does not stay on screen.
  if (GetDataMgr()->GetCurrentOptionW("CustomFormSizeInfo", text) != S_OK) text.clear();
  SetWindowTextW(GetHwnd(), text.c_str());
  return 1;
}

// --------------------------------------------- CBitmapCtrl_CustomFormPreview

std::unique_ptr<CCtrlBase> CBitmapCtrl_CustomFormPreview::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_CustomFormPreview>(args.info, args.dataMgr, args.dialog, args.name);
}

// Changes one side a pixel at a time while the cross product |width * maxLength - height *
// maxWidth|, which is 0 at equal proportions, does not grow. For 200 x 200 against 300 x 400 it
// starts at 20000, and each step of narrowing takes off 400. Widening raises it to 20400 at once,
// so the loop ends, and as 20000 is not below the threshold of 300 no candidate is added.
void CBitmapCtrl_CustomFormPreview::FitPreviewRect(int direction, RECT rect, std::vector<RECT>& candidates) const {
  const LONGLONG maxWidth = static_cast<LONGLONG>(m_maxWidth / 10);
  const LONGLONG maxLength = static_cast<LONGLONG>(m_maxLength / 10);
  if (maxWidth <= 0 || maxLength <= 0) return;
  LONGLONG width = rect.right - rect.left;
  LONGLONG height = rect.bottom - rect.top;
  static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  const LONGLONG threshold = direction < 2 ? maxWidth : maxLength;
  LONGLONG previous = 0;
  for (;;) {
    const LONGLONG mismatch = std::llabs(width * maxLength - height * maxWidth);
    if (previous > 0 && previous < mismatch) break;
    previous = mismatch;
    width += kSteps[direction][0];
    height += kSteps[direction][1];
    // Reaching the largest form or shrinking to nothing gives no candidate; these bounds also make
    // sure the loop ends.
    if (width >= maxWidth || height >= maxLength || width <= 0 || height <= 0) return;
  }
  if (previous < threshold) candidates.push_back({0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
}

void CBitmapCtrl_CustomFormPreview::RefreshFromSetting(CMsgInfo* message) {
  CDataMgr& dataMgr = *GetDataMgr();
  if (HWND picture = GetHwnd()) {
    HDC dc = GetDC(picture);
    m_hBrush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetDlgHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(picture)));
    ReleaseDC(picture, dc);
  }
  // One missing maximum clears both, so HasMaxima fails, FitPreviewRect adds nothing and the
  // picture keeps its size.
  if (!ReadMaximum(dataMgr, "CustomFormWidth", m_maxWidth) || !ReadMaximum(dataMgr, "CustomFormLength", m_maxLength))
    m_maxWidth = m_maxLength = 0;
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  std::vector<RECT> candidates;
  for (int direction = 0; direction < 4; ++direction) FitPreviewRect(direction, client, candidates);
  // Candidates stand in the order of the directions, so a narrowed rectangle wins over a lowered
  // one. One that grew beyond the present client area is passed over.
  const auto fits = std::find_if(candidates.begin(), candidates.end(), [&](const RECT& candidate) {
    return candidate.right <= client.right && candidate.bottom <= client.bottom;
  });
  if (fits != candidates.end())
    SetWindowPos(GetHwnd(), nullptr, 0, 0, fits->right, fits->bottom, SWP_NOMOVE | SWP_NOZORDER);
  CBitmapCtrl::RefreshFromSetting(message);
}

LRESULT CBitmapCtrl_CustomFormPreview::Refresh(CMsgInfo* message) {
  CBitmapCtrl::Refresh(message);
  RECT place{};
  GetRectInParent(place);
  // The redraw goes through the dialog, limited to the picture's place, so the background behind
  // the picture is erased too; RDW_ALLCHILDREN brings in the picture itself.
  return RedrawWindow(GetDlgHwnd(), &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN) ? 1 : 0;
}

LRESULT CBitmapCtrl_CustomFormPreview::OnPaint() {
  PAINTSTRUCT paint{};
  // BeginPaint and EndPaint run even if no outline can be drawn: they validate the update region,
  // and without that Windows would go on sending WM_PAINT.
  HDC dc = BeginPaint(GetHwnd(), &paint);
  if (dc != nullptr) DrawFormPreview(dc);
  EndPaint(GetHwnd(), &paint);
  return 1;
}

void CBitmapCtrl_CustomFormPreview::DrawFormPreview(HDC dc) {
  RECT client{};
  GetClientRect(GetHwnd(), &client);
  // Filling comes before the checks, so an unreadable size leaves a blank picture and not the
  // previous outline.
  FillRect(dc, &client, m_hBrush != nullptr ? m_hBrush : GetSysColorBrush(COLOR_BTNFACE));
  int width = 0;
  int length = 0;
  // The maxima must be above 0 here, because the loop below multiplies them and would never get
  // past a form's size from 0.
  if (!HasMaxima() || GetDataMgr()->GetCurrentOptionInt("CustomFormWidth", width) != S_OK ||
      GetDataMgr()->GetCurrentOptionInt("CustomFormLength", length) != S_OK)
    return;
  // The reference grows in steps of a tenth until the form lies inside it,
  // so the outline never touches the far edge.
  double across = m_maxWidth;
  double down = m_maxLength;
  while (width >= across || length >= down) {
    across *= 1.1;
    down *= 1.1;
  }
  const double reference = std::max(across, down);
  // One scale serves both directions, so the form keeps its proportions. With maxima 2000 x 3000,
  // a form of 2000 x 2500 and a client area of 100 x 150, the reference grows once to 2200 x 3300,
  // the scale is 150 / 3300 and the outline is 90 x 113 pixels.
  const double scale = std::max(client.right, client.bottom) / reference;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Rectangle(dc, 0, 0, static_cast<int>(width * scale), static_cast<int>(length * scale));
  // The old pen goes back first, as a pen must not be deleted while it is selected into a device
  // context.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

}  // namespace Qvpf
