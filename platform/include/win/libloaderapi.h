// Code modules: shared libraries loaded by their absolute Windows path.
#pragma once

#include "types.h"
#include "winbase.h"

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

// Loads a module. There is no search path: a bare or relative name fails
// with ERROR_MOD_NOT_FOUND, as does a missing file, except the names of the
// system's own network modules ("ws2_32.dll", "wsock32.dll", "iphlpapi.dll",
// "inetmib1.dll") and of its base services ("kernel32.dll"), which are built
// in. A resource file (see
// resourceapi.h) becomes a module of data whatever the flags; any other file
// must be a shared library (else ERROR_BAD_EXE_FORMAT), loaded as code, and
// then only LOAD_WITH_ALTERED_SEARCH_PATH is accepted (it changes nothing
// without a search path; data-file loads fail with ERROR_NOT_SUPPORTED).
// Loading the same module again answers the same handle and counts one more
// reference.
HMODULE LoadLibraryW(LPCWSTR file_name);
HMODULE LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags);
// The same with the name in the ANSI code page.
HMODULE LoadLibraryExA(LPCSTR file_name, HANDLE file, DWORD flags);
// By name only (ordinals give ERROR_PROC_NOT_FOUND); a null module is the host program.
FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
// Drops one reference; the module unloads with the last.
BOOL FreeLibrary(HMODULE module);
// A loaded module by its path or its file name, without a new reference;
// null names the host program.
HMODULE GetModuleHandleW(LPCWSTR module_name);
HMODULE GetModuleHandleA(LPCSTR module_name);
// The module's path as it was loaded (the host program's on Z:). A text that
// does not fit is cut to size - 1 characters plus NUL, answering size with
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);
