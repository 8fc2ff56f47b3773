// `qvhost compare A.png B.png [--at X,Y] [--tolerance PERCENT]`: how much of
// picture B differs from picture A where B is laid on A at (X, Y).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

// Writes the share of B's pixels that differ (a pixel of B outside A
// differs) and the first of them; the exit code: 0 within the tolerance
// (0 % unless given), 1 above it, 2 for a bad request or an unreadable file.
int Compare(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
