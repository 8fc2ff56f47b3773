// The shell's special folders.
#pragma once

#include "types.h"
#include "winerror.h"

#define CSIDL_PERSONAL 0x0005          // the user's documents
#define CSIDL_COMMON_DOCUMENTS 0x002e  // the documents every user shares
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// The folder's path in `path` (MAX_PATH characters), on the Windows folder's
// drive: C:\Users\<user name>\Documents for CSIDL_PERSONAL and
// C:\Users\Public\Documents for CSIDL_COMMON_DOCUMENTS; the current and the
// default path are the same. S_OK when the folder exists or was made
// (CSIDL_FLAG_CREATE); S_FALSE with an empty path when it does not exist;
// E_INVALIDARG for another folder, flags or a token (only the calling
// user's folders are known), or a null path; E_FAIL when it cannot be made.
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
