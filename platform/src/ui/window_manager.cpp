// Window classes and windows: creation and destruction with their messages,
// the parent and owner tree, window data, properties and geometry.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include <win/testing.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

#include "base/case_fold.h"
#include "base/fail.h"
#include "base/string_out.h"
#include "ui/activation_context.h"
#include "ui/message_queue.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Holds the process-wide tables of window classes and windows and implements the user32 calls that
// work on them. CreateWindowExW finds a registered class, builds a Window from it, links it into
// the handle table and into its parent's child list or the top-level list, and then sends the
// creation messages. DestroyTree goes the other way and unlinks a window after its last message.
// Calls turn a handle into a shared pointer, so a Window outlives its table entry while a call
// still uses it. The lock guards the tables and is not held while messages are sent, so window
// procedures can call back in.
struct Windows {
  // Recursive because RegisterSystemClass calls AddClass while it holds the lock.
  std::recursive_mutex lock;
  std::map<HWND, std::shared_ptr<Window>> table;
  std::vector<HWND> top_level;  // creation order
  std::vector<std::shared_ptr<WindowClass>> classes;
  // Goes up by 4 for each window and never back, so a destroyed window's handle is not handed to a
  // later one.
  std::uintptr_t next = 0x10010;
  ATOM next_atom = 0xC000;
};

Windows& WindowState() {
  static Windows* windows = new Windows;  // windows may be asked about during static destruction
  return *windows;
}

// Turns an integer name into text so that both forms compare alike: the integer 16 becomes "#16".
// The property calls use it for their keys.
std::u16string ClassNameArg(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    std::u16string text = u"#";
    for (char c : std::to_string(reinterpret_cast<ULONG_PTR>(name))) text.push_back(static_cast<char16_t>(c));
    return text;
  }
  return std::u16string(WideArg(name));
}

// Application classes of the instance first, then global and system classes.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance) {
  // Done before the search so that a system class can be found even when nothing has been
  // registered yet.
  EnsureSystemClasses();
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  const bool by_atom = IS_INTRESOURCE(name);
  // The cast is meaningful just when by_atom holds; for a string name the value is a cut pointer
  // that matches() does not look at.
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  const std::u16string text = by_atom ? std::u16string() : std::u16string(WideArg(name));
  auto matches = [&](const WindowClass& c) { return by_atom ? c.atom == atom : EqualsNoCase(c.name, text); };
  for (const auto& c : w.classes)
    if (!c->system && c->instance == instance && matches(*c)) return c;
  for (const auto& c : w.classes)
    if ((c->system || (c->style & CS_GLOBALCLASS)) && matches(*c)) return c;
  // As a last resort, a class of another instance is accepted even without CS_GLOBALCLASS.
  for (const auto& c : w.classes)
    if (matches(*c)) return c;
  return nullptr;
}

// Two classes clash when name (ignoring case), instance and system flag all agree, so an
// application may register its own class under a system class's name. FindClass then prefers the
// application's one for that instance.
ATOM AddClass(WindowClass c) {
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  for (const auto& existing : w.classes)
    if (EqualsNoCase(existing->name, c.name) && existing->instance == c.instance && existing->system == c.system)
      return Fail(ERROR_CLASS_ALREADY_EXISTS, ATOM{0});
  c.atom = w.next_atom++;
  w.classes.push_back(std::make_shared<WindowClass>(std::move(c)));
  return w.classes.back()->atom;
}

// The sign is tested before the cast, since a negative index would turn into a huge size_t. With
// 12 bytes of extra data, index 8 fits a 4-byte value but not an 8-byte one.
bool ExtraIndexFits(int index, size_t size, size_t bytes) {
  return index >= 0 && static_cast<size_t>(index) + bytes <= size;
}

// The index must have passed ExtraIndexFits, or the subtraction would wrap around. Near the end
// fewer bytes are copied and the rest stay zero: index 8 of 12 bytes reads 4.
LONG_PTR ReadExtra(const std::vector<BYTE>& extra, int index) {
  LONG_PTR value = 0;
  std::memcpy(&value, extra.data() + index, std::min(sizeof(value), extra.size() - index));
  return value;
}

