// The shell's items and its item-based open and save dialogs. The dialogs
// are the FileOpenDialog and FileSaveDialog classes of CoCreateInstance; they
// take the automation's file answers as the classic dialogs of commdlg.h do.
#pragma once

#include "objbase.h"
#include "types.h"
#include "windef.h"

// {43826D1E-E718-42EE-BC55-A1E261C37BFE}
inline constexpr IID IID_IShellItem = {0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};
// {B4DB1657-70D7-485E-8E3E-6FCB5A5C1802}
inline constexpr IID IID_IModalWindow = {0xB4DB1657, 0x70D7, 0x485E, {0x8E, 0x3E, 0x6F, 0xCB, 0x5A, 0x5C, 0x18, 0x02}};
// {42F85136-DB7E-439C-85F1-E4075D135FC8}
inline constexpr IID IID_IFileDialog = {0x42F85136, 0xDB7E, 0x439C, {0x85, 0xF1, 0xE4, 0x07, 0x5D, 0x13, 0x5F, 0xC8}};
// {84BCCD23-5FDE-4CDB-AEA4-AF64B83D78AB}
inline constexpr IID IID_IFileSaveDialog = {
    0x84BCCD23, 0x5FDE, 0x4CDB, {0xAE, 0xA4, 0xAF, 0x64, 0xB8, 0x3D, 0x78, 0xAB}};
// {DC1C5A9C-E88A-4DDE-A5A1-60F82A20AEF7}
inline constexpr CLSID CLSID_FileOpenDialog = {
    0xDC1C5A9C, 0xE88A, 0x4DDE, {0xA5, 0xA1, 0x60, 0xF8, 0x2A, 0x20, 0xAE, 0xF7}};
// {C0B4E2F3-BA21-4773-8DBA-335EC946EB8B}
inline constexpr CLSID CLSID_FileSaveDialog = {
    0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};

enum SIGDN : int {
  SIGDN_NORMALDISPLAY = 0,
  SIGDN_PARENTRELATIVEPARSING = static_cast<int>(0x80018001),
  SIGDN_DESKTOPABSOLUTEPARSING = static_cast<int>(0x80028000),
  SIGDN_FILESYSPATH = static_cast<int>(0x80058000),
};

// A file or folder of the file system, named by its absolute path.
struct IShellItem : IUnknown {
  // The folder that holds the item; E_FAIL at a drive's root.
  virtual HRESULT STDMETHODCALLTYPE GetParent(IShellItem** parent) = 0;
  // The path (SIGDN_FILESYSPATH, SIGDN_DESKTOPABSOLUTEPARSING) or the last
  // component (SIGDN_NORMALDISPLAY, SIGDN_PARENTRELATIVEPARSING) in a
  // CoTaskMemAlloc string the caller frees.
  virtual HRESULT STDMETHODCALLTYPE GetDisplayName(SIGDN kind, LPWSTR* name) = 0;

 protected:
  ~IShellItem() = default;
};

// The item of an existing file or folder's absolute path, asked for `riid`
// (IID_IShellItem); HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when it does not
// exist, E_INVALIDARG for a relative path. Also exported by "Shell32.dll".
HRESULT SHCreateItemFromParsingName(LPCWSTR path, void* bind_context, REFIID riid, void** item);

struct COMDLG_FILTERSPEC {
  LPCWSTR pszName;  // "Text files"
  LPCWSTR pszSpec;  // "*.txt;*.log"
};

// The options of SetOptions and GetOptions.
#define FOS_OVERWRITEPROMPT 0x00000002
#define FOS_STRICTFILETYPES 0x00000004
#define FOS_NOCHANGEDIR 0x00000008
#define FOS_PICKFOLDERS 0x00000020
#define FOS_FORCEFILESYSTEM 0x00000040
#define FOS_NOVALIDATE 0x00000100
#define FOS_ALLOWMULTISELECT 0x00000200
#define FOS_PATHMUSTEXIST 0x00000800
#define FOS_FILEMUSTEXIST 0x00001000
#define FOS_CREATEPROMPT 0x00002000
#define FOS_NOREADONLYRETURN 0x00008000
#define FOS_NOTESTFILECREATE 0x00010000
#define FOS_DONTADDTORECENT 0x02000000
#define FOS_FORCESHOWHIDDEN 0x10000000

struct IModalWindow : IUnknown {
  // Runs the dialog; S_OK when a file was chosen,
  // HRESULT_FROM_WIN32(ERROR_CANCELLED) when the person cancelled.
  virtual HRESULT STDMETHODCALLTYPE Show(HWND owner) = 0;

 protected:
  ~IModalWindow() = default;
};

// The open dialog (and the base of the save dialog). Its options start as
// FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST | FOS_NOCHANGEDIR for opening and
// FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST | FOS_NOREADONLYRETURN |
// FOS_NOCHANGEDIR for saving. Neither moves the working folder: a caller
// that wants the chosen folder current sets it itself.
struct IFileDialog : IModalWindow {
  // The file types offered, copied; the first is shown unless
  // SetFileTypeIndex (1-based) picks another. E_UNEXPECTED once set.
  virtual HRESULT STDMETHODCALLTYPE SetFileTypes(UINT count, const COMDLG_FILTERSPEC* types) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFileTypeIndex(UINT index) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFileTypeIndex(UINT* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOptions(DWORD options) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetOptions(DWORD* options) = 0;
  // The folder shown first, kept with a reference.
  virtual HRESULT STDMETHODCALLTYPE SetFolder(IShellItem* folder) = 0;
  // The file name shown in the name box.
  virtual HRESULT STDMETHODCALLTYPE SetFileName(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetTitle(LPCWSTR title) = 0;
  // The text of the OK button in place of "Open" or "Save".
  virtual HRESULT STDMETHODCALLTYPE SetOkButtonLabel(LPCWSTR text) = 0;
  // The extension added to a typed name that has none ("txt", no dot).
  virtual HRESULT STDMETHODCALLTYPE SetDefaultExtension(LPCWSTR extension) = 0;
  // The chosen file after Show answered S_OK; E_UNEXPECTED before.
  virtual HRESULT STDMETHODCALLTYPE GetResult(IShellItem** item) = 0;

 protected:
  ~IFileDialog() = default;
};

struct IFileSaveDialog : IFileDialog {
  // The item whose name and folder the dialog starts from.
  virtual HRESULT STDMETHODCALLTYPE SetSaveAsItem(IShellItem* item) = 0;

 protected:
  ~IFileSaveDialog() = default;
};
