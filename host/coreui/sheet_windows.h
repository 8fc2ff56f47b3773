// What the sheet commands ask of a window: its class and, of a property
// sheet, the page it shows.
#pragma once

#include <iterator>
#include <string>

#include <win/commctrl.h>
#include <win/prsht.h>
#include <win/windows.h>

namespace qvhost {

inline std::u16string WindowClassName(HWND window) {
  WCHAR name[64] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return name;
}

inline HWND CurrentSheetPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

}  // namespace qvhost
