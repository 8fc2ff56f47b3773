// The window procedures of the system classes.
#pragma once

#include <optional>
#include <string>

#include <win/winuser.h>

namespace qvplat::ui {

LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboLBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DateTimePickerProc(HWND, UINT, WPARAM, LPARAM);

// The text the tooltip shows for a tool window (asking its owner for a
// callback text); nullopt when the tooltip has no such tool.
std::optional<std::u16string> ToolTextOf(HWND tooltip, HWND tool_window);
// The text of the owner's rectangle tool that holds the point (client
// coordinates); nullopt when none does.
std::optional<std::u16string> ToolTextAt(HWND tooltip, HWND owner, POINT point);

// The combo box whose list ("ComboLBox") the window is; null for any other.
HWND DroppedListOwner(HWND list);

}  // namespace qvplat::ui
