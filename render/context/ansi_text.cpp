// Conversions in the ANSI code page that count a character as its bytes,
// and the GlobalAlloc'ed copies the render core hands on.
#include "render/context/ansi_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "framework/base/local_memory.h"

namespace Qvpf {

namespace {

// Bytes of one character in the code page (one or two).
int CharacterBytes(UINT codePage, char16_t c) {
  char bytes[4] = {};
  const int n = WideCharToMultiByte(codePage, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
  // A failed conversion, which returns 0, still counts as one byte, and anything longer than one
  // as two.
  return n > 1 ? 2 : 1;
}

int CountedLength(UINT codePage, std::u16string_view text) {
  int length = 0;
  for (char16_t c : text) length += CharacterBytes(codePage, c);
  return length;
}

}  // namespace

UINT GetUsableCodePage(UINT codePage) {
  const char16_t probe = u'a';
  // With no output buffer the call only measures, so a positive result shows that the system
  // converts in this code page.
  if (codePage != 0 && WideCharToMultiByte(codePage, 0, &probe, 1, nullptr, 0, nullptr, nullptr) > 0) return codePage;
  return GetACP();
}

bool WideToAnsiText(std::u16string_view wide, std::string& ansi) {
  ansi.clear();
  // The system call answers 0 for a zero length, which would look like a failure below, so empty
  // text is settled here.
  if (wide.empty()) return true;
  const UINT codePage = GetUsableCodePage(0);
  const int size = static_cast<int>(wide.size());
  // The first call measures and the second must write exactly that many bytes. The length is
  // passed explicitly, so no terminator is counted.
  const int needed = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return false;
  ansi.resize(static_cast<size_t>(needed));
  return WideCharToMultiByte(codePage, 0, wide.data(), size, ansi.data(), needed, nullptr, nullptr) == needed;
}

bool AnsiToWideText(std::string_view ansi, std::u16string& wide) {
  wide.clear();
  if (ansi.empty()) return true;
  const UINT codePage = GetUsableCodePage(0);
  const int size = static_cast<int>(ansi.size());
  const int needed = MultiByteToWideChar(codePage, 0, ansi.data(), size, nullptr, 0);
  if (needed <= 0) return false;
  wide.resize(static_cast<size_t>(needed));
  return MultiByteToWideChar(codePage, 0, ansi.data(), size, wide.data(), needed) == needed;
}

int WideToAnsiAlloc(LPCWSTR text, LPSTR* out, DWORD* length) {
  std::string ansi;
  // On each failure the out parameters keep their old values; they are set only once the block is
  // filled.
  if (!text || !out || !length || !WideToAnsiText(text, ansi)) return 0;
  // The extra byte is the terminator. The copy below does not write it, so this relies on
  // GlobalBlock returning zeroed memory.
  LPSTR block = GlobalBlock<char>(ansi.size() + 1);
  if (!block) return 0;
  std::copy(ansi.begin(), ansi.end(), block);
  *out = block;
  *length = static_cast<DWORD>(ansi.size());
  return 1;
}

int AnsiToWideAlloc(LPCSTR text, LPWSTR* out, DWORD* count) {
  std::u16string wide;
  if (!text || !out || !count || !AnsiToWideText(text, wide)) return 0;
  LPWSTR block = GlobalWideCopy(wide);
  if (!block) return 0;
  *out = block;
  *count = static_cast<DWORD>(wide.size() + 1);
  return 1;
}

int WideToAnsiCounted(UINT codePage, LPCWSTR text, LPSTR buffer, int size) {
  if (!text || size < 0) return 0;
  const std::u16string_view view(text);
  const int length = CountedLength(codePage, view);
  // The size query counts the terminator and the conversion does not: for "abc" in a single-byte
  // code page, size 0 answers 4, size 4 answers 3 and size 3 answers 0.
  if (size == 0) return length + 1;
  if (!buffer || size < length + 1) return 0;
  WideCharToMultiByte(codePage, 0, view.data(), static_cast<int>(view.size()), buffer, length, nullptr, nullptr);
  buffer[length] = 0;
  return length;
}

LPSTR WideToAnsiDup(LPCWSTR text) {
  if (!text) return nullptr;
  const UINT codePage = GetUsableCodePage(0);
  // The same code page must serve the count here and the conversion below, or the block would not
  // match the text.
  const int length = CountedLength(codePage, text);
  LPSTR block = GlobalBlock<char>(static_cast<size_t>(length) + 2);
  if (block) WideToAnsiCounted(codePage, text, block, length + 2);
  return block;
}

LPWSTR AnsiToWideDup(LPCSTR text, DWORD* count) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  // One unit for each input byte plus the terminator is enough, as a character takes no fewer
  // bytes than UTF-16 units.
  LPWSTR block = GlobalBlock<WCHAR>(length + 1);
  if (!block) return nullptr;
  const int units =
      MultiByteToWideChar(GetUsableCodePage(0), 0, text, static_cast<int>(length), block, static_cast<int>(length));
  // This count leaves out the terminator, unlike that of AnsiToWideAlloc: "abc" gives 3 here and 4
  // there. Empty text gives 0 and still returns a block.
  if (count) *count = static_cast<DWORD>(std::max(units, 0));
  return block;
}

LPWSTR GlobalWideCopy(const std::u16string& text) {
  auto* block = GlobalBlock<WCHAR>(text.size() + 1);
  if (block) std::copy(text.begin(), text.end(), block);
  return block;
}

}  // namespace Qvpf
