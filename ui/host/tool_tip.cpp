// The tool tip of a page or dialog, whose texts are asked for as each tip
// shows so they follow the settings.
#include "ui/host/tool_tip.h"

#include <win/commctrl.h>

#include "framework/base/plugin_class_factory.h"
#include "framework/base/system_queries.h"

namespace Qvpf {
namespace {

// The size of the tool record of systems before 5.1.
constexpr UINT kShortToolRecord = 64;

}  // namespace

bool CToolTip::Create(HWND owner, int maxWidth) {
  INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  m_owner = owner;
  // The tooltip control checks the record by its size, so the size is chosen once here and
  // SendTool puts it into every record.
  m_recordSize = GetWindowsVersionKind() == 1 ? kShortToolRecord : sizeof(TOOLINFOW);
  // TTS_ALWAYSTIP shows tips even while the owner is inactive, and TTS_NOPREFIX keeps an ampersand
  // in a text visible.
  m_window =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, FindOwnModule(), nullptr);
  if (m_window == nullptr) return false;
  // Setting a maximum width also lets the control break long texts into several lines.
  if (maxWidth != 0) SendMessageW(m_window, TTM_SETMAXTIPWIDTH, 0, maxWidth);
  return true;
}

LRESULT CToolTip::SendTool(UINT message, TOOLINFOW& tool) {
  if (m_window == nullptr) return 0;
  // The control identifies a tool by `hwnd` and `uId` together. Filling the owner in here means
  // that an update finds the tool which an add call made with the same id.
  tool.cbSize = m_recordSize;
  tool.hwnd = m_owner;
  return SendMessageW(m_window, message, 0, reinterpret_cast<LPARAM>(&tool));
}

bool CToolTip::AddToolRect(UINT_PTR id, const RECT& rect, LPWSTR text) {
  TOOLINFOW tool{};
  // Without TTF_IDISHWND the id is a plain number and the rectangle is in the owner's client
  // coordinates. TTF_SUBCLASS lets the control watch the mouse itself, so no messages need
  // relaying.
  tool.uFlags = TTF_SUBCLASS;
  tool.uId = id;
  tool.rect = rect;
  tool.lpszText = text;
  return SendTool(TTM_ADDTOOLW, tool) != 0;
}

bool CToolTip::AddToolText(HWND window, LPWSTR text) {
  TOOLINFOW tool{};
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.uId = reinterpret_cast<UINT_PTR>(window);
  tool.lpszText = text;
  return SendTool(TTM_ADDTOOLW, tool) != 0;
}

bool CToolTip::AddTool(HWND window) {
  TOOLINFOW tool{};
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.uId = reinterpret_cast<UINT_PTR>(window);
  tool.hinst = FindOwnModule();
  // This value makes the control send TTN_GETDISPINFOW to the tool's `hwnd`, which SendTool sets
  // to the owner, so the owner must answer it.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  return SendTool(TTM_ADDTOOLW, tool) != 0;
}

LRESULT CToolTip::UpdateToolText(HWND window, LPWSTR text) {
  TOOLINFOW tool{};
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.uId = reinterpret_cast<UINT_PTR>(window);
  tool.hinst = FindOwnModule();
  tool.lpszText = text;
  SendTool(TTM_UPDATETIPTEXTW, tool);
  // TTM_UPDATETIPTEXTW returns nothing useful, so the result comes from the redraw; without a
  // tooltip window it is 0.
  return m_window == nullptr ? 0 : SendMessageW(m_window, TTM_UPDATE, 0, 0);
}

LRESULT CToolTip::UpdateToolTextById(UINT_PTR id, LPWSTR text) {
  TOOLINFOW tool{};
  tool.uFlags = TTF_SUBCLASS;
  tool.uId = id;
  tool.lpszText = text;
  return SendTool(TTM_UPDATETIPTEXTW, tool);
}

LRESULT CToolTip::SetToolRect(UINT_PTR id, const RECT& rect) {
  TOOLINFOW tool{};
  tool.uFlags = TTF_SUBCLASS;
  tool.uId = id;
  tool.rect = rect;
  return SendTool(TTM_NEWTOOLRECTW, tool);
}

}  // namespace Qvpf
