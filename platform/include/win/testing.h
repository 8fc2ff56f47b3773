// Test seam of the platform layer: every machine fact the product can ask
// the operating system for can be fixed here, so a test sees the same
// answers on every machine. Reset() returns to the machine's own answers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "types.h"
#include "windef.h"

namespace qvtest {

// The folder that holds the Windows drives (C:\ is <root>/c), the registry
// database and the spooler's state. Overrides QV_MACHINE_ROOT.
void SetMachineRoot(const std::string& posix_path);

// Fixes the clock: GetSystemTime, GetLocalTime and the FILETIME queries
// answer this UTC time, and the local time is UTC plus the bias.
void SetClock(const SYSTEMTIME& utc, LONG local_bias_minutes = 0);
void AdvanceClock(ULONGLONG milliseconds);

void SetUserName(const std::u16string& name);
void SetComputerName(const std::u16string& name);
// User and system default locale.
void SetLocale(LCID lcid);
void SetOsVersion(DWORD major, DWORD minor, DWORD build);
void SetAnsiCodePage(UINT code_page);
void SetOemCodePage(UINT code_page);
// The Windows folder ("C:\\Windows" by default, as a Windows path); the
// system folder, the temporary folder and windir follow it.
void SetWindowsDirectory(const std::u16string& windows_path);
// The processor of GetNativeSystemInfo and GetSystemInfo
// (PROCESSOR_ARCHITECTURE_AMD64 by default).
void SetProcessorArchitecture(WORD architecture);
// The addresses Winsock finds for a host name (compared without regard to
// case), in this order, as numeric text ("10.0.0.5", "fe80::1"). A name in
// this table never reaches the machine's resolver; an empty list makes the
// name unknown. gethostname answers the computer name once one is set.
void SetHostAddresses(const std::string& host_name, const std::vector<std::string>& addresses);
// A top-level window (parent null) or a child window with the instance and
// caption that GetWindowLongPtrW and GetWindowTextW answer; DestroyWindow
// removes it.
HWND CreateTestWindow(HWND parent, HINSTANCE instance, const std::u16string& caption);

// The screen's resolution in dots per inch, across and down (96 by
// default): GetDeviceCaps LOGPIXELSX and LOGPIXELSY of display and memory
// DCs, and with them the pixel size of a dialog template's font and so the
// size of every dialog. False, changing nothing, outside 48 to 480.
bool SetScreenDpi(int dpi);

// The text GetCommandLineW answers in place of the process's own.
void SetCommandLine(const std::u16string& command_line);

// The user's rights on the spooler's forms database: kNone refuses
// AddFormW, SetFormW and DeleteFormW with ERROR_ACCESS_DENIED, kAddDelete
// refuses only SetFormW; kFull, the default, refuses none.
enum class FormAccess { kNone, kAddDelete, kFull };
void SetFormAccess(FormAccess access);

// Registers an in-process server of the class: CoCreateInstance then hands
// out a new object answering IUnknown and the interface (call again for
// more interfaces of the class). No class is registered otherwise.
void RegisterComClass(const CLSID& clsid, const IID& iid);

// Takes the place of the desktop's opener that ShellExecuteW starts: it
// gets the file or address and answers whether it started. An empty
// function brings the desktop's opener back.
void SetShellOpener(std::function<bool(const std::u16string& file)> opener);

// Back to the machine's own answers and the environment's machine root.
void Reset();

// Print jobs of the spooler (GetJobW names them by id). The bytes that
// WritePrinter gave the printer's job, once EndDocPrinter ended it;
// nullopt for a job still being written, aborted, left unended by a writer
// that died, of another printer, or never started.
std::optional<std::vector<unsigned char>> ReadJobBytes(const std::u16string& printer, DWORD job_id);
// The same bytes copied into the file at `path` (a POSIX path, made or
// emptied) without holding them in memory, their count in *size:
// ERROR_SUCCESS, ERROR_INVALID_PARAMETER when ReadJobBytes would give
// nullopt, or the error of writing the file.
DWORD CopyJobBytes(const std::u16string& printer, DWORD job_id, const std::string& path, unsigned long long* size);

}  // namespace qvtest

