// MultiByteToWideChar and WideCharToMultiByte: argument checks, the NUL and
// length-query protocol and the error flags; the text itself is converted by
// utf.h (UTF-8) or legacy_codec.h (every other page).
#include <win/errhandlingapi.h>
#include <win/winnls.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/fail.h"
#include "text/code_pages.h"
#include "text/legacy_codec.h"
#include "text/utf.h"

namespace {

using qvplat::CodePage;

// The size protocol shared by both directions: a size of 0 asks for the
// count, a smaller buffer than the count fails and writes nothing.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& converted, Unit* out, int out_size) {
  // The count is returned as an int, so a result longer than INT_MAX units cannot be reported.
  if (converted.size() > static_cast<size_t>(INT_MAX)) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  const int count = static_cast<int>(converted.size());
  // Answered before `out` is used, because BadBuffers lets a null buffer through when the size is
  // 0.
  if (out_size == 0) return count;
  // An exact fit is enough: 4 units go into a buffer of 4. A terminator, where one is due, is
  // already part of `converted`.
  if (count > out_size) return qvplat::Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  std::memcpy(out, converted.data(), converted.size() * sizeof(Unit));
  return count;
}

// A count of -1 is the one negative value let through and means NUL-terminated text; an input
// count of 0 is refused. A null output buffer passes only with a size of 0.
template <typename Unit>
bool BadBuffers(const Unit* in, int in_count, const void* out, int out_size) {
  return !in || in_count == 0 || in_count < -1 || out_size < 0 || (out_size > 0 && !out);
}

template <typename Unit>
std::basic_string_view<Unit> SourceText(const Unit* in, int in_count) {
  // The view ends before the NUL, so the codecs do not see it and the callers put it back after
  // converting. With an explicit count, a NUL inside the text is converted like any other unit.
  if (in_count == -1) return std::basic_string_view<Unit>(in);
  return std::basic_string_view<Unit>(in, static_cast<size_t>(in_count));
}

// The default character as the page writes it: a lead byte takes its trail
// byte along on a DBCS page. nullopt for an empty text.
std::optional<std::string> DefaultChar(const CodePage& page, LPCSTR given) {
  // No character given means the question mark, the same one GetCPInfo reports.
  if (!given) return std::string("?");
  if (!*given) return std::nullopt;
  // A lead byte with the NUL right behind it has no trail byte and is taken alone.
  const bool two_bytes = qvplat::IsLeadByte(page, static_cast<BYTE>(given[0])) && given[1] != '\0';
  return std::string(given, two_bytes ? 2 : 1);
}

std::optional<std::string> EncodeWithDefault(const CodePage& page, std::u16string_view text, DWORD flags,
                                             LPCSTR default_char, LPBOOL used_default) {
  const std::optional<std::string> replacement = DefaultChar(page, default_char);
  // An empty default character ends as ERROR_INVALID_PARAMETER in WideCharToMultiByte, even when
  // the text would not have needed it.
  if (!replacement) return std::nullopt;
  bool used = false;
  // The flag is a negative one: best fit is on unless the caller turns it off.
  const bool best_fit = (flags & WC_NO_BEST_FIT_CHARS) == 0;
  std::optional<std::string> encoded = qvplat::EncodeLegacy(page, text, *replacement, best_fit, used);
  // Set before the size protocol runs, so a length query or a buffer that is too small still
  // reports it.
  if (encoded && used_default) *used_default = used ? TRUE : FALSE;
  return encoded;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
  if (BadBuffers(lpMultiByteStr, cbMultiByte, lpWideCharStr, cchWideChar))
    return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  // The parameter CodePage hides the type of the same name, hence the full qualification.
  const qvplat::CodePage* page = qvplat::FindCodePage(CodePage);
  if (!page) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  const bool utf8 = qvplat::IsUtf8(*page);
  // MB_PRECOMPOSED is accepted for legacy pages but changes nothing in the conversion; for UTF-8
  // it is an invalid flag.
  const DWORD allowed = utf8 ? MB_ERR_INVALID_CHARS : MB_ERR_INVALID_CHARS | MB_PRECOMPOSED;
  if (dwFlags & ~allowed) return qvplat::Fail(ERROR_INVALID_FLAGS, 0);

  const std::string_view text = SourceText(lpMultiByteStr, cbMultiByte);
  bool invalid = false;
  std::optional<std::u16string> wide =
      utf8 ? qvplat::Utf8ToUtf16(text, &invalid) : qvplat::DecodeLegacy(*page, text, invalid);
  // Only DecodeLegacy can give nullopt, when iconv has no converter for the page.
  if (!wide) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  // Without the flag the replacement characters stay in the text and the call succeeds. The check
  // comes before Deliver, so a length query fails on bad input too.
  if (invalid && (dwFlags & MB_ERR_INVALID_CHARS)) return qvplat::Fail(ERROR_NO_UNICODE_TRANSLATION, 0);
  // Added before counting: "abc" with -1 gives 4, with a count of 3 it gives 3.
  if (cbMultiByte == -1) wide->push_back(u'\0');
  return Deliver(*wide, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (BadBuffers(lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte))
    return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  const qvplat::CodePage* page = qvplat::FindCodePage(CodePage);
  if (!page) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  const bool utf8 = qvplat::IsUtf8(*page);
  const DWORD allowed = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  if (dwFlags & ~allowed) return qvplat::Fail(ERROR_INVALID_FLAGS, 0);
  // UTF-8 has no use for a default character, so passing either argument is an error, not
  // something to ignore.
  if (utf8 && (lpDefaultChar || lpUsedDefaultChar)) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);

  const std::u16string_view text = SourceText(lpWideCharStr, cchWideChar);
  bool invalid = false;
  std::optional<std::string> narrow = utf8 ? qvplat::Utf16ToUtf8(text, &invalid)
                                           : EncodeWithDefault(*page, text, dwFlags, lpDefaultChar, lpUsedDefaultChar);
  if (!narrow) return qvplat::Fail(ERROR_INVALID_PARAMETER, 0);
  // `invalid` is set only on the UTF-8 path, by a lone surrogate; legacy pages report loss through
  // lpUsedDefaultChar.
  if (invalid && (dwFlags & WC_ERR_INVALID_CHARS)) return qvplat::Fail(ERROR_NO_UNICODE_TRANSLATION, 0);
  if (cchWideChar == -1) narrow->push_back('\0');
  return Deliver(*narrow, lpMultiByteStr, cbMultiByte);
}
