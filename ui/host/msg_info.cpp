// The record of one window message as it passes from a page or dialog to
// its controls.
#include "ui/host/msg_info.h"

#include <win/commctrl.h>

namespace Qvpf {
namespace {

// The shown child of the page under a screen point, disabled ones included;
// null over none.
HWND ShownChildAt(HWND page, POINT point) {
  if (!ScreenToClient(page, &point)) return nullptr;
  const HWND child = ChildWindowFromPointEx(page, point, CWP_SKIPINVISIBLE);
  return child == page ? nullptr : child;
}

}  // namespace

const NMHDR* CMsgInfo::GetNotifyHeader() const {
  return m_message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(m_lParam) : nullptr;
}

HWND CMsgInfo::GetMessageTargetWindow() const {
  switch (m_message) {
    case WM_NOTIFY: {
      const NMHDR* header = GetNotifyHeader();
      if (header == nullptr || header->code != TTN_GETDISPINFOW) return nullptr;
      return reinterpret_cast<HWND>(header->idFrom);
    }
    case WM_HELP: {
      const auto* help = reinterpret_cast<const HELPINFO*>(m_lParam);
      return help == nullptr ? nullptr : static_cast<HWND>(help->hItemHandle);
    }
    case WM_CONTEXTMENU: {
      const auto clicked = reinterpret_cast<HWND>(m_wParam);
      if (clicked != m_hWnd) return clicked;
      const HWND child = ShownChildAt(m_hWnd, POINT{GET_X_LPARAM(m_lParam), GET_Y_LPARAM(m_lParam)});
      return child == nullptr ? clicked : child;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<HWND>(m_lParam);
    default: return nullptr;
  }
}

void CMsgInfo::PostRefreshOnce() {
  if (m_refreshPosted || m_hWnd == nullptr) return;
  PostMessageW(m_hWnd, kMsgRefreshControls, 0, 0);
  m_refreshPosted = true;
}

}  // namespace Qvpf