void WriteExtra(std::vector<BYTE>& extra, int index, LONG_PTR value) {
  std::memcpy(extra.data() + index, &value, std::min(sizeof(value), extra.size() - index));
}

// Reads the window's parent field to choose the list, so that field must be set before the call.
// Owned windows have no parent and go into the top-level list.
void Link(const std::shared_ptr<Window>& window) {
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  w.table[window->handle] = window;
  if (window->parent) {
    if (auto parent = w.table.find(window->parent); parent != w.table.end())
      parent->second->children.push_back(window->handle);  // new children go to the bottom
  } else {
    w.top_level.push_back(window->handle);
  }
}

// Must run while the window's parent field still names the old parent, because that is how the
// child list to clean is found. An unknown handle is ignored.
void Unlink(HWND handle) {
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  auto it = w.table.find(handle);
  if (it == w.table.end()) return;
  if (auto parent = w.table.find(it->second->parent); parent != w.table.end())
    std::erase(parent->second->children, handle);
  std::erase(w.top_level, handle);
  w.table.erase(it);
}

// The window must be linked already, since its procedure will use the handle. A 0 from WM_NCCREATE
// or a -1 from WM_CREATE sets ok to false and stops the sequence.
void SendCreateMessages(HWND handle, CREATESTRUCTW& create, bool* ok) {
  *ok = SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) != 0;
  if (!*ok) return;
  RECT client{};
  GetClientRect(handle, &client);
  // What the handler writes into the rectangle is not kept; the client area is computed from the
  // styles whenever it is asked for.
  SendMessageW(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  *ok = SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) != -1;
  if (!*ok) return;
  // Read again because the WM_CREATE handler may have resized the window.
  GetClientRect(handle, &client);
  SendMessageW(handle, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  SendMessageW(handle, WM_MOVE, 0, 0);
}

// WM_DESTROY to the window, then its children's whole destruction, then
// WM_NCDESTROY; owned windows go before their owner.
void DestroyTree(HWND handle) {
  auto window = PeekWindow(handle);
  if (!window || window->destroying) return;
  // Set before any message goes out, so a handler that destroys the same window again returns at
  // once instead of recursing.
  window->destroying = true;
  // AllWindows gives a snapshot, and each handle is looked up again because destroying one owned
  // window can take others with it.
  for (HWND other : AllWindows())
    if (auto owned = PeekWindow(other); owned && owned->owner == handle) DestroyTree(other);
  // Focus is dropped before WM_DESTROY whether it is on the window itself or on a descendant, so
  // it does not stay on a handle about to vanish.
  if (HWND focus = GetFocus(); focus && (focus == handle || IsChild(handle, focus))) SetFocus(nullptr);
  auto parent = PeekWindow(window->parent);
  // A parent that is itself being destroyed is not told about each of its children.
  if (parent && !parent->destroying && !(window->ex_style & WS_EX_NOPARENTNOTIFY))
    SendMessageW(window->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(window->id)),
                 reinterpret_cast<LPARAM>(handle));
  SendMessageW(handle, WM_DESTROY, 0, 0);
  // A copy is needed, as each child's Unlink removes it from the original vector during the loop.
  const std::vector<HWND> children = window->children;
  for (HWND child : children) DestroyTree(child);
  KillWindowTimers(handle);
  SendMessageW(handle, WM_NCDESTROY, 0, 0);
  // Comes last so that the handle still resolves during WM_NCDESTROY. The local shared pointer
  // keeps the Window alive until this function returns.
  Unlink(handle);
}

// The result can be inside out when the insets exceed the size; ClientAreaInWindow corrects that.
RECT InsetRect(const RECT& r, const RECT& insets) {
  return RECT{r.left + insets.left, r.top + insets.top, r.right - insets.right, r.bottom - insets.bottom};
}

}  // namespace

std::shared_ptr<Window> PeekWindow(HWND window) {
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  auto it = w.table.find(window);
  return it == w.table.end() ? nullptr : it->second;
}

