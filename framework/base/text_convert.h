// Moving text between the framework's narrow UTF-8 (or ANSI) strings and
// the wide UTF-16 strings of the Win32 calls. Each conversion reads its
// source up to the first NUL and answers the empty string when the system
// converter fails.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

std::u16string Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);
// The system ANSI code page.
std::u16string AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::u16string& text);
std::string AnsiToUtf8(const std::string& text);
std::u16string MultiByteToWide(const std::string& text, UINT code_page);
std::string WideToMultiByte(const std::u16string& text, UINT code_page);

// Converts NUL-terminated text into a new buffer of exactly the reported
// size; answers the count of wide characters written, the terminator
// included, or 0 on failure. A failed length query leaves `out` untouched, a
// failed conversion empties it.
int MultiByteToWideAlloc(const char* text, UINT code_page, std::unique_ptr<WCHAR[]>& out);

}  // namespace Qvpf
