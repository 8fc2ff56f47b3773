// The automation of testing.h: finding windows, driving them with the
// messages a person's input makes, scripted answers and their log.
#include "ui/automation.h"

#include <algorithm>
#include <cwctype>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>

#include <win/commctrl.h>
#include <win/testing.h>

#include "base/case_fold.h"
#include "text/utf.h"
#include "ui/activation_context.h"
#include "ui/controls.h"
#include "ui/message_queue.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Lets a program drive windows without a person. Callers queue answers and dialog scripts, which
// the window layer takes through TakeAnswer and AnswerIdleWindow; a modal window without a script
// gets a logged default instead. The input functions check that a person could reach the control,
// send it mouse or key messages and pump the queue, so posted work is handled before they return.
// Queues and logs live in one Script under one lock, which is released before a script or window
// code runs, since those may call back in here. ResetUi empties it and destroys the windows left.
struct Script {
  std::mutex lock;
  std::deque<std::function<void(HWND)>> dialogs;
  std::map<AnswerKind, std::deque<ScriptedAnswer>> answers;
  std::map<HWND, bool> scripted;  // modal windows whose script has run
  std::deque<qvtest::ui::MessageBoxRecord> message_boxes;
  std::vector<qvtest::ui::FileDialogRecord> file_dialogs;
  std::vector<qvtest::ui::PopupMenuRecord> popup_menus;
  std::vector<std::u16string> help_topics;
  std::deque<std::string> defaults;
};

// A run nobody answers can show one box without end (a retry box on a full
// disk): the logs keep the newest entries only, so memory stays bounded.
constexpr size_t kLoggedAtMost = 1024;

template <typename T>
void AppendBounded(std::deque<T>& log, T entry) {
  log.push_back(std::move(entry));
  // The 1025th entry pushes out the first.
  if (log.size() > kLoggedAtMost) log.pop_front();
}

Script& State() {
  static Script* script = new Script;
  return *script;
}

std::function<void(HWND)> TakeDialogScript() {
  Script& s = State();
  std::lock_guard guard(s.lock);
  if (s.dialogs.empty()) return nullptr;
  // Moved out under the lock so that the caller can run it without the lock.
  auto script = std::move(s.dialogs.front());
  s.dialogs.pop_front();
  return script;
}

// A person can reach the control: it and its ancestors are visible and
// enabled, and no modal window has disabled its top-level window.
bool Reachable(HWND control) {
  if (!IsWindow(control) || !IsWindowVisible(control)) return false;
  // IsWindowVisible takes the ancestors into account, but IsWindowEnabled looks at one window
  // only, hence the walk upwards.
  for (HWND w = control; w; w = GetAncestor(w, GA_PARENT))
    if (!IsWindowEnabled(w)) return false;
  return true;
}

// A button of the check box or radio button kinds.
bool IsCheckable(HWND control) {
  constexpr DWORD kCheckable[] = {BS_CHECKBOX, BS_AUTOCHECKBOX, BS_RADIOBUTTON,
                                  BS_3STATE,   BS_AUTO3STATE,   BS_AUTORADIOBUTTON};
  auto window = PeekWindow(control);
  if (!window || !EqualsNoCase(window->window_class->name, u"Button")) return false;
  // The button kinds are numbers in a masked field, not separate flags, so they must be compared
  // whole; a bit test would confuse BS_AUTOCHECKBOX (3) with BS_CHECKBOX (2).
  const DWORD kind = StyleOf(control) & BS_TYPEMASK;
  return std::find(std::begin(kCheckable), std::end(kCheckable), kind) != std::end(kCheckable);
}

// Windows at any depth below the root, without the root itself, in the order of AllWindows. The
// Find functions return the first match in that order.
std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> out;
  for (HWND window : AllWindows())
    if (IsChild(root, window)) out.push_back(window);
  return out;
}

LPARAM CenterOf(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  // Client coordinates, x in the low word: a client area of 75 by 23 gives (37, 11).
  return MAKELPARAM(static_cast<WORD>(client.right / 2), static_cast<WORD>(client.bottom / 2));
}

