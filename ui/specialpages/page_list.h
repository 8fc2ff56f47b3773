// The page lists of the special-pages dialogs ("3 - 5, 8", "5-", "-3"):
// pieces split at commas, tokens at blanks, a hyphen with blanks around it
// joining the numbers beside it. An open start is the smallest 32-bit
// number and an open end the largest. Numbers saturate far beyond the
// 32-bit range, so a long run of digits never wraps into range nor is
// taken for an open end.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

using PageRange = std::pair<long long, long long>;  // first, last

inline constexpr long long kPageOpenStart = -2147483648LL;
inline constexpr long long kPageOpenEnd = 2147483647LL;

// Appends the text's ranges. A character other than a digit, a hyphen, a
// blank or a comma ends its token.
void ParsePageText(const std::string& text, std::vector<PageRange>& ranges);

// The page list's check: 0 valid, 1 a character the list does not take
// (`charactersOk` false, or one other than digits, hyphens, blanks and
// commas), 2 no digit, 3 a number outside [minimum, maximum], 4 a range
// that runs backwards, 5 two open bounds in one piece.
int CheckPageText(const std::string& text, bool charactersOk, long long minimum, long long maximum);

}  // namespace Qvpf
