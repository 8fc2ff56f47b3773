// One window message on its way from a page or dialog to the controls it
// concerns: the message with its two parameters, the window that received
// it, the answer being built, and whether a control already asked for the
// window's refresh while handling it.
#pragma once

#include <win/windows.h>
#include <win/winuser.h>

namespace Qvpf {

class CMsgInfo {
 public:
  CMsgInfo(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
      : m_message(message), m_wParam(wParam), m_lParam(lParam), m_hWnd(window) {}
  virtual ~CMsgInfo() = default;

  UINT GetMessage() const { return m_message; }
  WPARAM GetWParam() const { return m_wParam; }
  LPARAM GetLParam() const { return m_lParam; }
  HWND GetHwnd() const { return m_hWnd; }
  LRESULT GetResult() const { return m_result; }
  void SetResult(LRESULT result) { m_result = result; }
  // A button's click, as its parent hears it.
  bool IsButtonClick() const { return m_message == WM_COMMAND && HIWORD(m_wParam) == BN_CLICKED; }
  // The notification header of a WM_NOTIFY; null for other messages.
  const NMHDR* GetNotifyHeader() const;

  // The control window the message is about; null when it names none.
  HWND GetMessageTargetWindow() const;
  // Posts one WM_APP+1 to the window, however many controls ask while this
  // message is handled.
  void PostRefreshOnce();

 private:
  UINT m_message;
  WPARAM m_wParam;
  LPARAM m_lParam;
  HWND m_hWnd;
  LRESULT m_result = 0;
  bool m_refreshPosted = false;
};

// The messages the windows of the user interface send themselves.
inline constexpr UINT kMsgRefreshControls = WM_APP + 1;
inline constexpr UINT kMsgShowPendingMessages = WM_APP + 2;
// From an edit box to the button that takes its pending text.
inline constexpr UINT kMsgPendingEdit = WM_APP + 3;
inline constexpr UINT kMsgBuildHotKeyTable = WM_APP + 4;

}  // namespace Qvpf
