// `qvhost decode [--fonts DIR | --ticket FILE] FILE`: a job file's PJL lines
// and PCL XL operators as text, and with --fonts its downloaded TrueType
// fonts as files, with --ticket its XML job ticket as a file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

// The arguments after the command: one file. Its records go to `out`, one a
// line; a file that cannot be read or bytes the reader refuses are reported
// on `err` with the offset. The answer is the exit code.
int Decode(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
