// `qvhost jobs`: the spooler's print jobs, printer by printer, as the
// spooler describes them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qvhost {

// The arguments after the command: [--printer NAME]. For each printer (the
// named one, or every local printer) a line "printer <name>: <n> job(s)",
// then a heading and a line for each job in its place: id, status, pages,
// bytes, submission time (UTC), user and document name. Names are shown
// with their control characters replaced by "?". An unknown printer or bad
// arguments are reported on `err`; the answer is the exit code.
int Jobs(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qvhost
