// The classes every process finds registered.
#include <mutex>

#include <win/commctrl.h>

#include "ui/controls.h"
#include "ui/window.h"

namespace qvplat::ui {

// Registers the built-in window classes from one table, once per process, so that windows can be
// created by these names. Both common-control entry points below run the same registration, so a
// program may call either of them, repeatedly or not at all, without registering a class twice.
// Threads that arrive together wait in call_once until the whole table is done.
void EnsureSystemClasses() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    struct SystemClass {
      const char16_t* name;
      WNDPROC proc;
      UINT style;
      int extra;
      int background;  // COLOR_* + 1, or 0
    };
    const SystemClass classes[] = {
        {u"#32769", DefWindowProcW, 0, 0, COLOR_BACKGROUND + 1},
        {u"#32770", DefDlgProcW, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, COLOR_3DFACE + 1},
        {u"Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC, 0, 0},
        {u"Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, 0, 0},
        {u"Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, 0, 0},
        {u"ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, 0},
        {u"ComboBox", ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, 0},
        {u"ComboLBox", ComboLBoxProc, CS_DBLCLKS | CS_SAVEBITS, 0, COLOR_WINDOW + 1},
        {u"ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, 0, 0},
        {u"SysListView32", ListViewProc, CS_DBLCLKS, 0, COLOR_WINDOW + 1},
        {u"SysTreeView32", TreeViewProc, CS_DBLCLKS, 0, COLOR_WINDOW + 1},
        {u"msctls_updown32", UpDownProc, 0, 0, 0},
        {u"msctls_trackbar32", TrackbarProc, 0, 0, 0},
        {u"SysTabControl32", TabControlProc, CS_DBLCLKS, 0, 0},
        {u"tooltips_class32", TooltipProc, CS_SAVEBITS, 0, COLOR_INFOBK + 1},
        {u"msctls_progress32", ProgressBarProc, 0, 0, 0},
        {u"SysDateTimePick32", DateTimePickerProc, CS_DBLCLKS, 0, 0},
    };
    // The brush field takes a colour index plus one in place of a handle. The added one keeps
    // index 0 apart from "no brush": COLOR_WINDOW is 5 and goes in as 6, while a plain 0 becomes a
    // null handle.
    for (const SystemClass& c : classes)
      RegisterSystemClass(c.name, c.proc, c.style, c.extra,
                          reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(c.background)));
  });
}

}  // namespace qvplat::ui

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  qvplat::ui::EnsureSystemClasses();
  // The classes are registered whatever the argument holds; the result only tells whether the
  // structure was given with the expected size.
  return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

void InitCommonControls() { qvplat::ui::EnsureSystemClasses(); }
