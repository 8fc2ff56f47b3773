// The tool tip of a page or dialog: one tooltip window owned by the window,
// with the controls' windows registered as its tools. The texts are asked
// for when a tip shows (TTN_GETDISPINFOW), so they follow the settings.
#pragma once

#include <win/commctrl.h>
#include <win/windows.h>

namespace Qvpf {

class CToolTip {
 public:
  CToolTip() = default;
  // The tooltip window is destroyed with its owner.
  virtual ~CToolTip() = default;
  CToolTip(const CToolTip&) = delete;
  CToolTip& operator=(const CToolTip&) = delete;

  // Makes the tooltip window over the owner; `maxWidth` 0 keeps the
  // default width. False when the window cannot be made.
  virtual bool Create(HWND owner, int maxWidth);
  // A tool for a rectangle of the owner window.
  virtual bool AddToolRect(UINT_PTR id, const RECT& rect, LPWSTR text);
  // A tool for a whole window with a fixed text.
  virtual bool AddToolText(HWND window, LPWSTR text);
  // A tool for a whole window whose text is asked for when it shows.
  virtual bool AddTool(HWND window);
  // A new fixed text for a window's tool, shown at once when its tip is up;
  // the result of the redraw.
  virtual LRESULT UpdateToolText(HWND window, LPWSTR text);
  // A new fixed text for a rectangle tool.
  virtual LRESULT UpdateToolTextById(UINT_PTR id, LPWSTR text);
  // Moves a rectangle tool; an empty rectangle takes its tip away.
  virtual LRESULT SetToolRect(UINT_PTR id, const RECT& rect);

  HWND GetOwner() const { return m_owner; }
  HWND GetHwnd() const { return m_window; }

 private:
  LRESULT SendTool(UINT message, TOOLINFOW& tool);

  HWND m_owner = nullptr;
  HWND m_window = nullptr;
  // Systems before 5.1 take the shorter record without the reserved field.
  UINT m_recordSize = sizeof(TOOLINFOW);
};

}  // namespace Qvpf