// The message as it would come out of the queue: through the dialog's
// keyboard handling when the control sits in a dialog.
void DeliverKey(HWND control, UINT message, WPARAM key, LPARAM flags = 1) {
  MSG msg{control, message, key, flags, 0, {}, 0};
  const HWND root = GetAncestor(control, GA_ROOT);
  // A true result means the dialog code has already handled the key, as with Tab or Escape;
  // dispatching it again would deliver it twice. Without a root window the message takes the
  // ordinary way.
  if (!root || !IsDialogMessageW(root, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  PumpQueue(root, [] { return false; });
}

}  // namespace

// Each round tries a stronger way to end the modal loop. With a script, round 0 runs it, round 1
// presses Escape and round 2 ends the dialog; without one, Escape comes in round 0 and the end in
// round 1.
bool AnswerIdleWindow(HWND window, int round) {
  Script& s = State();
  bool had_script = false;
  {
    std::lock_guard guard(s.lock);
    // Read before a script can run in this call, so it tells whether an earlier round ran one. The
    // lookup adds a false entry for a window not seen before.
    had_script = s.scripted[window];
  }
  if (round == 0) {
    if (auto script = TakeDialogScript()) {
      {
        std::lock_guard guard(s.lock);
        s.scripted[window] = true;
      }
      // Runs without the lock: a script usually clicks and may queue further answers, and the
      // mutex is not recursive.
      script(window);
      return true;
    }
  }
  WCHAR title[128] = {};
  GetWindowTextW(window, title, 128);
  const int default_round = had_script ? 1 : 0;
  if (round == default_round) {
    LogDefaultAnswer("window \"" + Utf16ToUtf8(title) + "\": no answer given, pressing Escape");
    HWND focus = GetFocus();
    // Escape goes to the focused control when it lies inside this window, otherwise to the window
    // itself.
    DeliverKey(focus && IsChild(window, focus) ? focus : window, WM_KEYDOWN, VK_ESCAPE);
    return true;
  }
  LogDefaultAnswer("window \"" + Utf16ToUtf8(title) + "\": still open after Escape, closing it");
  {
    std::lock_guard guard(s.lock);
    s.scripted.erase(window);
  }
  // False when the window cannot be ended as a dialog, which tells the modal loop that it cannot
  // go on.
  return EndDialog(window, IDCANCEL) != FALSE;
}

bool AnswerIdleThread(int) { return false; }

std::optional<ScriptedAnswer> TakeAnswer(AnswerKind kind) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  // Each kind has its own queue, so a waiting menu answer does not hold up one for a message box.
  // Within a kind, answers are used once, in the order given.
  auto& queue = s.answers[kind];
  if (queue.empty()) return std::nullopt;
  ScriptedAnswer answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

void LogDefaultAnswer(const std::string& what) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  AppendBounded(s.defaults, what);
  std::cerr << "ui: default answer: " << what << "\n";
}

void RecordFileDialog(qvtest::ui::FileDialogRecord record) {
  // Replaces whatever the caller filled in. The active context belongs to the thread, so this must
  // be called on the thread that opens the dialog.
  record.common_controls = qvplat::ui::ActiveCommonControlsVersion();
  Script& s = State();
  std::lock_guard guard(s.lock);
  s.file_dialogs.push_back(std::move(record));
}

HWND MouseTarget(HWND control) {
  // A disabled window takes no mouse input: the enabled window below it does.
  HWND target = control;
  while (target && !IsWindowEnabled(target)) target = GetAncestor(target, GA_PARENT);
  return target;
}

void RecordHelpTopic(std::u16string topic) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  s.help_topics.push_back(std::move(topic));
}

void RecordPopupMenu(qvtest::ui::PopupMenuRecord record) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  s.popup_menus.push_back(std::move(record));
}

void RecordMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type, int answer,
                      bool by_default, bool check_box, bool checked) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  AppendBounded(s.message_boxes,
                qvtest::ui::MessageBoxRecord{owner, text, caption, type, answer, by_default, check_box, checked});
}

