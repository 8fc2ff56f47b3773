// Property sheets: a dialog frame with a tab control and the OK, Cancel,
// Apply and Help buttons; pages are dialogs made from their templates when
// first shown and take part through PSN_ notifications.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <win/actctxapi.h>
#include <win/commctrl.h>
#include <win/prsht.h>
#include <win/resourceapi.h>
#include <win/wingdiapi.h>

#include "base/fail.h"
#include "base/string_out.h"
#include "ui/dialog_manager.h"
#include "ui/message_queue.h"

// Runs a modal dialog of tabbed pages and owns the page records given to it.
// CreatePropertySheetPageW copies a caller's record into a PSP_OPAQUE and registers it in
// LivePages; PropertySheetW builds a Sheet that gathers such pages, lays out a frame and runs it.
// SheetProc hands the frame's messages to Sheet::Answer, which makes pages on demand and switches
// between them. A page has no window until CreatePage has succeeded for it, and Show must follow
// that call.
struct PSP_OPAQUE {
  std::vector<BYTE> bytes;  // the caller's PROPSHEETPAGEW, dwSize bytes

  PROPSHEETPAGEW* page() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

namespace qvplat::ui {
namespace {

// The context a page record names for its windows; null for none.
HANDLE OwnContextOf(const PROPSHEETPAGEW& page) {
  // hActCtx lies past the end of the shorter record versions, so the flag alone is not enough:
  // dwSize must show that the record goes beyond them.
  const bool own = (page.dwFlags & PSP_USEFUSIONCONTEXT) && page.dwSize > PROPSHEETPAGEW_V2_SIZE;
  return own && page.hActCtx != INVALID_HANDLE_VALUE ? page.hActCtx : nullptr;
}

// Guards LivePages. The lock is not recursive, so page callbacks run outside it; one that creates
// or destroys a page would otherwise deadlock.
std::mutex& PagesLock() {
  static std::mutex lock;
  return lock;
}

// Holds the handles still alive, so a stale pointer can be turned away without reading through it.
// The set is never freed and therefore outlives static destructors.
std::set<HPROPSHEETPAGE>& LivePages() {
  static auto* pages = new std::set<HPROPSHEETPAGE>;
  return *pages;
}

// Ignores the callback's answer, which suits PSPCB_ADDREF and PSPCB_RELEASE. CreatePage calls the
// callback itself, because there a zero answer refuses the page.
void CallPage(PSP_OPAQUE& page, UINT message) {
  PROPSHEETPAGEW* psp = page.page();
  if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback) psp->pfnCallback(nullptr, message, psp);
}

// Null gives an empty string, a real pointer is read as text, and a resource id is looked up in
// the string table. Loaded text is cut to 255 characters plus the terminator.
std::u16string TextOrResource(HINSTANCE instance, LPCWSTR text) {
  if (!text) return u"";
  if (!IS_INTRESOURCE(text)) return std::u16string(WideArg(text));
  WCHAR buffer[256] = {};
  LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buffer, 256);
  return buffer;
}

constexpr short kMargin = 4;
constexpr short kTabHeader = 14;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

struct SheetPage {
  HPROPSHEETPAGE handle = nullptr;
  DialogTemplate dialog_template;
  std::u16string title;
  HWND window = nullptr;
};

class Sheet {
 public:
  explicit Sheet(const PROPSHEETHEADERW& header) : header_(header) {}
  // The sheet owns its pages, as Windows' does: they go with it.
  ~Sheet() {
    for (SheetPage& page : pages_) DestroyPropertySheetPage(page.handle);
  }
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  bool AddPages();
  INT_PTR Run();
  INT_PTR Answer(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  DialogTemplate FrameTemplate() const;
  LRESULT Notify(HWND page, UINT code, LPARAM lparam);
  bool CreatePage(int index);
  bool Leave();
  void Show(int index);
  bool SwitchTo(int index);
  bool Apply(bool closing);
  void Cancel();
  int IndexOf(HWND page) const;
  void UpdateApplyButton();
  void MakeRoomForTabRows();

  PROPSHEETHEADERW header_;
  // The index in this vector is also the tab index, so the order must not change once the tabs are
  // inserted.
  std::vector<SheetPage> pages_;
  HWND sheet_ = nullptr;
  HWND tab_ = nullptr;
  // Is -1 until the first Show.
  int current_ = -1;
  // Set by a successful Apply and not cleared again, so Cancel after Apply still makes Run answer
  // a positive value.
  bool applied_ = false;
  INT_PTR restart_ = 0;
  // Page windows that reported changes. Being a set, it needs just one PSM_UNCHANGED after a
  // repeated PSM_CHANGED.
  std::set<HWND> changed_;
};

// The Sheet pointer arrives with WM_INITDIALOG and is kept in DWLP_USER. Earlier messages find
// null there and answer FALSE.
INT_PTR CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(sheet, DWLP_USER, lparam);
  auto* self = reinterpret_cast<Sheet*>(GetWindowLongPtrW(sheet, DWLP_USER));
  return self ? self->Answer(sheet, message, wparam, lparam) : FALSE;
}

// Fills pages_ from an array of records or of handles, as PSH_PROPSHEETPAGE says. A bad page or an
// empty sheet answers false, and the destructor then destroys the pages already taken.
bool Sheet::AddPages() {
  const bool structures = header_.dwFlags & PSH_PROPSHEETPAGE;
  const BYTE* next = reinterpret_cast<const BYTE*>(header_.ppsp);
  for (UINT i = 0; i < header_.nPages; ++i) {
    HPROPSHEETPAGE handle = nullptr;
    if (structures) {
      const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(next);
      handle = CreatePropertySheetPageW(psp);
      // Records may be of different versions, so the step is the record's own dwSize and not
      // sizeof.
      if (handle) next += psp->dwSize;
    } else {
      handle = header_.phpage ? header_.phpage[i] : nullptr;
      std::lock_guard guard(PagesLock());
      if (!LivePages().count(handle)) handle = nullptr;
    }
    if (!handle) return false;
    // The page is stored before its template is parsed, so that the sheet still destroys it when
    // parsing fails.
    pages_.push_back(SheetPage{handle, {}, {}, nullptr});
    SheetPage& page = pages_.back();
    PROPSHEETPAGEW* psp = handle->page();
    std::optional<DialogTemplate> parsed;
    if (psp->dwFlags & PSP_DLGINDIRECT)
      parsed = ParseDialogTemplate(std::span<const BYTE>(reinterpret_cast<const BYTE*>(psp->pResource), 0x10000));
    else
      parsed = LoadDialogTemplate(psp->hInstance, psp->pszTemplate);
    if (!parsed) return false;
    page.dialog_template = *parsed;
    page.title = (psp->dwFlags & PSP_USETITLE) ? TextOrResource(psp->hInstance, psp->pszTitle) : parsed->title;
  }
  return !pages_.empty();
}

// Works out the frame in dialog units from the largest width and height among the pages. For 200
// by 100 the tab control is 208 by 122 and the frame 216 by 148, with the buttons at y = 130.
DialogTemplate Sheet::FrameTemplate() const {
  short width = 0;
  short height = 0;
  for (const SheetPage& page : pages_) {
    width = std::max(width, page.dialog_template.cx);
    height = std::max(height, page.dialog_template.cy);
  }
  DialogTemplate t;
  t.extended = true;
  t.style = DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.ex_style = WS_EX_CONTROLPARENT;
  t.has_font = true;
  t.point_size = 8;
  t.weight = FW_NORMAL;
  t.face = u"MS Shell Dlg";
  const short tab_width = static_cast<short>(width + 2 * kMargin);
  const short tab_height = static_cast<short>(height + kTabHeader + 2 * kMargin);
  t.cx = static_cast<short>(tab_width + 2 * kMargin);
  t.cy = static_cast<short>(tab_height + 3 * kMargin + kButtonHeight);
  const std::u16string caption = TextOrResource(header_.hInstance, header_.pszCaption);
  t.title = (header_.dwFlags & PSH_PROPTITLE) ? u"Properties for " + caption : caption;

  DialogItemTemplate tab;
  tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TCS_MULTILINE;
  tab.x = kMargin;
  tab.y = kMargin;
  tab.cx = tab_width;
  tab.cy = tab_height;
  tab.id = ID_SHEET_TAB;
  tab.class_name = WC_TABCONTROLW;
  t.items.push_back(tab);

  struct Button {
    int id;
    const char16_t* text;
    bool shown;
  };
  const Button buttons[] = {{IDOK, u"OK", true},
                            {IDCANCEL, u"Cancel", true},
                            {ID_APPLY_NOW, u"&Apply", !(header_.dwFlags & PSH_NOAPPLYNOW)},
                            {IDHELP, u"Help", (header_.dwFlags & PSH_HASHELP) != 0}};
  short right = static_cast<short>(t.cx - kMargin);
  std::vector<DialogItemTemplate> row;
  for (const Button& b : buttons) {
    if (!b.shown) continue;
    DialogItemTemplate item;
    // Apply starts disabled, since no page has reported a change yet.
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
                 (b.id == ID_APPLY_NOW ? WS_DISABLED : 0);
    item.cx = kButtonWidth;
    item.cy = kButtonHeight;
    item.y = static_cast<short>(t.cy - kMargin - kButtonHeight);
    item.id = static_cast<DWORD>(b.id);
    item.class_name = u"Button";
    item.title.text = b.text;
    row.push_back(item);
  }
  // Places the buttons from the right edge leftwards while keeping their order. In a frame 216
  // wide with three buttons, right starts at 212, so Apply gets x = 162, Cancel 108 and OK 54.
  for (auto it = row.rbegin(); it != row.rend(); ++it) {
    right = static_cast<short>(right - kButtonWidth);
    it->x = right;
    right = static_cast<short>(right - kMargin);
  }
  t.items.insert(t.items.end(), row.begin(), row.end());
  return t;
}

// The notification can live on the stack because SendMessageW returns only after the page has
// handled it. The result is the page's answer, which Leave, Apply and Cancel act on.
LRESULT Sheet::Notify(HWND page, UINT code, LPARAM lparam) {
  PSHNOTIFY notify{{sheet_, 0, code}, lparam};
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// Makes the page's window once; later calls answer true at once. After a failure window stays
// null, so the next call tries again, callback included.
bool Sheet::CreatePage(int index) {
  SheetPage& page = pages_[index];
  if (page.window) return true;
  PROPSHEETPAGEW* psp = page.handle->page();
  if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback && !psp->pfnCallback(nullptr, PSPCB_CREATE, psp))
    return false;
  DialogTemplate t = page.dialog_template;
  // The page becomes a child of the sheet even if its template describes a popup with a caption.
  // WS_VISIBLE is removed so that the page stays hidden until Show.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | WS_THICKFRAME)) | WS_CHILD | DS_CONTROL;
  // A page of its own context gets its windows made under it.
  ULONG_PTR cookie = 0;
  const HANDLE context = OwnContextOf(*psp);
  const bool own_context = context && ActivateActCtx(context, &cookie);
  page.window = CreateDialogFromTemplate(psp->hInstance, t, sheet_, psp->pfnDlgProc, reinterpret_cast<LPARAM>(psp));
  // Comes before the failure check, so a failed creation does not leave the page's context active
  // on the thread.
  if (own_context) DeactivateActCtx(0, cookie);
  if (!page.window) return false;
  RECT area{};
  // The tab control's screen rectangle is mapped to sheet coordinates and then, with FALSE,
  // reduced to its display area. Only the corner is used; the page keeps its template size.
  GetWindowRect(tab_, &area);
  MapWindowPoints(nullptr, sheet_, reinterpret_cast<POINT*>(&area), 2);
  SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  SetWindowPos(page.window, HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE);
  return true;
}

// PSN_KILLACTIVE to the page shown: a TRUE answer keeps it.
bool Sheet::Leave() {
  if (current_ < 0 || !pages_[current_].window) return true;
  return Notify(pages_[current_].window, PSN_KILLACTIVE, 0) == FALSE;
}

// current_ changes before PSN_SETACTIVE goes out, so a page that asks for the current page while
// handling it gets itself. TCM_SETCURSEL raises no TCN_ notifications, so this does not come back
// through Answer.
void Sheet::Show(int index) {
  if (current_ >= 0 && current_ != index && pages_[current_].window) ShowWindow(pages_[current_].window, SW_HIDE);
  current_ = index;
  SendMessageW(tab_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowWindow(pages_[index].window, SW_SHOW);
  Notify(pages_[index].window, PSN_SETACTIVE, 0);
}

// Asks the shown page first and makes the new one next, so a refusal or a failed creation leaves
// the old page in view.
bool Sheet::SwitchTo(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
  if (index == current_) return true;
  if (!Leave()) return false;
  if (!CreatePage(index)) return false;
  Show(index);
  return true;
}

// PSN_APPLY to every page made so far; a page that answers INVALID is
// shown, one that answers INVALID_NOCHANGEPAGE keeps the current page.
bool Sheet::Apply(bool closing) {
  if (!Leave()) return false;
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
    if (!pages_[i].window) continue;
    const LRESULT answer = Notify(pages_[i].window, PSN_APPLY, closing ? TRUE : FALSE);
    if (answer == PSNRET_INVALID) {
      if (i != current_) Show(i);
      // Earlier pages may have applied already, but changed_ is kept, so the Apply button does not
      // go grey after a refusal.
      return false;
    }
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  applied_ = true;
  changed_.clear();
  UpdateApplyButton();
  return true;
}

// The current page can veto with a non-zero answer to PSN_QUERYCANCEL. Otherwise the pages made so
// far get PSN_RESET before the dialog ends, while their windows still exist.
void Sheet::Cancel() {
  if (current_ >= 0 && Notify(pages_[current_].window, PSN_QUERYCANCEL, 0)) return;
  for (SheetPage& page : pages_)
    if (page.window) Notify(page.window, PSN_RESET, FALSE);
  EndDialog(sheet_, IDCANCEL);
}

int Sheet::IndexOf(HWND page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].window == page) return static_cast<int>(i);
  return -1;
}

