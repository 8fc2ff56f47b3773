// The holder of one subclassed window: it takes the window's messages
// first, through one shared window procedure that finds the holder by a
// window property, and hands on to the procedure it replaced. The window
// gets its own procedure back when it is destroyed.
#pragma once

#include <win/windows.h>
#include <win/winuser.h>

namespace Qvpf {

class CSubClassBase {
 public:
  CSubClassBase() = default;
  // A window that outlives its holder gets its own procedure back.
  virtual ~CSubClassBase();
  CSubClassBase(const CSubClassBase&) = delete;
  CSubClassBase& operator=(const CSubClassBase&) = delete;

  // The window's messages; the base hands them to the replaced procedure.
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Takes over the window's messages; false for no window. A window that
  // another holder took over keeps its own procedure behind this holder.
  bool SubclassWindow(HWND window);
  // Gives the window its replaced procedure back, when this holder still
  // has it.
  void Release();
  HWND GetHwnd() const { return m_hWnd; }

  // The shared procedure of every subclassed window.
  static LRESULT CALLBACK SubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  HWND m_hWnd = nullptr;
  WNDPROC m_pfnPrevious = nullptr;
};

}  // namespace Qvpf