int DefaultAnswersInARow(const std::u16string& text, const std::u16string& caption, UINT type) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  int count = 0;
  // Counts back from the newest box and stops at the first that differs or was answered by a
  // script. After A, B, A, A, all by default, the count for A is 2. Owner and answer are not
  // compared, and the bounded log limits the count to 1024.
  for (auto box = s.message_boxes.rbegin(); box != s.message_boxes.rend(); ++box, ++count)
    if (!box->by_default || box->text != text || box->caption != caption || box->type != type) break;
  return count;
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

namespace qvtest::ui {

HWND FindById(HWND root, int id) {
  for (HWND window : Descendants(root))
    if (ControlId(window) == id) return window;
  return nullptr;
}

HWND FindByClass(HWND root, const std::u16string& class_name, int index) {
  for (HWND window : Descendants(root)) {
    auto w = PeekWindow(window);
    // The index is counted down only on a class match, so index 1 skips the first match and
    // returns the second. A negative index finds nothing.
    if (w && EqualsNoCase(w->window_class->name, class_name) && index-- == 0) return window;
  }
  return nullptr;
}

// Compares the stored text as it is, where FindShown passes it through WithoutPrefixes first and
// skips hidden windows.
HWND FindByText(HWND root, const std::u16string& text) {
  for (HWND window : Descendants(root))
    if (auto w = PeekWindow(window); w && w->text == text) return window;
  return nullptr;
}

HWND FindShown(HWND root, const std::u16string& name) {
  const bool digits =
      !name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  // A name made of ASCII digits is looked up as a control id, not as a caption. At most nine
  // digits reach stoi, so the largest value, 999999999, fits an int and the call cannot throw.
  const int id = digits && name.size() < 10 ? std::stoi(Utf16ToUtf8(name)) : -1;
  for (HWND window : Descendants(root)) {
    auto w = PeekWindow(window);
    if (!w || !IsWindowVisible(window)) continue;
    if (digits ? ControlId(window) == id : WithoutPrefixes(w->text) == name) return window;
  }
  return nullptr;
}

std::vector<std::u16string> TreeItemTexts(HWND tree) {
  std::vector<std::u16string> texts;
  auto next = [&](HTREEITEM item, UINT relation) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  };
  // An explicit stack instead of recursion. The sibling is pushed before the child, so the child
  // is popped first and texts come out as the tree reads: A with child B and sibling C gives A, B,
  // C.
  std::vector<HTREEITEM> pending{next(nullptr, TVGN_ROOT)};
  while (!pending.empty()) {
    const HTREEITEM item = pending.back();
    pending.pop_back();
    // A missing child or sibling, or the root of an empty tree, arrives here as null.
    if (!item) continue;
    WCHAR text[256] = {};
    TVITEMW get{};
    get.mask = TVIF_TEXT;
    get.hItem = item;
    get.pszText = text;
    get.cchTextMax = 256;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
    texts.emplace_back(text);
    pending.push_back(next(item, TVGN_NEXT));
    pending.push_back(next(item, TVGN_CHILD));
  }
  return texts;
}

bool Click(HWND control) {
  if (!Reachable(control)) return false;
  const LPARAM at = CenterOf(control);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  // The press may have destroyed the control.
  if (IsWindow(control)) SendMessageW(control, WM_LBUTTONUP, 0, at);
  PumpMessages();
  // True means that the click was delivered, not that the control acted on it.
  return true;
}

bool DoubleClick(HWND control) {
  if (!Reachable(control)) return false;
  const LPARAM at = CenterOf(control);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(control, WM_LBUTTONUP, 0, at);
  // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of a second
  // WM_LBUTTONDOWN, and has its own release.
  SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(control, WM_LBUTTONUP, 0, at);
  PumpMessages();
  return true;
}