std::shared_ptr<Window> FindWindow(HWND window) {
  auto found = PeekWindow(window);
  if (!found) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return found;
}

// Walks the tree depth first with an explicit stack, pushing in reverse so that handles pop in
// list order. With top-level windows A (children B and C) and D, the answer is A, B, C, D. A
// parent thus comes before its descendants, and callers may change the tree while going through
// the returned copy.
std::vector<HWND> AllWindows() {
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  std::vector<HWND> out;
  std::vector<HWND> pending(w.top_level.rbegin(), w.top_level.rend());
  while (!pending.empty()) {
    HWND next = pending.back();
    pending.pop_back();
    out.push_back(next);
    auto it = w.table.find(next);
    if (it != w.table.end()) pending.insert(pending.end(), it->second->children.rbegin(), it->second->children.rend());
  }
  return out;
}

void RegisterSystemClass(const std::u16string& name, WNDPROC proc, UINT style, int window_extra, HBRUSH background) {
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  for (const auto& c : w.classes)
    if (c->system && EqualsNoCase(c->name, name)) return;
  WindowClass c;
  c.name = name;
  c.proc = proc;
  // The global flag lets FindClass match the class for any instance.
  c.style = style | CS_GLOBALCLASS;
  c.window_extra = window_extra;
  c.background = background;
  c.system = true;
  AddClass(std::move(c));
}

