// Resources of resource modules: the compiled resource files (.res) that
// resource scripts become. LoadLibraryExW maps such a file, recognised by its
// content, as a module of data whatever its name and flags; nothing in it runs.
// Strings, bitmaps, icons, dialog templates and version blocks are then found
// by type, name and language as in any module.
#pragma once

#include "types.h"
#include "winbase.h"

// The data-file loads of LoadLibraryExW. A resource file loads with any of them
// (or none); the value 9 (DONT_RESOLVE_DLL_REFERENCES with
// LOAD_WITH_ALTERED_SEARCH_PATH) is the usual one for resource-only modules.
#ifndef DONT_RESOLVE_DLL_REFERENCES
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#endif
#ifndef LOAD_LIBRARY_AS_DATAFILE
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#endif
#ifndef LOAD_WITH_ALTERED_SEARCH_PATH
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#endif
#ifndef LOAD_LIBRARY_AS_IMAGE_RESOURCE
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#endif
#ifndef LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#endif

// ---- Resource types -------------------------------------------------------

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_MANIFEST MAKEINTRESOURCEW(24)

#ifndef LANG_NEUTRAL
#define LANG_NEUTRAL 0x00
#endif
#ifndef SUBLANG_NEUTRAL
#define SUBLANG_NEUTRAL 0x00
#endif
#ifndef SUBLANG_DEFAULT
#define SUBLANG_DEFAULT 0x01
#endif

// ---- Finding and reading resources ----------------------------------------

// Types and names are integer ids (MAKEINTRESOURCEW), "#<decimal>" for the
// same id, or strings compared without regard to case. The language is chosen
// in this order: neutral, the user's UI language, its primary language, English
// (United States), then the first the module holds. Null with
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND when missing,
// ERROR_RESOURCE_DATA_NOT_FOUND for a module that holds no resources (a code
// module, a null or unknown handle).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The language given exactly (ERROR_RESOURCE_LANG_NOT_FOUND when missing);
// MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) chooses as FindResourceW does.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's bytes, valid while the module stays loaded; null for a
// resource of another module.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource_data);
// 0 for a resource of another module.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources go with their module: this does nothing and answers FALSE.
BOOL FreeResource(HGLOBAL resource_data);

// String `id` (its low 16 bits) of the module's string tables: entry id % 16
// of block id / 16 + 1. Copies at most buffer_max - 1 characters and a NUL
// and answers the count copied; with buffer_max 0 it stores a read-only
// pointer to the string (not NUL-terminated) where `buffer` points and answers
// its full length. 0 for a missing or empty string, the buffer then holding
// the empty text; 0 with ERROR_INVALID_PARAMETER for a null buffer.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int buffer_max);

// ---- Version resources ----------------------------------------------------

#define VS_FILE_INFO RT_VERSION
#define VS_VERSION_INFO 1
#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FFI_STRUCVERSION 0x00010000u

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The size of the version block of a resource file (its VS_VERSION_INFO
// resource); 0 with ERROR_FILE_NOT_FOUND, ERROR_RESOURCE_DATA_NOT_FOUND for a
// file that is no resource file, ERROR_RESOURCE_TYPE_NOT_FOUND without a
// version resource, ERROR_BAD_FORMAT for a block that is not well formed.
// `handle`, when given, is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle);
// Copies the block; FALSE with ERROR_INSUFFICIENT_BUFFER when `length` is
// less than the size above (a cut block could not be walked safely).
BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD length, LPVOID data);
// A value of a block from GetFileVersionInfoW, by path: "\" gives the
// VS_FIXEDFILEINFO, "\VarFileInfo\Translation" the language and code-page
// pairs, "\StringFileInfo\<lang><cp>\<name>" a NUL-terminated text with
// `length` its size in characters (the NUL included), any other node its
// value and the value's size. Keys are compared without regard to case. FALSE
// with ERROR_RESOURCE_TYPE_NOT_FOUND when the path names no node (or "\"
// names a block without fixed information).
BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, PUINT length);
