// Display texts: the wording of a multi-part text for one control, and
// shortening a text to what fits in a multi-byte field.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// A multi-part text is its default part, then entries of CR, key, CR, value
// (the value runs to the next CR or the end). Answers the value of the first
// entry whose key equals `key` (UTF-8); else the value of the last entry
// with an empty key when that is not empty; else the default part. A text
// without CR is answered whole.
std::u16string SelectDelimitedTextPart(const std::u16string& text, const std::string& key);

// The default part of a multi-part text: what it reads outside every
// control (an application's paper list); a text without CR whole.
std::u16string DefaultTextPart(const std::u16string& text);

// Removes characters from the end until the text, converted to the code page,
// takes at most `limit` bytes (no NUL counted); true when anything was
// removed. A surrogate pair goes as one character.
bool TruncateToMultiByteLength(std::u16string& text, UINT codePage, unsigned limit);

}  // namespace Qvpf