RECT NonClientInsets(DWORD style, DWORD ex_style) {
  int frame = 0;
  // One frame applies, and the order of the tests matters: WS_CAPTION contains both the WS_BORDER
  // and WS_DLGFRAME bits, so the plain border has to be tested last. The edge styles add to that
  // frame: WS_THICKFRAME with WS_EX_STATICEDGE gives 4 + 1 = 5 on each side.
  if (style & WS_THICKFRAME)
    frame = 4;
  else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  if (ex_style & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (ex_style & WS_EX_STATICEDGE) frame += 1;
  RECT insets{frame, frame, frame, frame};
  // The whole mask is compared because WS_CAPTION is two bits, and a window with one of them has
  // no caption.
  if ((style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
  if (style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return insets;
}

RECT ClientAreaInWindow(const Window& window) {
  const RECT whole{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
  RECT client = InsetRect(whole, NonClientInsets(window.style, window.ex_style));
  // Keeps the size from going negative: a window 10 wide with insets of 8 on both sides has left 8
  // and right 2, and right is raised to 8 for a width of 0.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

// Adds each ancestor's position and insets on the way up. A frameless child at (10, 20) in a
// top-level window at (100, 50) with insets of 4 left and 27 top starts at (114, 97). An unknown
// handle gives (0, 0).
POINT ClientOrigin(HWND handle) {
  POINT origin{0, 0};
  for (auto window = PeekWindow(handle); window; window = PeekWindow(window->parent)) {
    const RECT client = ClientAreaInWindow(*window);
    origin.x += window->rect.left + client.left;
    origin.y += window->rect.top + client.top;
    // A top-level rectangle is already in screen coordinates, and its owner plays no part in its
    // position.
    if (!window->parent) break;
  }
  return origin;
}

size_t CopyCut(std::u16string_view text, LPWSTR out, size_t size) {
  if (!out || size == 0) return 0;
  // One character is kept back for the NUL: "hello" into a buffer of 4 gives "hel" and answers 3.
  const size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.begin(), n, out);
  out[n] = u'\0';
  return n;
}

int ControlId(HWND window) {
  auto w = PeekWindow(window);
  return w ? static_cast<int>(w->id) : 0;
}

DWORD StyleOf(HWND window) {
  auto w = PeekWindow(window);
  return w ? w->style : 0;
}

// Changes the bits without WM_STYLECHANGING or WM_STYLECHANGED, unlike SetWindowLongPtrW, so it
// suits a control adjusting its own style.
void SetStyle(HWND window, DWORD style) {
  if (auto w = PeekWindow(window)) w->style = style;
}

HFONT FontOf(HWND window) {
  auto w = PeekWindow(window);
  if (w && w->font) return w->font;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// An empty result means the message was not handled here, and the caller should go on with it.
// WM_GETFONT answers null while no font is set, whereas FontOf falls back to the stock font.
std::optional<LRESULT> HandleFontMessage(HWND window, UINT message, WPARAM wparam, LPARAM) {
  auto w = PeekWindow(window);
  if (!w) return std::nullopt;
  if (message == WM_SETFONT) {
    w->font = reinterpret_cast<HFONT>(wparam);
    return 0;
  }
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(w->font);
  return std::nullopt;
}

// The id is cut to 16 bits to share wParam with the code. A window with no parent sends nothing,
// even if it has an owner.
void NotifyParent(HWND control, WORD code) {
  auto w = PeekWindow(control);
  if (!w || !w->parent) return;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// The header is usually the first member of a larger structure, such as NMUPDOWN, which the parent
// can read and change through the pointer. Without a parent the answer is 0, which Step in the
// up-down control takes as consent.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
  auto w = PeekWindow(control);
  if (!w || !w->parent) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(w->id);
  header->code = code;
  return SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(header));
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

namespace qvtest {

HWND CreateTestWindow(HWND parent, HINSTANCE instance, const std::u16string& caption) {
  // The class is registered once, on the first call. CS_GLOBALCLASS makes it usable with any
  // instance the caller passes later.
  static const ATOM atom = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof(c);
    c.lpfnWndProc = DefWindowProcW;
    c.lpszClassName = u"QvTestWindow";
    c.style = CS_GLOBALCLASS;
    return RegisterClassExW(&c);
  }();
  const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPED;
  return CreateWindowExW(0, MAKEINTRESOURCEW(atom), caption.c_str(), style, 0, 0, 100, 100, parent, nullptr, instance,
                         nullptr);
}

}  // namespace qvtest

// The size field must match exactly. The class's extra bytes start as zeros and are shared by all
// its windows, while cbWndExtra is just remembered until a window is created. The menu name is not
// stored.
ATOM RegisterClassExW(const WNDCLASSEXW* info) {
  if (!info || info->cbSize != sizeof(WNDCLASSEXW) || !info->lpfnWndProc || !info->lpszClassName ||
      info->cbClsExtra < 0 || info->cbWndExtra < 0)
    return Fail(ERROR_INVALID_PARAMETER, ATOM{0});
  EnsureSystemClasses();
  WindowClass c;
  c.name = IS_INTRESOURCE(info->lpszClassName) ? std::u16string() : std::u16string(WideArg(info->lpszClassName));
  c.style = info->style;
  c.proc = info->lpfnWndProc;
  c.window_extra = info->cbWndExtra;
  c.class_extra.assign(info->cbClsExtra, 0);
  c.instance = info->hInstance;
  c.icon = info->hIcon;
  c.cursor = info->hCursor;
  c.background = info->hbrBackground;
  return AddClass(std::move(c));
}

ATOM RegisterClassW(const WNDCLASSW* info) {
  if (!info) return Fail(ERROR_INVALID_PARAMETER, ATOM{0});
  // The size is filled in so that the extended call accepts the structure; the small icon, which
  // the older structure lacks, is null.
  const WNDCLASSEXW ex{sizeof(WNDCLASSEXW), info->style,        info->lpfnWndProc,   info->cbClsExtra,
                       info->cbWndExtra,    info->hInstance,    info->hIcon,         info->hCursor,
                       info->hbrBackground, info->lpszMenuName, info->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

// A class stays while any window still uses it, and a system class is reported as not existing.
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  auto c = FindClass(name, instance);
  if (!c || c->system) return FailWith(ERROR_CLASS_DOES_NOT_EXIST);
  for (HWND window : AllWindows())
    if (auto w = PeekWindow(window); w && w->window_class == c) return FailWith(ERROR_CLASS_HAS_WINDOWS);
  Windows& w = WindowState();
  std::lock_guard guard(w.lock);
  std::erase(w.classes, c);
  return TRUE;
}

// The name pointer handed out points into the class record itself, so it is good just as long as
// that record lives. The menu name and small icon come back null.
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, WNDCLASSEXW* out) {
  auto c = FindClass(name, instance);
  if (!c) return FailWith(ERROR_CLASS_DOES_NOT_EXIST);
  if (!out) return FailWith(ERROR_INVALID_PARAMETER);
  *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style,    c->proc,         static_cast<int>(c->class_extra.size()),
                     c->window_extra,     c->instance, c->icon,         c->cursor,
                     c->background,       nullptr,     c->name.c_str(), nullptr};
  return TRUE;
}

int GetClassNameW(HWND window, LPWSTR name, int size) {
  auto w = FindWindow(window);
  if (!w || size <= 0) return 0;
  return static_cast<int>(CopyCut(w->window_class->name, name, static_cast<size_t>(size)));
}

// Named fields have negative indexes; an index from 0 up addresses the class's extra bytes and
// needs room for a full LONG_PTR.
ULONG_PTR GetClassLongPtrW(HWND window, int index) {
  auto w = FindWindow(window);
  if (!w) return 0;
  const WindowClass& c = *w->window_class;
  switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCW_ATOM: return c.atom;
  }
  if (ExtraIndexFits(index, c.class_extra.size(), sizeof(LONG_PTR)))
    return static_cast<ULONG_PTR>(ReadExtra(c.class_extra, index));
  return Fail(ERROR_INVALID_INDEX, ULONG_PTR{0});
}

// The record is shared, so a new style or background counts for existing windows too. A new
// procedure reaches just the windows created later, as each window copies the procedure at
// creation. The atom cannot be set: its index is negative and fails the range test.
ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
  auto w = FindWindow(window);
  if (!w) return 0;
  WindowClass& c = *w->window_class;
  const ULONG_PTR old = GetClassLongPtrW(window, index);
  switch (index) {
    case GCL_STYLE: c.style = static_cast<UINT>(value); return old;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); return old;
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return old;
  }
  if (!ExtraIndexFits(index, c.class_extra.size(), sizeof(LONG_PTR))) return Fail(ERROR_INVALID_INDEX, ULONG_PTR{0});
  WriteExtra(c.class_extra, index, value);
  return old;
}

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto c = FindClass(class_name, instance);
  if (!c) return Fail(ERROR_CANNOT_FIND_WND_CLASS, HWND{nullptr});
  // A message-only window is treated as a top-level one, so combining HWND_MESSAGE with WS_CHILD
  // fails in the check below.
  if (parent == HWND_MESSAGE) parent = nullptr;
  if (parent && !PeekWindow(parent)) return Fail(ERROR_INVALID_WINDOW_HANDLE, HWND{nullptr});
  if ((style & WS_CHILD) && !parent) return Fail(ERROR_TLW_WITH_WSCHILD, HWND{nullptr});
  // The first value of each pair decides for both: a default x also discards y, and a default
  // width also discards height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;

  auto window = std::make_shared<Window>();
  {
    Windows& w = WindowState();
    std::lock_guard guard(w.lock);
    window->handle = reinterpret_cast<HWND>(w.next);
    w.next += 4;
  }
  window->window_class = c;
  window->common_controls = qvplat::ui::ActiveCommonControlsVersion();
  window->proc = c->proc;
  const bool child = (style & WS_CHILD) != 0;
  window->parent = child ? parent : nullptr;
  // A top-level window is owned by the top-level window of the one it names.
  window->owner = child ? nullptr : (parent ? GetAncestor(parent, GA_ROOT) : nullptr);
  window->style = style;
  window->ex_style = ex_style;
  window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  window->text = std::u16string(WideArg(window_name));
  // The menu argument has two meanings: the control id of a child, the menu of a top-level window.
  window->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
  window->menu = child ? nullptr : menu;
  window->instance = instance;
  window->extra.assign(c->window_extra, 0);
  // Has to come after the parent is set and before the first message, so that calls made by the
  // window procedure find the handle.
  Link(window);

  CREATESTRUCTW create{param,       instance,   menu,    parent, height, width, y, x, static_cast<LONG>(style),
                       window_name, class_name, ex_style};
  bool ok = false;
  SendCreateMessages(window->handle, create, &ok);
  if (!ok) {
    // A refused window goes through the normal destruction, which also clears up children its
    // procedure has created by then.
    DestroyTree(window->handle);
    return Fail(ERROR_CANNOT_FIND_WND_CLASS, HWND{nullptr});
  }
  if (child && !(ex_style & WS_EX_NOPARENTNOTIFY) && PeekWindow(parent))
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(window->id)),
                 reinterpret_cast<LPARAM>(window->handle));
  // The window procedure or the parent may have destroyed the window during the messages above.
  // The local pointer is still valid then, so the table is asked instead.
  return PeekWindow(window->handle) ? window->handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
  auto w = FindWindow(window);
  if (!w) return FALSE;
  DestroyTree(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return window && PeekWindow(window) ? TRUE : FALSE; }