// With PSH_NOAPPLYNOW the frame has no such button, so a null from GetDlgItem is expected here.
void Sheet::UpdateApplyButton() {
  if (HWND apply = GetDlgItem(sheet_, ID_APPLY_NOW)) EnableWindow(apply, changed_.empty() ? FALSE : TRUE);
}

// The frame was laid out for one row of tabs; when the tabs wrap into more
// the tab control, and the sheet with it, grows until its display area
// holds the largest page again, and the buttons below move down.
void Sheet::MakeRoomForTabRows() {
  RECT page{};
  for (const SheetPage& p : pages_) {
    page.right = std::max<LONG>(page.right, p.dialog_template.cx);
    page.bottom = std::max<LONG>(page.bottom, p.dialog_template.cy);
  }
  MapDialogRect(sheet_, &page);
  // With TRUE the page area is enlarged to the window rectangle needed around it, tab rows
  // included. The tabs must therefore be inserted first.
  SendMessageW(tab_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&page));
  RECT tab{};
  GetWindowRect(tab_, &tab);
  // If 260 pixels are needed and the tab control has 240, grown is 20. A sheet that is already
  // tall enough is left alone, never shrunk.
  const LONG grown = (page.bottom - page.top) - (tab.bottom - tab.top);
  if (grown <= 0) return;
  auto grow = [&](HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top + grown,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  grow(sheet_);
  grow(tab_);
  // This runs during WM_INITDIALOG, before any page is made, so the children other than the tab
  // control are the buttons.
  for (HWND child = GetWindow(sheet_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == tab_) continue;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, sheet_, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(child, nullptr, rect.left, rect.top + grown, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

INT_PTR Sheet::Answer(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam) {
  // A dialog procedure's return value only says that the message was handled; the result for the
  // sender goes through DWLP_MSGRESULT.
  auto answer = [&](LRESULT result) {
    SetWindowLongPtrW(sheet, DWLP_MSGRESULT, result);
    return TRUE;
  };
  switch (message) {
    case WM_INITDIALOG: {
      sheet_ = sheet;
      tab_ = GetDlgItem(sheet, ID_SHEET_TAB);
      for (const SheetPage& page : pages_) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(page.title.c_str());
        SendMessageW(tab_, TCM_INSERTITEMW, pages_.size(), reinterpret_cast<LPARAM>(&item));
      }
      MakeRoomForTabRows();
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->hwndFrom != tab_) return FALSE;
      // TRUE stops the tab from changing. Leave has thus already run when TCN_SELCHANGE arrives,
      // which is why that branch calls CreatePage and Show directly instead of SwitchTo.
      if (header->code == TCN_SELCHANGING) return answer(Leave() ? FALSE : TRUE);
      if (header->code == TCN_SELCHANGE) {
        const int index = static_cast<int>(SendMessageW(tab_, TCM_GETCURSEL, 0, 0));
        if (CreatePage(index)) Show(index);
      }
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          if (Apply(true)) EndDialog(sheet, IDOK);
          return TRUE;
        case IDCANCEL: Cancel(); return TRUE;
        case ID_APPLY_NOW: Apply(false); return TRUE;
        case IDHELP:
          if (current_ >= 0) Notify(pages_[current_].window, PSN_HELP, 0);
          return TRUE;
      }
      return FALSE;
    case PSM_SETCURSEL: {
      // A page handle in lparam wins over the index in wparam; a handle that is not in this sheet
      // leaves the index in force.
      int index = static_cast<int>(wparam);
      if (lparam)
        for (size_t i = 0; i < pages_.size(); ++i)
          if (pages_[i].handle == reinterpret_cast<HPROPSHEETPAGE>(lparam)) index = static_cast<int>(i);
      return answer(SwitchTo(index) ? TRUE : FALSE);
    }
    case PSM_CHANGED:
      changed_.insert(reinterpret_cast<HWND>(wparam));
      UpdateApplyButton();
      return answer(0);
    case PSM_UNCHANGED:
      changed_.erase(reinterpret_cast<HWND>(wparam));
      UpdateApplyButton();
      return answer(0);
    case PSM_APPLY: return answer(Apply(false) ? TRUE : FALSE);
    case PSM_PRESSBUTTON: {
      // Indexed by wparam: 3 presses OK and 5 Cancel, while zero entries and values past 6 do
      // nothing. The press is posted, so the sender gets its answer before the command runs.
      const int ids[] = {0, 0, 0, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
      if (wparam < 7 && ids[wparam]) PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(ids[wparam], BN_CLICKED), 0);
      return answer(0);
    }
    case PSM_QUERYSIBLINGS:
      // Pages are asked in order until one gives a non-zero answer.
      for (const SheetPage& page : pages_)
        if (page.window)
          if (LRESULT r = SendMessageW(page.window, PSM_QUERYSIBLINGS, wparam, lparam)) return answer(r);
      return answer(0);
    // Taking the larger code keeps an earlier reboot request from being lowered to a restart.
    case PSM_RESTARTWINDOWS: restart_ = std::max<INT_PTR>(restart_, ID_PSRESTARTWINDOWS); return answer(0);
    case PSM_REBOOTSYSTEM: restart_ = ID_PSREBOOTSYSTEM; return answer(0);
    case PSM_CANCELTOCLOSE:
      SetDlgItemTextW(sheet, IDCANCEL, u"Close");
      EnableWindow(GetDlgItem(sheet, IDOK), FALSE);
      return answer(0);
    case PSM_SETTITLEW:
      SetWindowTextW(sheet, TextOrResource(header_.hInstance, reinterpret_cast<LPCWSTR>(lparam)).c_str());
      return answer(0);
    case PSM_GETTABCONTROL: return answer(reinterpret_cast<LRESULT>(tab_));
    case PSM_GETCURRENTPAGEHWND: return answer(current_ >= 0 ? reinterpret_cast<LRESULT>(pages_[current_].window) : 0);
    case PSM_HWNDTOINDEX: return answer(IndexOf(reinterpret_cast<HWND>(wparam)));
    case PSM_INDEXTOHWND: return answer(wparam < pages_.size() ? reinterpret_cast<LRESULT>(pages_[wparam].window) : 0);
  }
  return FALSE;
}

// Answers -1 when the frame, the first page or the modal loop fails, 0 when nothing was applied,
// and otherwise 1 or the requested restart code.
INT_PTR Sheet::Run() {
  HWND owner = header_.hwndParent ? GetAncestor(header_.hwndParent, GA_ROOT) : nullptr;
  if ((header_.dwFlags & PSH_USECALLBACK) && header_.pfnCallback) header_.pfnCallback(nullptr, PSCB_PRECREATE, 0);
  const DialogTemplate frame = FrameTemplate();
  HWND sheet = CreateDialogFromTemplate(header_.hInstance, frame, owner, SheetProc, reinterpret_cast<LPARAM>(this));
  if (!sheet) return -1;
  if ((header_.dwFlags & PSH_USECALLBACK) && header_.pfnCallback) header_.pfnCallback(sheet, PSCB_INITIALIZED, 0);
  int start = 0;
  if (header_.dwFlags & PSH_USEPSTARTPAGE) {
    // Without a matching title page 0 opens; among equal titles the last one wins.
    const std::u16string wanted = TextOrResource(header_.hInstance, header_.pStartPage);
    for (size_t i = 0; i < pages_.size(); ++i)
      if (pages_[i].title == wanted) start = static_cast<int>(i);
  } else if (header_.nStartPage < pages_.size()) {
    start = static_cast<int>(header_.nStartPage);
  }
  // CreatePage needs sheet_ and tab_, which WM_INITDIALOG set while the frame was being created.
  if (!CreatePage(start)) {
    DestroyWindow(sheet);
    return -1;
  }
  Show(start);
  const INT_PTR closed = RunModalDialog(sheet, owner);
  if (closed == -1) return -1;
  if (!applied_) return 0;
  return restart_ ? restart_ : 1;
}

}  // namespace
}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

