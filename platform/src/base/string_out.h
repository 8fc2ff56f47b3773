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

// Reads a NUL-terminated wide string; empty for null.
std::u16string_view WideArg(LPCWSTR text);

}  // namespace qvplat