// Both points are in the control's client coordinates, even when another window holds the capture.
// False only when the control cannot be reached.
bool Drag(HWND control, POINT from, POINT to) {
  if (!Reachable(control)) return false;
  // The mouse as a window sees it: in its client coordinates, the cursor
  // at the same place on the screen.
  const auto send = [control](UINT message, WPARAM keys, POINT at) {
    // The press may set the capture, so the target is looked up again for each message; the point
    // is then converted by way of the screen into that window's coordinates.
    HWND target = GetCapture() ? GetCapture() : control;
    POINT screen = at;
    ClientToScreen(control, &screen);
    // Keeps GetCursorPos in agreement with the message, for drag code that asks for the cursor
    // itself.
    SetCursorPos(screen.x, screen.y);
    POINT local = screen;
    ScreenToClient(target, &local);
    SendMessageW(target, message, keys, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
  };
  send(WM_LBUTTONDOWN, MK_LBUTTON, from);
  constexpr int kSteps = 4;
  // Multiplying before dividing makes the last step land exactly on `to`: from x 10 to 30 the
  // moves go to 15, 20, 25 and 30. The drag stops if a handler destroys the control.
  for (int step = 1; step <= kSteps && IsWindow(control); ++step)
    send(WM_MOUSEMOVE, MK_LBUTTON,
         POINT{from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
  if (IsWindow(control)) send(WM_LBUTTONUP, 0, to);
  PumpMessages();
  return true;
}

bool SetCheck(HWND control, UINT state) {
  // A push button has no check to set: a click on it would do something else.
  if (!IsCheckable(control)) return false;
  // Clicks as a person would instead of setting the state, so the owner gets its notifications. A
  // three-state box needs two clicks at most to come round to any state. A state that clicks
  // cannot reach, such as unchecking an automatic radio button, ends in false.
  for (int clicks = 0; clicks < 3; ++clicks) {
    if (static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) == state) return true;
    if (!Click(control)) return false;
  }
  return static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) == state;
}

bool Type(HWND control, const std::u16string& text) {
  if (!Reachable(control)) return false;
  SetFocus(control);
  // The characters go straight to the control, without key messages or the dialog's keyboard
  // handling, so a tab in the text does not move the focus. A character outside the basic plane is
  // sent as its two surrogates.
  for (char16_t c : text) SendMessageW(control, WM_CHAR, c, 1);
  PumpMessages();
  return true;
}

bool PressKey(HWND control, UINT virtual_key) {
  if (!Reachable(control)) return false;
  SetFocus(control);
  DeliverKey(control, WM_KEYDOWN, virtual_key);
  // The key press may have closed the dialog and the control with it.
  if (IsWindow(control)) DeliverKey(control, WM_KEYUP, virtual_key);
  return true;
}

bool PressAltKey(HWND control, WCHAR key) {
  if (!Reachable(control)) return false;
  SetFocus(control);
  // A repeat count of 1, and bit 29, which says that Alt is held down.
  constexpr LPARAM kAlt = 1 | (1 << 29);
  // Virtual key codes of letters are their capitals, so 'a' must be sent as 'A'.
  const auto upper = static_cast<WPARAM>(std::towupper(key));
  DeliverKey(control, WM_SYSKEYDOWN, upper, kAlt);
  HWND focus = GetFocus();
  // The key may have moved the focus, as a mnemonic does, so the release goes to the window that
  // has it now. Bits 30 and 31 mark a key that was down and is going up; LPARAM{3} keeps the shift
  // from overflowing an int.
  DeliverKey(focus ? focus : control, WM_SYSKEYUP, upper, kAlt | (LPARAM{3} << 30));
  return true;
}

// Presses inside the button and releases 20 pixels below its client area, at y 43 for a height of
// 23. By Windows convention such a release does not count as a click.
bool PressOutside(HWND button) {
  if (!Reachable(button)) return false;
  RECT client{};
  GetClientRect(button, &client);
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, CenterOf(button));
  // What the press posted is handled while the button is held, before the
  // release arrives from the input queue.
  PumpMessages();
  // The release lands below the button, where its capture still sends it.
  const LPARAM below = MAKELPARAM(static_cast<WORD>(client.right / 2), static_cast<WORD>(client.bottom + 20));
  // The capture is asked for again because the messages just pumped may have changed it.
  if (IsWindow(button)) SendMessageW(GetCapture() ? GetCapture() : button, WM_LBUTTONUP, 0, below);
  PumpMessages();
  return true;
}

bool SelectItem(HWND control, int index, bool more) {
  if (!Reachable(control)) return false;
  auto w = PeekWindow(control);
  // A window without control state has no items to select and gives false. With `more`, the item
  // goes through UserSelectMore instead of UserSelect.
  const bool done =
      w->state && (more ? w->state->UserSelectMore(control, index) : w->state->UserSelect(control, index));
  PumpMessages();
  return done;
}