// Climbs from the window upwards, so any depth counts, but a window is not its own child and
// ownership does not count.
BOOL IsChild(HWND parent, HWND window) {
  for (auto w = PeekWindow(window); w && w->parent; w = PeekWindow(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

// Gives the owner for a top-level window, so a result does not prove that the window is a child.
HWND GetParent(HWND window) {
  auto w = FindWindow(window);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND window, HWND new_parent) {
  auto w = FindWindow(window);
  if (!w) return nullptr;
  if (new_parent && !PeekWindow(new_parent)) return Fail(ERROR_INVALID_WINDOW_HANDLE, HWND{nullptr});
  const HWND old = w->parent;
  // The order matters: Unlink needs the old parent and Link the new one. The window ends up at the
  // bottom of its new siblings, with its rectangle and style unchanged. The answer is null when it
  // had no parent before.
  Unlink(window);
  w->parent = new_parent;
  Link(w);
  return old;
}

// GA_PARENT, unlike GetParent, does not fall back to the owner. GA_ROOT climbs parents alone, and
// GA_ROOTOWNER then goes on through the owners.
HWND GetAncestor(HWND window, UINT flags) {
  auto w = FindWindow(window);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->parent;
  while (w->parent) w = PeekWindow(w->parent);
  if (flags == GA_ROOTOWNER)
    while (w->owner) w = PeekWindow(w->owner);
  return w->handle;
}

// Children are stored topmost first, so GW_CHILD gives the topmost one and GW_HWNDPREV the sibling
// above. Top-level windows are walked in creation order instead. Stepping past either end gives
// null.
HWND GetWindow(HWND window, UINT command) {
  auto w = FindWindow(window);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->owner;
  std::vector<HWND> siblings;
  if (auto parent = PeekWindow(w->parent)) {
    siblings = parent->children;
  } else {
    Windows& state = WindowState();
    std::lock_guard guard(state.lock);
    siblings = state.top_level;
  }
  auto at = std::find(siblings.begin(), siblings.end(), window);
  switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return at + 1 < siblings.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV: return at > siblings.begin() ? *(at - 1) : nullptr;
  }
  return Fail(ERROR_INVALID_PARAMETER, HWND{nullptr});
}

HWND GetTopWindow(HWND window) { return window ? GetWindow(window, GW_CHILD) : nullptr; }
HWND GetNextWindow(HWND window, UINT command) { return GetWindow(window, command); }

// Made on the first request and then kept. It is an ordinary entry of the top-level list, so
// AllWindows includes it from then on.
HWND GetDesktopWindow() {
  static const HWND desktop = [] {
    EnsureSystemClasses();
    return CreateWindowExW(0, u"#32769", u"", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  }();
  return desktop;
}

// Visits descendants of every depth. The list is a snapshot, and each window is checked again just
// before its call, so one destroyed or moved away by an earlier callback is skipped. FALSE also
// means that the callback stopped the walk.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  for (HWND window : AllWindows())
    if (IsChild(parent, window) && PeekWindow(window) && !proc(window, data)) return FALSE;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  for (HWND window : AllWindows())
    if (auto w = PeekWindow(window); w && !w->parent && !proc(window, data)) return FALSE;
  return TRUE;
}

HWND FindWindowExW(HWND parent, HWND after, LPCWSTR class_name, LPCWSTR window_name) {
  std::vector<HWND> candidates;
  if (auto p = PeekWindow(parent)) {
    candidates = p->children;
  } else {
    for (HWND window : AllWindows())
      if (auto w = PeekWindow(window); w && !w->parent) candidates.push_back(window);
  }
  auto start = candidates.begin();
  if (after) start = std::find(candidates.begin(), candidates.end(), after) + 1;
  for (auto it = start; it < candidates.end(); ++it) {
    auto w = PeekWindow(*it);
    if (!w) continue;
    if (class_name) {
      // Looked up with the candidate's own instance and compared by identity, so a window matches
      // just when the name leads to the very class it was made from.
      auto c = FindClass(class_name, w->instance);
      if (c != w->window_class) continue;
    }
    // Compares the stored text, with case, and sends no WM_GETTEXT.
    if (window_name && w->text != WideArg(window_name)) continue;
    return *it;
  }
  return nullptr;
}

HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  return FindWindowExW(nullptr, nullptr, class_name, window_name);
}

// The text comes from the window procedure, so a control may answer with something other than the
// stored text. The buffer is emptied first and thus holds a valid string even when nothing
// answers. The size includes the NUL.
int GetWindowTextW(HWND window, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
  text[0] = u'\0';
  if (!FindWindow(window)) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND window) {
  if (!FindWindow(window)) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!FindWindow(window)) return FALSE;
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  auto w = FindWindow(window);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Passing through LONG extends the sign, so a style with the top bit set, such as WS_POPUP,
    // comes back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    case GWLP_USERDATA: return w->user_data;
  }
  // Four bytes of room are enough for the index to be accepted, and ReadExtra then copies as many
  // as there are.
  if (ExtraIndexFits(index, w->extra.size(), sizeof(LONG))) return ReadExtra(w->extra, index);
  return Fail(ERROR_INVALID_INDEX, LONG_PTR{0});
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  auto w = FindWindow(window);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // A null procedure is ignored, so the window keeps one that can be called. The old procedure
      // is answered, which lets a subclass pass messages on to it.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // Sets the owner, never the parent; moving a child to another parent is SetParent's work.
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->user_data;
      w->user_data = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->ex_style;
      old = static_cast<LONG>(field);
      struct {
        DWORD old_style;
        DWORD new_style;
      } change{field, static_cast<DWORD>(value)};
      SendMessageW(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
      // Taken from the structure rather than from the argument, because a WM_STYLECHANGING handler
      // may have edited it.
      field = change.new_style;
      SendMessageW(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
      return old;
    }
  }
  if (!ExtraIndexFits(index, w->extra.size(), sizeof(LONG))) return Fail(ERROR_INVALID_INDEX, LONG_PTR{0});
  old = ReadExtra(w->extra, index);
  WriteExtra(w->extra, index, value);
  return old;
}

