// The host program run in a process of its own, as the user runs it: each
// run starts without what a previous process loaded.
#pragma once

#include <string>
#include <vector>

namespace qvtest {

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

ProgramRun RunQvhost(const std::string& root, const std::vector<std::string>& arguments);
// The same without a machine root; the output files are kept in the folder.
ProgramRun RunQvhostWithoutRoot(const std::string& folder, const std::vector<std::string>& arguments);

// The lines `qvhost decode` prints, one text a page from its BeginPage on.
std::vector<std::string> SplitDecodedPages(const std::string& decoded);

}  // namespace qvtest
