// The page lists of the special-pages dialogs ("1,3-4", "5-", "-3"): pieces
// split at commas, blanks ignored; an open start is the smallest 32-bit
// number and an open end the largest. Numbers are read in 64 bits, so a
// page past the 32-bit range is never taken for an open end.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

using PageRange = std::pair<long long, long long>;  // first, last

void ParsePageList(const std::string& text, std::vector<PageRange>& ranges);

}  // namespace Qvpf