bool SelectItemByText(HWND control, const std::u16string& text, bool more) {
  auto w = PeekWindow(control);
  if (!w || !w->state) return false;
  // Only the lookup happens here; whether the control can be reached is checked by SelectItem. A
  // negative index means that no item has this text.
  const int index = w->state->FindItem(control, text);
  return index >= 0 && SelectItem(control, index, more);
}

bool ExpandTreeItem(HWND tree, const std::u16string& text, bool expand) {
  if (!Reachable(tree)) return false;
  auto w = PeekWindow(tree);
  const bool done = w->state && w->state->UserExpand(tree, text, expand);
  PumpMessages();
  return done;
}

bool ClickUpDown(HWND control, bool up) {
  if (!Reachable(control)) return false;
  RECT client{};
  GetClientRect(control, &client);
  const bool horizontal = (StyleOf(control) & 0x0040) != 0;  // UDS_HORZ
  // Aims at the middle of one arrow's half. Upright, up is the top half: a height of 20 gives y 5
  // for up and 15 for down. Lying, up is the right half: a width of 40 gives x 30 and 10.
  LPARAM at = horizontal ? MAKELPARAM(static_cast<WORD>(up ? client.right * 3 / 4 : client.right / 4),
                                      static_cast<WORD>(client.bottom / 2))
                         : MAKELPARAM(static_cast<WORD>(client.right / 2),
                                      static_cast<WORD>(up ? client.bottom / 4 : client.bottom * 3 / 4));
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(control, WM_LBUTTONUP, 0, at);
  PumpMessages();
  return true;
}

bool Scroll(HWND control, int code) {
  struct Key {
    int code;
    UINT key;
  };
  // Scrolling is done with the keys that have the same effect, so the control must handle them.
  // Codes without a key here, such as SB_THUMBTRACK, return false.
  constexpr Key keys[] = {{SB_LINEUP, VK_UP},     {SB_LINEDOWN, VK_DOWN}, {SB_PAGEUP, VK_PRIOR},
                          {SB_PAGEDOWN, VK_NEXT}, {SB_TOP, VK_HOME},      {SB_BOTTOM, VK_END}};
  for (const Key& k : keys)
    if (k.code == code) {
      if (!Reachable(control)) return false;
      SetFocus(control);
      // Sent directly to the control, so a surrounding dialog does not take the arrow keys for
      // moving the focus.
      SendMessageW(control, WM_KEYDOWN, k.key, 1);
      SendMessageW(control, WM_KEYUP, k.key, 1);
      PumpMessages();
      return true;
    }
  return false;
}

bool ContextMenu(HWND control) {
  // The control itself may be disabled, so only its visibility is tested; Reachable is asked of
  // the window that takes the click.
  if (!IsWindow(control) || !IsWindowVisible(control)) return false;
  // The click of a disabled control is the window's below it, which names
  // itself as the window clicked.
  HWND target = MouseTarget(control);
  if (!target || !Reachable(target)) return false;
  POINT center{GET_X_LPARAM(CenterOf(control)), GET_Y_LPARAM(CenterOf(control))};
  ClientToScreen(control, &center);
  // WM_CONTEXTMENU carries screen coordinates, unlike the button messages. The point stays the
  // center of the control even when an ancestor is the target.
  SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target),
               MAKELPARAM(static_cast<WORD>(center.x), static_cast<WORD>(center.y)));
  PumpMessages();
  return true;
}

std::u16string TooltipText(HWND tool_window) {
  for (HWND window : AllWindows()) {
    auto w = PeekWindow(window);
    if (!w || w->window_class->name != u"tooltips_class32") continue;
    // The first tooltip window that knows the tool decides, even if its text is empty.
    if (auto text = ToolTextOf(window, tool_window)) return *text;
  }
  return u"";
}

