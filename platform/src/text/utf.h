// Exact UTF-8 <-> UTF-16 conversion, shared by the code-page functions and
// every place of the layer that hands a wide name to POSIX.
#pragma once

#include <string>
#include <string_view>

namespace qvplat {

// Ill-formed input (bad UTF-8 sequences, lone surrogates) becomes U+FFFD, as
// the Windows converters do without their error flags; *invalid tells whether
// that happened.
std::u16string Utf8ToUtf16(std::string_view in, bool* invalid = nullptr);
std::string Utf16ToUtf8(std::u16string_view in, bool* invalid = nullptr);

}  // namespace qvplat
