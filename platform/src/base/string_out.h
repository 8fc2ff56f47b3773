// The two ways Windows hands a string back into a caller's buffer.
#pragma once

#include <string_view>

#include <win/types.h>

namespace qvplat {

// The query protocol of GetEnvironmentVariableW, GetTempPathW and their kin:
// when text and NUL fit, copies them and answers the length without the NUL;
// otherwise leaves the buffer alone and answers the size needed with the NUL.
DWORD ReturnOrQuerySize(std::u16string_view text, LPWSTR buffer, DWORD size);

// Copies text and NUL when they fit and answers true; otherwise false.
bool CopyWithNul(std::u16string_view text, LPWSTR buffer, DWORD size);

// The protocol of GetLocaleInfoW and its kin: with a size of 0 answers the
// units needed with the NUL; otherwise copies text and NUL and answers the
// units written, or fails with ERROR_INSUFFICIENT_BUFFER and answers 0.
int ReturnLocaleText(std::u16string_view text, LPWSTR buffer, int size);

// Reads a NUL-terminated wide string; empty for null.
std::u16string_view WideArg(LPCWSTR text);

}  // namespace qvplat
