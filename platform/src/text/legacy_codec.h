// Conversion of the legacy code pages through glibc iconv. Callers hand over
// the text without its terminator; NUL handling stays with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/code_pages.h"

namespace qvplat {

// nullopt when iconv has no converter for the page. A byte sequence the page
// does not define becomes the page's Unicode default and sets `invalid`.
std::optional<std::u16string> DecodeLegacy(const CodePage& page, std::string_view in, bool& invalid);
// A UTF-16 unit the page cannot hold (a lone surrogate among them) becomes
// default_char and sets `used_default`.
std::optional<std::string> EncodeLegacy(const CodePage& page, std::u16string_view in, std::string_view default_char,
                                        bool& used_default);

}  // namespace qvplat
