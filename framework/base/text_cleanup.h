// Text made ready for display, comparison or a URL, and the name of the
// user the process runs for.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// Drops the "(&x)" groups of a caption, then its lone "&" marks; "&&"
// stays as one "&".
std::u16string StripAccessKeys(const std::u16string& caption);
// Drops every line feed (U+000A); carriage returns stay.
std::u16string RemoveLineFeeds(const std::u16string& text);
// "a"-"z" to "A"-"Z"; every other byte unchanged.
std::string ToUpperAscii(const std::string& text);
// Form encoding: letters and digits stay, a space becomes "+", every other
// byte "%XX".
std::string UrlEncode(const std::string& bytes);
bool GetCurrentUserName(std::u16string& name);

}  // namespace Qvpf