// ---- the user interface: finding and driving windows, scripted answers,
// pictures. Every action goes through the window's messages as a person's
// input would, and answers false when a person could not do it (the control
// is hidden or disabled, or has no such item).
namespace qvtest::ui {

// The first window under `root` (any depth, z-order) with the id, class or
// window text; null for none.
HWND FindById(HWND root, int id);
HWND FindByClass(HWND root, const std::u16string& class_name, int index = 0);
HWND FindByText(HWND root, const std::u16string& text);
// The first shown window under `root` that a person would name `name`: its
// id when the name is a decimal number, else its text as it shows (the "&"
// access-key marks left out); null for none.
HWND FindShown(HWND root, const std::u16string& name);
// The texts of a tree view's items in depth-first order, the order in which
// SelectItem counts them.
std::vector<std::u16string> TreeItemTexts(HWND tree);

// A mouse click: buttons of every style, and any window's own handling.
bool Click(HWND control);
bool DoubleClick(HWND control);
// Clicks a check box or radio button until it shows the state; false for any other control.
bool SetCheck(HWND control, UINT state);
// Focuses the control and types the characters one by one (WM_CHAR).
bool Type(HWND control, const std::u16string& text);
// A key pressed on the focused control, through the dialog's keyboard
// handling (Tab, Enter, Escape, arrows; F1 then asks for help: WM_HELP for
// the focused control).
bool PressKey(HWND control, UINT virtual_key);
// Alt held with a letter or digit while the control has the focus:
// WM_SYSKEYDOWN to the focused window, the dialog's access keys, then
// WM_SYSKEYUP to the window focused by then.
bool PressAltKey(HWND control, WCHAR key);
// A press of the mouse on the button released off it: the button is
// pushed and lets go without a click.
bool PressOutside(HWND button);
// Picks an item as a person does: list boxes, combo boxes (through the
// drop-down), list views, tree views (depth-first order) and tab controls.
// With `more`, the item is picked with Ctrl held: a list view that keeps
// several rows selected adds it to its selection or takes it out.
bool SelectItem(HWND control, int index, bool more = false);
bool SelectItemByText(HWND control, const std::u16string& text, bool more = false);
// Expands or collapses the tree-view item with the text, as its button does.
bool ExpandTreeItem(HWND tree, const std::u16string& text, bool expand);
// The left button pressed at `from` and held while the mouse moves to `to`
// (client coordinates of the control), then released: the cursor follows,
// and the moves and the release go to the window that holds the capture,
// else to the control. False when the control is not shown and enabled.
bool Drag(HWND control, POINT from, POINT to);
// A click on an up-down control's upper or lower arrow.
bool ClickUpDown(HWND control, bool up);
// A scroll bar's or trackbar's arrow keys, page keys and ends (SB_LINEDOWN, ...).
bool Scroll(HWND control, int code);
// A right click on the control's centre: WM_CONTEXTMENU to the control, or,
// while it is disabled, to its nearest enabled ancestor, which is then the
// window clicked.
bool ContextMenu(HWND control);
// The mouse moved onto the control's centre: the cursor goes there, and the
// window that takes the mouse there (the control, or its nearest enabled
// ancestor while it is disabled) gets WM_SETCURSOR and WM_MOUSEMOVE. False
// when the control is not shown.
bool HoverMouse(HWND control);
// The text a tooltip shows for the tool window, asking the owner when the
// text is a callback; empty when the window has no tool.
std::u16string TooltipText(HWND tool_window);
// The text a tooltip shows with the pointer resting at `point` of the
// owner's client area: a rectangle tool of the owner whose rectangle holds
// the point, else the tool of the owner's child window there; nullopt when
// no tool lies there.
std::optional<std::u16string> TooltipTextAt(HWND owner, POINT point);

// Scripted answers, taken in order as the questions come.
// The button a message box answers with (IDOK, IDYES, ...), and whether its
// check box is ticked first when it has one (SHMessageBoxCheckW).
void AnswerNextMessageBox(int answer, bool tick_check_box = false);
// Runs when the next modal dialog or property sheet has shown and waits for
// input; the window stays open if the script leaves it so, and then gets
// the default answer (Escape, then closing).
void AnswerNextDialog(std::function<void(HWND window)> script);
// The command a popup menu answers with (0: dismissed).
void AnswerNextMenu(UINT command);
// The item a popup menu answers with: the one, in the popup or a submenu,
// whose text shows as `text` (the "&" access-key marks left out), else the
// first whose text is `text` followed by a bracketed part ("A5" chooses
// "A5 (148 x 210 mm)"). A grey item, a separator or no such item dismisses
// the menu.
void AnswerNextMenuItem(const std::u16string& text);
// The file a file dialog answers with; an empty path cancels it.
void AnswerNextFileDialog(const std::u16string& path);
// The font a font dialog answers with: its face, its size in tenths of a
// point and whether it is bold; an empty face cancels it.
void AnswerNextFontDialog(const std::u16string& face, int tenths, bool bold);
// The colour a colour dialog answers with; a negative value cancels it.
void AnswerNextColorDialog(long color);

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
  bool by_default;
  bool check_box = false;  // the box offered the check box of SHMessageBoxCheckW
  bool checked = false;    // and it was ticked
};
// Every message box since the last ResetUi, in order.
std::vector<MessageBoxRecord> MessageBoxLog();
// A file dialog as it was opened: the classic dialogs of commdlg.h (shell
// false, the OFN_ flags) or the shell's item dialogs (shell true, the FOS_
// options), with the start folder, the file name offered, the title and the
// file types as (name, pattern) pairs.
struct FileDialogRecord {
  bool shell = false;
  bool save = false;
  std::u16string title;
  std::u16string folder;
  std::u16string file_name;
  std::vector<std::pair<std::u16string, std::u16string>> file_types;
  DWORD flags = 0;
  // 6 when it opened under a context naming the common controls of version 6.
  DWORD common_controls = 5;
  // The OK button's text when the caller or its hook changed it; empty for
  // the dialog's own.
  std::u16string ok_label;
};
// Every file dialog since the last ResetUi, in order.
std::vector<FileDialogRecord> FileDialogLog();
// One item of a popup menu as it was shown.
struct MenuItemRecord {
  std::u16string text;  // as it shows, the "&" marks left out; empty for a separator
  UINT id = 0;
  bool separator = false;
  bool checked = false;
  bool grey = false;
  std::vector<MenuItemRecord> submenu;  // the items of the popup it opens
};
struct PopupMenuRecord {
  HWND owner = nullptr;
  POINT point{};  // where it was shown, in screen coordinates
  std::vector<MenuItemRecord> items;
  UINT chosen = 0;  // the command chosen; 0 when the menu was dismissed
};
// Every popup menu tracked since the last ResetUi, in order.
std::vector<PopupMenuRecord> PopupMenuLog();
// Every help topic asked for (HtmlHelpW HH_DISPLAY_TOPIC), in order.
std::vector<std::u16string> HelpTopicLog();
// A line for each question that got its default answer.
std::vector<std::string> DefaultAnswerLog();
// Dispatches what is queued for the thread, and due timers.
void PumpMessages();
// Drops unused answers and the logs, and destroys every window.
void ResetUi();

// A picture of the window with its children as they paint themselves: a
// 32-bit top-down DIB section of the window rectangle (DeleteObject it).
HBITMAP CaptureWindow(HWND window);
// The same written as PNG at a POSIX path.
bool SaveWindowPng(HWND window, const std::string& posix_path);

}  // namespace qvtest::ui
