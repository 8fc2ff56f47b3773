// Moving text between the framework's narrow UTF-8 (or ANSI) strings and the
// wide UTF-16 strings of the Win32 calls.
#include "framework/base/text_convert.h"

namespace Qvpf {

// Converts text between code pages and UTF-16 in two passes: the first asks for the length, the
// second fills a buffer of that size. The length -1 makes Win32 read up to the first NUL and count
// it, so the string functions cut one element off the end and an empty text stays empty. The named
// helpers only choose the code page, and a failed conversion gives an empty string.
std::u16string MultiByteToWide(const std::string& text, UINT code_page) {
  const int length = MultiByteToWideChar(code_page, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::u16string wide(static_cast<size_t>(length), u'\0');
  if (MultiByteToWideChar(code_page, 0, text.c_str(), -1, wide.data(), length) == 0) return {};
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

std::string WideToMultiByte(const std::u16string& text, UINT code_page) {
  const int length = WideCharToMultiByte(code_page, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<size_t>(length), '\0');
  if (WideCharToMultiByte(code_page, 0, text.c_str(), -1, narrow.data(), length, nullptr, nullptr) == 0) return {};
  narrow.resize(static_cast<size_t>(length) - 1);
  return narrow;
}

std::u16string Utf8ToWide(const std::string& text) { return MultiByteToWide(text, CP_UTF8); }

std::string WideToUtf8(const std::u16string& text) { return WideToMultiByte(text, CP_UTF8); }

std::u16string AnsiToWide(const std::string& text) { return MultiByteToWide(text, CP_ACP); }

std::string WideToAnsi(const std::u16string& text) { return WideToMultiByte(text, CP_ACP); }

// Goes through UTF-16 because the Win32 calls convert only between a code page and wide text.
std::string AnsiToUtf8(const std::string& text) { return WideToUtf8(AnsiToWide(text)); }

// Unlike the string functions, keeps the terminating NUL and counts it: "abc" returns 4. If the
// length query fails, out keeps what it held; if the conversion itself fails, out is emptied.
int MultiByteToWideAlloc(const char* text, UINT code_page, std::unique_ptr<WCHAR[]>& out) {
  const int length = MultiByteToWideChar(code_page, 0, text, -1, nullptr, 0);
  if (length <= 0) return 0;
  out = std::make_unique<WCHAR[]>(static_cast<size_t>(length));
  const int written = MultiByteToWideChar(code_page, 0, text, -1, out.get(), length);
  if (written == 0) out.reset();
  return written;
}

}  // namespace Qvpf
