// The subclass procedure that hands a button's or edit box's messages to its
// control object before the procedure it replaced.
#include "ui/controls/button_wnd_proc.h"

#include "ui/host/msg_info.h"

namespace Qvpf {

CSubclassedControl::~CSubclassedControl() {
  // The window may outlive its control: it gets its own procedure back.
  if (m_savedProc == nullptr || !IsWindow(m_hSubclassed)) return;
  SetWindowLongPtrW(m_hSubclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_savedProc));
  SetWindowLongPtrW(m_hSubclassed, GWLP_USERDATA, 0);
}

void CSubclassedControl::SubclassWindow(HWND window) {
  if (m_savedProc != nullptr || window == nullptr) return;
  // A second control on an item that one already holds would save
  // ButtonWndProc as the procedure to hand on to, and every message would
  // then come back to it without end: the first holder keeps the window.
  if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ButtonWndProc)) return;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_savedProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonWndProc)));
  m_hSubclassed = window;
}

LRESULT CSubclassedControl::WindowProc(CMsgInfo* message) { return CallSavedProc(message); }

LRESULT CSubclassedControl::CallSavedProc(CMsgInfo* message) const {
  if (m_savedProc == nullptr) return E_FAIL;
  return CallWindowProcW(m_savedProc, message->GetHwnd(), message->GetMessage(), message->GetWParam(),
                         message->GetLParam());
}

LRESULT CALLBACK ButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<CSubclassedControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  CMsgInfo record(window, message, wParam, lParam);
  return control->WindowProc(&record);
}

}  // namespace Qvpf
