// INI files ("profiles"): sections of key=value lines.
//
// Section and key names are compared without regard to case; where a name
// occurs twice, the first one counts. Values are read without surrounding
// blanks and without one pair of enclosing quotes. Lines starting with ";"
// are comments. A file name without a folder is in the Windows folder; a
// null file name is win.ini there.
//
// Encoding: a file with a UTF-16LE byte-order mark is read and written as
// UTF-16LE, one with a UTF-8 mark as UTF-8; any other file is text in the
// ANSI code page, and that is also how a new file is written, so characters
// the page lacks become "?" (as on Windows).
//
// The list forms (null section: the section names; null key: the key names;
// the section readers) give NUL-ended strings followed by one more NUL. A
// list that does not fit is cut and still ends in two NULs, answering size - 2;
// a single value that does not fit is cut, answering size - 1.
#pragma once

#include "types.h"
#include "winbase.h"

// The value, or the default (without its trailing blanks) when the file,
// section or key is missing. Answers the characters copied without the NUL.
DWORD GetPrivateProfileStringW(LPCWSTR app_name, LPCWSTR key_name, LPCWSTR default_value, LPWSTR returned_string,
                               DWORD size, LPCWSTR file_name);
DWORD GetPrivateProfileSectionNamesW(LPWSTR returned_strings, DWORD size, LPCWSTR file_name);
// The section's entries as "key=value" strings.
DWORD GetPrivateProfileSectionW(LPCWSTR app_name, LPWSTR returned_string, DWORD size, LPCWSTR file_name);
// The same in the ANSI code page, names and file name included.
DWORD GetPrivateProfileSectionA(LPCSTR app_name, LPSTR returned_string, DWORD size, LPCSTR file_name);
// The value's leading decimal number (signed); 0 for a value that does not
// start with one; the default when the key is missing.
UINT GetPrivateProfileIntW(LPCWSTR app_name, LPCWSTR key_name, INT default_value, LPCWSTR file_name);

// Sets a value, creating the file, the section and the key as needed; a null
// value deletes the key, a null key the whole section.
BOOL WritePrivateProfileStringW(LPCWSTR app_name, LPCWSTR key_name, LPCWSTR string, LPCWSTR file_name);
// The section's entries become the NUL-separated "key=value" lines of
// `string` (ended by an empty string); a null string deletes the section.
BOOL WritePrivateProfileSectionW(LPCWSTR app_name, LPCWSTR string, LPCWSTR file_name);

// A block of bytes as upper-case hex followed by a checksum byte, the sum of
// the bytes modulo 256. A null block deletes the key.
BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file_name);
// Fills `data` only when the value holds exactly `size` bytes and the right
// checksum; otherwise FALSE with ERROR_INVALID_DATA (ERROR_FILE_NOT_FOUND
// when the key is missing).
BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file_name);
