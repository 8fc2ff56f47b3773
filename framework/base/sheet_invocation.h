// How a document-properties sheet was opened: from an application, as the
// printer's "Printing Defaults" sheet, or from the shell, told by the sheet's
// window chain and captions.
#pragma once

#include <string>

#include <win/windows.h>
#include <win/winuser.h>

namespace Qvpf {

// The sheet kind of the caller (0 to 4) turned into the code of how the sheet
// was opened: 0 for kind 0; for kind 1, 2 when no defaults caption is found
// and 1 when one is; 3, 4 and 5 for kinds 2, 3 and 4; 10 for any other kind.
// *detail (may be null) receives the caption match of MatchDefaultsCaption
// for kind 1, else 0. Before 5.1 the shell decides between kinds 1 and 2.
DWORD GetSheetInvocationSource(HWND page, const std::u16string& driver_name, DWORD sheet_kind, DWORD* detail);

// Whether the top window of the window's parent chain belongs to the shell's
// module "SHELL32" (the whole file name without folder and extension,
// case-sensitive); false for a null window.
bool IsShellOwnedWindow(HWND window);

// True when the caption of the window chain (that of the last window that
// still has a parent) holds no defaults caption. *detail (may be null): 3 when
// it holds the system's own caption, 2 for a built-in one, 1 for none. When
// the driver name itself holds the caption text, the caption must hold it
// twice.
bool MatchDefaultsCaption(HWND window, const std::u16string& driver_name, DWORD* detail);

// The system's localized caption of the defaults sheet, read from the
// print-settings module's strings; false when it is not available.
bool GetPrintingDefaultsCaption(std::u16string& caption);

}  // namespace Qvpf