std::optional<std::u16string> TooltipTextAt(HWND owner, POINT point) {
  for (HWND window : AllWindows()) {
    auto w = PeekWindow(window);
    if (!w || w->window_class->name != u"tooltips_class32") continue;
    // Tools registered for an area of the owner come first; the child under the point is tried
    // only when none matches.
    if (auto text = ToolTextAt(window, owner, point)) return text;
  }
  // A whole-window tool of the child there.
  HWND child = ChildWindowFromPoint(owner, point);
  if (!child || child == owner) return std::nullopt;
  const std::u16string text = TooltipText(child);
  // TooltipText gives an empty string both for no tool and for an empty text, so both count as no
  // tooltip.
  if (text.empty()) return std::nullopt;
  return text;
}

void AnswerNextMessageBox(int answer, bool tick_check_box) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  s.answers[AnswerKind::kMessageBox].push_back(ScriptedAnswer{answer, u"", tick_check_box});
}

void AnswerNextDialog(std::function<void(HWND)> script) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  s.dialogs.push_back(std::move(script));
}

void AnswerNextMenu(UINT command) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  s.answers[AnswerKind::kMenu].push_back(ScriptedAnswer{static_cast<int>(command), u""});
}

void AnswerNextMenuItem(const std::u16string& text) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  // Shares the queue with AnswerNextMenu, so the two are used in the order they were called. The
  // item is given by its text and the value stays 0.
  s.answers[AnswerKind::kMenu].push_back(ScriptedAnswer{0, text});
}

void AnswerNextFileDialog(const std::u16string& path) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  // The value is 0 for an empty path and 1 otherwise, so an answer without a file can be told from
  // one that names a file.
  s.answers[AnswerKind::kFileDialog].push_back(ScriptedAnswer{path.empty() ? 0 : 1, path});
}

void AnswerNextFontDialog(const std::u16string& face, int tenths, bool bold) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  // The general fields are reused: value holds the tenths, text the face and tick the bold flag.
  // Whoever takes the answer must read them the same way.
  s.answers[AnswerKind::kFontDialog].push_back(ScriptedAnswer{tenths, face, bold});
}

void AnswerNextColorDialog(long color) {
  Script& s = State();
  std::lock_guard guard(s.lock);
  // Black is color 0, so the value cannot show whether a color was given. The text does: "1" for a
  // color, empty for a negative argument.
  s.answers[AnswerKind::kColorDialog].push_back(ScriptedAnswer{static_cast<int>(color), color < 0 ? u"" : u"1"});
}

std::vector<MessageBoxRecord> MessageBoxLog() {
  Script& s = State();
  std::lock_guard guard(s.lock);
  // A copy made under the lock; boxes shown later do not appear in it.
  return {s.message_boxes.begin(), s.message_boxes.end()};
}

std::vector<FileDialogRecord> FileDialogLog() {
  Script& s = State();
  std::lock_guard guard(s.lock);
  return s.file_dialogs;
}

std::vector<PopupMenuRecord> PopupMenuLog() {
  Script& s = State();
  std::lock_guard guard(s.lock);
  return s.popup_menus;
}

std::vector<std::u16string> HelpTopicLog() {
  Script& s = State();
  std::lock_guard guard(s.lock);
  return s.help_topics;
}

std::vector<std::string> DefaultAnswerLog() {
  Script& s = State();
  std::lock_guard guard(s.lock);
  return {s.defaults.begin(), s.defaults.end()};
}

void PumpMessages() {
  PumpQueue(nullptr, [] { return false; });
}

void ResetUi() {
  {
    // The block ends the lock before windows are destroyed: their procedures may record or log,
    // which would deadlock on the held mutex.
    Script& s = State();
    std::lock_guard guard(s.lock);
    s.dialogs.clear();
    s.answers.clear();
    s.scripted.clear();
    s.message_boxes.clear();
    s.file_dialogs.clear();
    s.popup_menus.clear();
    s.help_topics.clear();
    s.defaults.clear();
  }
  for (HWND window : AllWindows()) {
    auto w = PeekWindow(window);
    // Child windows go with their parents, so only windows without one are destroyed; class #32769
    // is the desktop and must stay. Destroying a window can take others in the list with it, hence
    // the null check.
    if (w && !w->parent && w->window_class->name != u"#32769") DestroyWindow(window);
  }
  // Handles what the destroyed windows left in the queue, so it does not reach the next user of
  // the layer.
  PumpMessages();
}

}  // namespace qvtest::ui
