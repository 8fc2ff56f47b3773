// Files and folders by Windows path: handles to open files, find searches,
// folders, copying and moving, the temporary, Windows and system folders.
// Paths are Windows paths (C:\..., Z:\ for the machine's own root); a name
// whose exact spelling is missing is found without regard to case.
#pragma once

#include "types.h"
#include "winbase.h"
#include "winnt.h"

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x00000001

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// ---- Open files -----------------------------------------------------------

// Opens or creates a file (never a folder: ERROR_ACCESS_DENIED). The share
// mode is kept: an open that conflicts with another open of the same file
// in this process fails with ERROR_SHARING_VIOLATION, as on Windows. A file
// made here takes the access list of the descriptor given (as
// CreateDirectoryW does, execute rights dropped). Of the attributes only
// FILE_ATTRIBUTE_READONLY is kept (as the file's permissions);
// a read-only file cannot be opened for writing. CREATE_ALWAYS and OPEN_ALWAYS
// on an existing file succeed with ERROR_ALREADY_EXISTS as last error.
// With FILE_FLAG_OPEN_REPARSE_POINT a symbolic link at the name is never
// followed: the open fails with ERROR_ACCESS_DENIED and the link's target is
// left alone (Windows would open the link itself, which no caller here wants).
// Overlapped (asynchronous) handles are not provided.
HANDLE CreateFileW(LPCWSTR file_name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation_disposition, DWORD flags_and_attributes, HANDLE template_file);
// Reads up to `bytes`; TRUE with 0 read at the end of the file. `overlapped` must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD bytes_read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD bytes_written, LPOVERLAPPED overlapped);
// Without a high part the distance is a signed 32-bit value and the new
// position must fit in 32 bits. INVALID_SET_FILE_POINTER on failure (with a
// high part that value may also be a valid low part: check GetLastError).
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD size_high);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// Cuts or extends the file at the current position.
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// Times are FILETIME (100 ns since 1601, UTC). The creation time is the
// file's birth time where the file system keeps one, else its write time;
// SetFileTime cannot change it and needs a handle open for writing.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* last_access, const FILETIME* last_write);

// ---- Attributes -----------------------------------------------------------

// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_READONLY for a file
// without write permission, else FILE_ATTRIBUTE_NORMAL.
DWORD GetFileAttributesW(LPCWSTR file_name);
// Only the read-only bit of a file is kept; other bits are accepted and dropped.
BOOL SetFileAttributesW(LPCWSTR file_name, DWORD attributes);

// ---- Find -----------------------------------------------------------------

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using PWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
static_assert(sizeof(WIN32_FIND_DATAW) == 592);

// The last component may hold the wildcards * and ? (matched without regard
// to case; "*.*" matches every name). Outside a drive's root a wildcard
// search also yields "." and "..". Names come in the order of their
// upper-cased text. A name that is a symbolic link carries
// FILE_ATTRIBUTE_REPARSE_POINT beside the attributes of what it points to.
// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileW(LPCWSTR file_name, LPWIN32_FIND_DATAW find_data);
// FALSE with ERROR_NO_MORE_FILES after the last name.
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW find_data);
BOOL FindClose(HANDLE find);

// ---- Folders, deleting, moving, copying -----------------------------------

// ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when the parent is missing.
// A descriptor's access list (win/securitybaseapi.h) becomes the folder's
// permissions: it may grant the current user, its group and Everyone;
// other SIDs and denying ACEs fail with ERROR_NOT_SUPPORTED.
BOOL CreateDirectoryW(LPCWSTR path_name, LPSECURITY_ATTRIBUTES security);
// ERROR_DIR_NOT_EMPTY, or ERROR_DIRECTORY for a file.
BOOL RemoveDirectoryW(LPCWSTR path_name);
// A folder or a read-only file is refused (ERROR_ACCESS_DENIED), and so is a
// file this process holds open without FILE_SHARE_DELETE (ERROR_SHARING_VIOLATION).
BOOL DeleteFileW(LPCWSTR file_name);
// Renames a file or folder on the same drive (ERROR_NOT_SAME_DEVICE across
// file systems). An existing target is replaced only with
// MOVEFILE_REPLACE_EXISTING (else ERROR_ALREADY_EXISTS) and never when it is
// a folder or read-only (ERROR_ACCESS_DENIED).
BOOL MoveFileExW(LPCWSTR existing_file_name, LPCWSTR new_file_name, DWORD flags);
// Copies contents, read-only bit and write time (and, for a program of this
// machine, that it may be run). With fail_if_exists an
// existing target fails with ERROR_FILE_EXISTS.
BOOL CopyFileW(LPCWSTR existing_file_name, LPCWSTR new_file_name, BOOL fail_if_exists);

// ---- Folders of the system and names ---------------------------------------

// These answer the length without the NUL when the text fits into `size`
// characters, else the size needed with the NUL.

// TMP, TEMP or USERPROFILE of the environment, else the Windows folder,
// always ending in "\".
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// <path>\<up to 3 characters of prefix><unique in hex>.tmp into a buffer of
// MAX_PATH. A unique number of 0 picks a free one and creates the empty file;
// any other number (its low 16 bits) only makes the name. Answers the number
// used, 0 on failure (ERROR_DIRECTORY when the folder cannot hold the file).
UINT GetTempFileNameW(LPCWSTR path_name, LPCWSTR prefix, UINT unique, LPWSTR temp_file_name);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);  // C:\Windows unless a test moved it
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);   // the Windows folder's System32
// The absolute, normalised form ("." and ".." applied, "\" separators). A
// relative name is taken from the process's working folder in its Windows
// form. *file_part, when given, points at the last component in `buffer`
// (null when the path ends in "\").
DWORD GetFullPathNameW(LPCWSTR file_name, DWORD size, LPWSTR buffer, LPWSTR* file_part);
// The short form of an existing path. This machine's file systems keep no
// 8.3 names, so it is the path as given; ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when nothing is there (the query protocol above).
DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR buffer, DWORD size);
// The process's working folder in its Windows form, without a trailing "\"
// except at a drive's root (the query protocol above). It starts as the
// folder the process started in and is one for every thread.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
// Moves the working folder to an existing folder (a relative name is taken
// from the current one); FALSE with the error of GetFileAttributesW,
// ERROR_DIRECTORY for a file, ERROR_FILENAME_EXCED_RANGE when too long.
BOOL SetCurrentDirectoryW(LPCWSTR path_name);
