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
// A byte iconv does not define but Windows does is read as Windows reads it.
// A UTF-16 unit the page cannot hold becomes its best fit when `best_fit`
// allows and the page holds one, else default_char (setting `used_default`);
// a lone surrogate always becomes default_char.
std::optional<std::string> EncodeLegacy(const CodePage& page, std::u16string_view in, std::string_view default_char,
                                        bool best_fit, bool& used_default);

}  // namespace qvplat
