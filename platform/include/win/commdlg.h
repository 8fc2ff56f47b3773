// The common file dialogs. Nothing waits for a person: the automation's
// next file answer is taken (testing.h), checked as the dialog checks what a
// person types, or the dialog is cancelled and that is logged.
#pragma once

#include <cstddef>

#include "winuser.h"

using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
static_assert(sizeof(OPENFILENAMEW) == 152 && offsetof(OPENFILENAMEW, Flags) == 96);
using LPOPENFILENAMEW = OPENFILENAMEW*;
#define OPENFILENAME_SIZE_VERSION_400W offsetof(OPENFILENAMEW, pvReserved)

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_ENABLEHOOK 0x00000020
#define OFN_EXPLORER 0x00080000

// An explorer-style dialog with OFN_ENABLEHOOK runs the hook on a child
// window of the dialog: WM_INITDIALOG with the OPENFILENAMEW as lParam,
// then WM_NOTIFY with an OFNOTIFYW whose code is CDN_INITDONE. The dialog
// (the hook window's parent) holds the OK button, control IDOK.
#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
struct OFNOTIFYW {
  NMHDR hdr;
  OPENFILENAMEW* lpOFN;
  LPWSTR pszFile;
};

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// TRUE with the chosen file in lpstrFile (and its offsets); FALSE when
// cancelled (CommDlgExtendedError 0) or on an error it names.
BOOL GetOpenFileNameW(LPOPENFILENAMEW dialog);
BOOL GetSaveFileNameW(LPOPENFILENAMEW dialog);
DWORD CommDlgExtendedError();

// The font and colour dialogs. As the file dialogs, they take the
// automation's next answer (testing.h) or are cancelled, and that is logged.
struct CHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONTW* lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  INT nSizeMin;
  INT nSizeMax;
};
static_assert(sizeof(CHOOSEFONTW) == 104 && offsetof(CHOOSEFONTW, nSizeMin) == 92);
using LPCHOOSEFONTW = CHOOSEFONTW*;

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_LIMITSIZE 0x00002000
#define CF_TTONLY 0x00040000

struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 colours
  DWORD Flags;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
static_assert(sizeof(CHOOSECOLORW) == 72 && offsetof(CHOOSECOLORW, Flags) == 40);
using LPCHOOSECOLORW = CHOOSECOLORW*;

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002

// TRUE with the chosen font in *lpLogFont (its height in the device units
// of hDC, or of the screen), iPointSize and rgbColors; FALSE when cancelled
// or when a size outside nSizeMin..nSizeMax is chosen under CF_LIMITSIZE.
BOOL ChooseFontW(LPCHOOSEFONTW font);
// TRUE with the chosen colour in rgbResult; FALSE when cancelled.
BOOL ChooseColorW(LPCHOOSECOLORW color);
