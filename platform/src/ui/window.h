// The window manager's own view of a window: what user32 keeps for each
// handle, shared by the message queue, the dialog manager and the controls.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <win/winuser.h>

namespace qvplat::ui {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<BYTE> class_extra;
  bool system = false;
};

// What a control (or a dialog) keeps beside the window's own data.
class ControlState {
 public:
  virtual ~ControlState() = default;
  // What a person's choice of item `index` does (a click on it, or picking it
  // from a drop-down list): false when the control has no such item.
  virtual bool UserSelect(HWND, int) { return false; }
  // The same choice with Ctrl held: a control that keeps several items
  // selected adds the item to its selection (or takes it out); any other
  // picks it alone.
  virtual bool UserSelectMore(HWND control, int index) { return UserSelect(control, index); }
  // The index of the first item with this text; -1 for none.
  virtual int FindItem(HWND, const std::u16string&) { return -1; }
  // What a click on the expand button of the item with the text does.
  virtual bool UserExpand(HWND, const std::u16string&, bool) { return false; }
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> window_class;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;       // children only
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // top of the z-order first
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect{};  // in the parent's client coordinates; screen coordinates for a top-level window
  std::u16string text;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR user_data = 0;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  HMENU menu = nullptr;
  HFONT font = nullptr;
  SCROLLINFO bars[2]{};  // the window's own horizontal and vertical scroll bars
  std::unique_ptr<ControlState> state;
  bool destroying = false;
  // The version CCM_GETVERSION answers: 6 when the window was created under
  // a context naming the common controls of version 6.
  DWORD common_controls = 5;
};

// The window of a handle, alive until its WM_NCDESTROY has returned; null
// (with ERROR_INVALID_WINDOW_HANDLE) for anything else.
std::shared_ptr<Window> FindWindow(HWND window);
// The same without touching the last error.
std::shared_ptr<Window> PeekWindow(HWND window);
// Every window alive, top-level ones in creation order with their children.
std::vector<HWND> AllWindows();

// The window's state as the control class that made it; null for another kind.
template <typename State>
State* StateOf(HWND window) {
  auto w = PeekWindow(window);
  return w ? dynamic_cast<State*>(w->state.get()) : nullptr;
}
template <typename State>
State& EnsureState(HWND window) {
  auto w = PeekWindow(window);
  if (auto* state = dynamic_cast<State*>(w->state.get())) return *state;
  w->state = std::make_unique<State>();
  return static_cast<State&>(*w->state);
}

// The frame and caption widths of a style, as the distance from each side of
// the window rectangle to the client area.
RECT NonClientInsets(DWORD style, DWORD ex_style);
// The client area in the window's own window coordinates.
RECT ClientAreaInWindow(const Window& window);
// The top-left corner of the window's client area on the screen.
POINT ClientOrigin(HWND window);

// Registers a system class (once; later calls keep the first).
void RegisterSystemClass(const std::u16string& name, WNDPROC proc, UINT style, int window_extra, HBRUSH background);
void EnsureSystemClasses();

// The font a control draws its text in: the one WM_SETFONT gave it, or the
// default GUI font.
HFONT FontOf(HWND window);
// WM_SETFONT and WM_GETFONT for controls that keep the font in the window.
std::optional<LRESULT> HandleFontMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// WM_COMMAND to the parent with the control's id and the notification code.
void NotifyParent(HWND control, WORD code);
// WM_NOTIFY to the parent: fills hwndFrom, idFrom and code, answers the reply.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);

// Copies as much of `text` as fits, with its NUL, into a caller's buffer of
// `size` characters (nothing into a null or empty one); answers the
// characters copied without the NUL.
size_t CopyCut(std::u16string_view text, LPWSTR out, size_t size);

// The id of a child, the menu handle's value of a top-level window.
int ControlId(HWND window);
DWORD StyleOf(HWND window);
void SetStyle(HWND window, DWORD style);

}  // namespace qvplat::ui