// Names compare without case, and an existing entry is overwritten, so there is one value per
// name. The handle is just stored: nothing here closes it, whether the property is replaced or the
// window is destroyed.
BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  auto w = FindWindow(window);
  if (!w || !name) return FALSE;
  const std::u16string key = ClassNameArg(name);
  for (auto& [existing, value] : w->props)
    if (EqualsNoCase(existing, key)) {
      value = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE GetPropW(HWND window, LPCWSTR name) {
  auto w = PeekWindow(window);
  if (!w || !name) return nullptr;
  const std::u16string key = ClassNameArg(name);
  for (const auto& [existing, value] : w->props)
    if (EqualsNoCase(existing, key)) return value;
  return nullptr;
}

// Gives the stored handle back to the caller, or null when there was no such property.
HANDLE RemovePropW(HWND window, LPCWSTR name) {
  auto w = PeekWindow(window);
  if (!w || !name) return nullptr;
  const std::u16string key = ClassNameArg(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (EqualsNoCase(it->first, key)) {
      HANDLE value = it->second;
      w->props.erase(it);
      return value;
    }
  return nullptr;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  auto w = FindWindow(window);
  if (!w || !rect) return FALSE;
  POINT origin{0, 0};
  // A child's rectangle is relative to its parent's client area, so that area's origin is added; a
  // top-level one is already on the screen.
  if (w->parent) origin = ClientOrigin(w->parent);
  *rect = w->rect;
  OffsetRect(rect, origin.x, origin.y);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  auto w = FindWindow(window);
  if (!w || !rect) return FALSE;
  const RECT client = ClientAreaInWindow(*w);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  auto w = FindWindow(window);
  if (!w) return FALSE;
  WINDOWPOS pos{window, insert_after, x, y, width, height, flags};
  // Filling in the current values lets the handler of WM_WINDOWPOSCHANGING see the real geometry,
  // and lets the assignment below use all four numbers even when just a move or a resize was asked
  // for.
  if (flags & SWP_NOMOVE) pos.x = w->rect.left, pos.y = w->rect.top;
  if (flags & SWP_NOSIZE) pos.cx = w->rect.right - w->rect.left, pos.cy = w->rect.bottom - w->rect.top;
  SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  const RECT old = w->rect;
  if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE))
    w->rect = RECT{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
  // Only children are reordered. The window is taken out first and then put in behind
  // insert_after: for A, B, C, placing C after A gives A, C, B. HWND_TOP, or a handle that is no
  // sibling, puts it on top.
  if (!(pos.flags & SWP_NOZORDER) && w->parent) {
    auto parent = PeekWindow(w->parent);
    auto& siblings = parent->children;
    std::erase(siblings, window);
    auto at = siblings.begin();
    if (insert_after == HWND_BOTTOM)
      at = siblings.end();
    else if (insert_after != HWND_TOP && insert_after != HWND_TOPMOST && insert_after != HWND_NOTOPMOST)
      if (auto found = std::find(siblings.begin(), siblings.end(), insert_after); found != siblings.end())
        at = found + 1;
    siblings.insert(at, window);
  }
  if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (pos.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  const bool resized = (old.right - old.left) != (w->rect.right - w->rect.left) ||
                       (old.bottom - old.top) != (w->rect.bottom - w->rect.top);
  // Sent just for a real change of size, so a layout handler that sets the same size again does
  // not go round forever.
  if (resized) {
    RECT client{};
    GetClientRect(window, &client);
    SendMessageW(window, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  }
  if (old.left != w->rect.left || old.top != w->rect.top) SendMessageW(window, WM_MOVE, 0, 0);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  // The null insert_after equals HWND_TOP, so without SWP_NOZORDER each move would also raise the
  // window.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  if (!FindWindow(window) || !point) return FALSE;
  const POINT origin = ClientOrigin(window);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  if (!FindWindow(window) || !point) return FALSE;
  const POINT origin = ClientOrigin(window);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// Null stands for the screen. With client origins (100, 50) and (30, 20), each point moves by (70,
// 30), and the same offsets come back packed in the low and high words.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  const POINT a = from ? ClientOrigin(from) : POINT{0, 0};
  const POINT b = to ? ClientOrigin(to) : POINT{0, 0};
  const LONG dx = a.x - b.x;
  const LONG dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT point) {
  HWND found = nullptr;
  for (HWND window : AllWindows()) {
    RECT r{};
    // AllWindows lists a parent before its children, so a child under the point replaces its
    // parent as the result.
    if (IsWindowVisible(window) && GetWindowRect(window, &r) && PtInRect(&r, point)) found = window;
  }
  return found;
}

// Grows a client rectangle to the window rectangle of the given styles. Scroll bars are masked
// out, so a caller that wants them must add their widths, and the menu flag has no effect.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD ex_style) {
  if (!rect) return FALSE;
  const RECT insets = NonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL), ex_style);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}
