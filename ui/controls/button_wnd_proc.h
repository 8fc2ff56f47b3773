// The window procedure that buttons and edit boxes put on their item: the
// control object is the window's user data and gets every message as a
// message record, and hands it on to the procedure it replaced.
#pragma once

#include <win/windows.h>
#include <win/winuser.h>

namespace Qvpf {

class CMsgInfo;

class CSubclassedControl {
 public:
  virtual ~CSubclassedControl();
  // The message of the item's own window; E_FAIL when nothing was replaced.
  virtual LRESULT WindowProc(CMsgInfo* message);

 protected:
  // Once per object: puts ButtonWndProc on the window and keeps the one it
  // replaced; a window that another control holds already stays with it.
  void SubclassWindow(HWND window);
  LRESULT CallSavedProc(CMsgInfo* message) const;
  bool IsSubclassed() const { return m_savedProc != nullptr; }

 private:
  HWND m_hSubclassed = nullptr;
  WNDPROC m_savedProc = nullptr;
};

LRESULT CALLBACK ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace Qvpf
