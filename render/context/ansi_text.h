// Texts between wide characters and the ANSI code page, handed out as
// strings or as GlobalAlloc'ed blocks the caller frees with GlobalFree; every
// conversion uses the usable code page of GetUsableCodePage(0). Unlike the
// render core's 0 and -1, the block converters answer 1 on success and 0 on
// failure, the others as each line says; none sets the last error.
#pragma once

#include <string>
#include <string_view>

#include <win/windows.h>

namespace Qvpf {

// The code page when it is not 0 and the system converts in it, else the
// active ANSI code page.
UINT GetUsableCodePage(UINT codePage);
// The same conversions into strings, for code that owns its texts; false
// when the text does not convert.
bool WideToAnsiText(std::u16string_view wide, std::string& ansi);
bool AnsiToWideText(std::string_view ansi, std::u16string& wide);
// New GlobalAlloc'ed copies in the ANSI code page and back. The ANSI length
// leaves out the terminator, the wide count takes it in. 1 on success.
int WideToAnsiAlloc(LPCWSTR text, LPSTR* out, DWORD* length);
int AnsiToWideAlloc(LPCSTR text, LPWSTR* out, DWORD* count);
// The converted length counted character by character; a size of 0 answers
// that length + 1; otherwise converts into the buffer and terminates it.
// 0 for a negative size, a missing buffer, or one too small for the text and
// its terminator.
int WideToAnsiCounted(UINT codePage, LPCWSTR text, LPSTR buffer, int size);
// Zero-filled copies: counted length + 2 bytes; length + 1 wide characters.
LPSTR WideToAnsiDup(LPCWSTR text);
LPWSTR AnsiToWideDup(LPCSTR text, DWORD* count);
// A zero-terminated GlobalAlloc'ed copy; null when memory runs out.
LPWSTR GlobalWideCopy(const std::u16string& text);

}  // namespace Qvpf
