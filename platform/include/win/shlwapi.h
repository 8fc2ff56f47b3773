// The shell's light-weight utilities: the message box the user may suppress.
#pragma once

#include "types.h"
#include "windef.h"

// The longest registry value name the suppressible box takes, with its NUL.
#define REGSTR_MAX_VALUE_LENGTH 256

// A message box (MB_OK, MB_OKCANCEL or MB_YESNO, with an optional icon)
// with a check box that stops it from showing again. Once the user has
// ticked the check box and not declined (Cancel or No), the choice is kept
// for the current user as the string value `value_name` of
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\DontShowMeThisDialogAgain,
// and from then on the box shows nothing and answers `default_answer`.
// Otherwise the button pressed (IDOK, IDCANCEL, IDYES, IDNO); -1 for other
// buttons, a null or too long value name or an invalid owner.
int SHMessageBoxCheckW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, int default_answer, LPCWSTR value_name);

// FILE_ATTRIBUTE_DIRECTORY when the path names an existing folder, else FALSE.
BOOL PathIsDirectoryW(LPCWSTR path);
// `file` appended to `directory` with one "\" between them, "." and ".."
// components applied, into `destination` (MAX_PATH characters); `file`
// alone when it is absolute ("X:\..." or "\\server..."), or rooted ("\..."),
// then on the drive of `directory`. Answers `destination`; null with an
// empty destination when the result does not fit or both parts are null.
LPWSTR PathCombineW(LPWSTR destination, LPCWSTR directory, LPCWSTR file);
