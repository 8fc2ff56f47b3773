// The "Edit" class: text entry with a selection, a length limit, one level
// of undo, read-only, number-only, case and password styles.
#include <algorithm>

#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Implements the window procedure of a text entry control. EditProc takes the messages; the text
// itself lives in the window, while selection, limit, undo text and flags live in an EditState
// kept with it. Typing, deleting and EM_REPLACESEL all end in ReplaceSelection, which is where the
// limit is applied, the undo text saved and the parent told. Undo and WM_SETTEXT change the text
// by their own routes. Positions count UTF-16 units, and whoever changes the text must also bring
// the selection back within it.
constexpr size_t kDefaultLimit = 30000;
constexpr size_t kLargestLimit = 0x7FFFFFFE;

class EditState : public ControlState {
 public:
  // May be greater than `end` when EM_SETSEL sets it so; code that needs a range takes the smaller
  // and the larger of the two.
  size_t start = 0;  // the selection; the caret is at `end`
  size_t end = 0;
  size_t limit = kDefaultLimit;
  bool modified = false;
  bool can_undo = false;
  std::u16string undo_text;
  WCHAR password = u'*';
  bool focused = false;
};

std::u16string& EditText(HWND edit) { return PeekWindow(edit)->text; }

void NotifyChanged(HWND edit) {
  NotifyParent(edit, EN_UPDATE);
  NotifyParent(edit, EN_CHANGE);
}

// Puts `insert` in place of the selection, cut to what the limit leaves
// room for; EN_MAXTEXT when it had to be cut.
void ReplaceSelection(HWND edit, std::u16string insert, bool undoable) {
  auto& state = EnsureState<EditState>(edit);
  std::u16string& text = EditText(edit);
  const size_t from = std::min(state.start, state.end);
  const size_t to = std::max(state.start, state.end);
  // What stays once the selection is gone decides the room: with a limit of 10, 9 characters and 2
  // of them selected, 7 stay and 3 fit. The comparison below keeps the subtraction from wrapping
  // when the text is already over the limit.
  const size_t kept = text.size() - (to - from);
  const size_t room = state.limit > kept ? state.limit - kept : 0;
  const bool cut = insert.size() > room;
  if (cut) insert.resize(room);
  // Nothing to insert and nothing to remove: the text, undo state and modified flag stay as they
  // are, and only a cut insert is reported. This is how Backspace at position 0 ends without a
  // change notice.
  if (insert.empty() && from == to) {
    if (cut) NotifyParent(edit, EN_MAXTEXT);
    return;
  }
  if (undoable) {
    state.undo_text = text;
    state.can_undo = true;
  }
  text = text.substr(0, from) + insert + text.substr(to);
  // Settled before the notices go out, so a parent that queries the edit from them finds the new
  // text and caret.
  state.start = state.end = from + insert.size();
  state.modified = true;
  NotifyChanged(edit);
  if (cut) NotifyParent(edit, EN_MAXTEXT);
}

bool Accepts(HWND edit, WCHAR c) {
  if ((StyleOf(edit) & ES_NUMBER) && (c < u'0' || c > u'9')) return false;
  return c >= 0x20 || c == u'\t';
}