// Copies the record only: the strings and templates it points to must stay valid until a sheet has
// read them. Fields beyond a shorter record read as zero.
HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE) return Fail(ERROR_INVALID_PARAMETER, HPROPSHEETPAGE{nullptr});
  auto handle = new PSP_OPAQUE;
  // The copy is at least a whole structure, whatever version the caller's is.
  handle->bytes.assign(std::max<size_t>(page->dwSize, sizeof(PROPSHEETPAGEW)), 0);
  std::memcpy(handle->bytes.data(), page, page->dwSize);
  {
    std::lock_guard guard(PagesLock());
    LivePages().insert(handle);
  }
  // The page holds its context for as long as it lives.
  if (HANDLE context = OwnContextOf(*handle->page())) AddRefActCtx(context);
  CallPage(*handle, PSPCB_ADDREF);
  return handle;
}

// Erasing under the lock comes first, so a second call with the same handle fails instead of
// deleting twice. The callback and the context release still read the record, so delete comes
// last.
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  {
    std::lock_guard guard(PagesLock());
    if (!LivePages().erase(page)) return FailWith(ERROR_INVALID_HANDLE);
  }
  CallPage(*page, PSPCB_RELEASE);
  if (HANDLE context = OwnContextOf(*page->page())) ReleaseActCtx(context);
  delete page;
  return TRUE;
}

INT_PTR PropertySheetW(const PROPSHEETHEADERW* header) {
  if (!header || (header->dwSize != PROPSHEETHEADERW_V1_SIZE && header->dwSize != PROPSHEETHEADERW_V2_SIZE))
    return Fail(ERROR_INVALID_PARAMETER, INT_PTR{-1});
  // Zeroed first, so the fields a V1 header lacks read as zero.
  PROPSHEETHEADERW copy{};
  std::memcpy(&copy, header, header->dwSize);
  Sheet sheet(copy);
  return sheet.AddPages() ? sheet.Run() : -1;
}