void TypeChar(HWND edit, WCHAR c) {
  const DWORD style = StyleOf(edit);
  if (style & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  auto& state = EnsureState<EditState>(edit);
  // Backspace and Enter arrive as control characters, which Accepts refuses, so they are dealt
  // with before it. An Enter that the styles do not ask for falls through to that refusal and
  // beeps.
  if (c == VK_BACK) {
    if (state.start == state.end && state.start > 0) state.start = state.end - 1;
    ReplaceSelection(edit, u"", true);
    return;
  }
  if (c == VK_RETURN && (style & ES_MULTILINE) && (style & ES_WANTRETURN)) {
    ReplaceSelection(edit, u"\r\n", true);
    return;
  }
  if (!Accepts(edit, c)) {
    MessageBeep(0);
    return;
  }
  if (style & ES_UPPERCASE) c = static_cast<WCHAR>(std::towupper(c));
  if (style & ES_LOWERCASE) c = static_cast<WCHAR>(std::towlower(c));
  ReplaceSelection(edit, std::u16string(1, c), true);
}

void KeyDown(HWND edit, WPARAM key) {
  auto& state = EnsureState<EditState>(edit);
  const size_t size = EditText(edit).size();
  switch (key) {
    case VK_LEFT: state.start = state.end = state.end ? state.end - 1 : 0; break;
    case VK_RIGHT: state.start = state.end = std::min(state.end + 1, size); break;
    case VK_HOME: state.start = state.end = 0; break;
    case VK_END: state.start = state.end = size; break;
    case VK_DELETE:
      if (StyleOf(edit) & ES_READONLY) return;
      if (state.start == state.end && state.end < size) state.end = state.start + 1;
      ReplaceSelection(edit, u"", true);
      break;
  }
}

void SetSelection(HWND edit, LPARAM from, LPARAM to) {
  auto& state = EnsureState<EditState>(edit);
  const auto size = static_cast<LPARAM>(EditText(edit).size());
  // -1 as the start drops the selection and leaves the caret where it is. Otherwise, in a text of
  // 5 characters, (0, -1) selects 0 to 5 and (3, 99) selects 3 to 5.
  if (from == -1) {
    state.start = state.end;
    return;
  }
  if (to == -1 || to > size) to = size;
  from = std::clamp<LPARAM>(from, 0, size);
  to = std::clamp<LPARAM>(to, 0, size);
  state.start = static_cast<size_t>(from);
  state.end = static_cast<size_t>(to);
}

void Undo(HWND edit) {
  auto& state = EnsureState<EditState>(edit);
  if (!state.can_undo) return;
  // Swapping keeps the replaced text as the next undo text, so a second undo brings back what the
  // first took away; can_undo therefore stays set.
  std::swap(EditText(edit), state.undo_text);
  state.start = state.end = EditText(edit).size();
  state.modified = true;
  NotifyChanged(edit);
}

void PaintEdit(HWND edit) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(edit, &paint);
  auto& state = EnsureState<EditState>(edit);
  const DWORD style = StyleOf(edit);
  const bool enabled = IsWindowEnabled(edit);
  const bool read_only = (style & ES_READONLY) || !enabled;
  // Comes before the text colour is read, since the parent may set colours in the DC while
  // answering the WM_CTLCOLOR message.
  HBRUSH background = ControlColors(edit, dc, read_only ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT client{};
  GetClientRect(edit, &client);
  FillRect(dc, &client, background);
  std::u16string shown = EditText(edit);
  // Masked before drawing and measuring, so the highlight and caret line up with the characters
  // shown rather than the real ones.
  if (style & ES_PASSWORD) shown.assign(shown.size(), state.password);
  RECT text_rect{client.left + 2, client.top + 1, client.right - 2, client.bottom - 1};
  const UINT format = DT_NOPREFIX | DT_NOCLIP | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE) |
                      ((style & ES_CENTER)  ? DT_CENTER
                       : (style & ES_RIGHT) ? DT_RIGHT
                                            : DT_LEFT);
  DrawControlText(dc, edit, shown, text_rect, format, ink);
  const size_t from = std::min(state.start, state.end);
  const size_t to = std::max(state.start, state.end);
  const bool show_selection = state.focused || (style & ES_NOHIDESEL);
  if (show_selection && from < to && !(style & ES_MULTILINE)) {
    const LONG x0 = text_rect.left + MeasureControlText(edit, shown.substr(0, from)).cx;
    const LONG x1 = text_rect.left + MeasureControlText(edit, shown.substr(0, to)).cx;
    const RECT selected{x0, text_rect.top, x1, text_rect.top + LineHeight(edit)};
    FillSolid(dc, selected, GetSysColor(COLOR_HIGHLIGHT));
    DrawControlText(dc, edit, shown.substr(from, to - from), selected, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP,
                    GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (state.focused && !(style & ES_MULTILINE)) {
    const LONG x = text_rect.left + MeasureControlText(edit, shown.substr(0, state.end)).cx;
    FillSolid(dc, RECT{x, text_rect.top, x + 1, text_rect.top + LineHeight(edit)}, ink);
  }
  EndPaint(edit, &paint);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(edit, message, wparam, lparam)) return *font;
  auto& state = EnsureState<EditState>(edit);
  switch (message) {
    case WM_SETTEXT: {
      DefWindowProcW(edit, message, wparam, lparam);
      // Positions and undo text belong to the old text, so they are reset before the parent hears
      // of the change. A multiline edit sends no change notice for WM_SETTEXT.
      state.start = state.end = 0;
      state.modified = false;
      state.can_undo = false;
      state.undo_text.clear();
      if (!(StyleOf(edit) & ES_MULTILINE)) NotifyChanged(edit);
      return TRUE;
    }
    case WM_CHAR: TypeChar(edit, static_cast<WCHAR>(wparam)); return 0;
    case WM_KEYDOWN: KeyDown(edit, wparam); return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Lets Enter reach a multiline edit as a line break instead of pressing the dialog's default
      // button.
      if ((StyleOf(edit) & ES_MULTILINE) && (StyleOf(edit) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_LBUTTONDOWN: SetFocus(edit); return 0;
    case WM_SETFOCUS:
      state.focused = true;
      NotifyParent(edit, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      NotifyParent(edit, EN_KILLFOCUS);
      return 0;
    case EM_GETSEL: {
      const auto from = static_cast<DWORD>(std::min(state.start, state.end));
      const auto to = static_cast<DWORD>(std::max(state.start, state.end));
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = from;
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = to;
      // The packed result holds 16 bits for each end: 2 to 5 gives 0x00050002. Larger positions
      // give -1 and can be had only through the pointers.
      return from > 0xFFFF || to > 0xFFFF ? -1 : MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to));
    }
    case EM_SETSEL: SetSelection(edit, static_cast<LPARAM>(static_cast<INT_PTR>(wparam)), lparam); return 0;
    case EM_REPLACESEL:
      ReplaceSelection(edit,
                       std::u16string(reinterpret_cast<LPCWSTR>(lparam) ? reinterpret_cast<LPCWSTR>(lparam) : u""),
                       wparam != 0);
      return 0;
    // Zero asks for the largest limit. Text already present is not shortened; the limit counts at
    // the next ReplaceSelection.
    case EM_LIMITTEXT: state.limit = wparam ? static_cast<size_t>(wparam) : kLargestLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(state.limit);
    case EM_CANUNDO: return state.can_undo ? TRUE : FALSE;
    case EM_UNDO: Undo(edit); return state.can_undo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      state.can_undo = false;
      state.undo_text.clear();
      return 0;
    case EM_SETREADONLY:
      SetStyle(edit, wparam ? StyleOf(edit) | ES_READONLY : StyleOf(edit) & ~ES_READONLY);
      return TRUE;
    case EM_GETMODIFY: return state.modified ? TRUE : FALSE;
    case EM_SETMODIFY: state.modified = wparam != 0; return 0;
    case EM_SETPASSWORDCHAR:
      state.password = static_cast<WCHAR>(wparam);
      SetStyle(edit, wparam ? StyleOf(edit) | ES_PASSWORD : StyleOf(edit) & ~ES_PASSWORD);
      return 0;
    case EM_GETPASSWORDCHAR: return (StyleOf(edit) & ES_PASSWORD) ? state.password : 0;
    case EM_GETLINECOUNT: return 1 + std::count(EditText(edit).begin(), EditText(edit).end(), u'\n');
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintEdit(edit); return 0;
  }
  return DefWindowProcW(edit, message, wparam, lparam);
}

}  // namespace qvplat::ui
