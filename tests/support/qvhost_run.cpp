/*
 * Runs the host program through the shell and hands back its exit code, standard output and
 * standard error. The runs with and without a machine root share one helper, which sends both
 * outputs to files in the given folder and reads them back once the program has ended.
 * SplitDecodedPages cuts decoded output into pages.
 */
#include "support/qvhost_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qvtest {

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

namespace {

// Runs qvhost with the options given before the arguments, its output kept in
// files of the folder.
ProgramRun RunQvhostIn(const std::string& folder, const std::string& options,
                       const std::vector<std::string>& arguments) {
  // The names are fixed, so each run overwrites the files of the one before; runs at the same time
  // need folders of their own.
  const std::string out_path = folder + "/qvhost.out", err_path = folder + "/qvhost.err";
  std::string command = ShellQuoted(QVHOST_PATH) + options;
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  command += " >" + ShellQuoted(out_path) + " 2>" + ShellQuoted(err_path);
  const int status = std::system(command.c_str());
  ProgramRun run;
  // Otherwise exit_code stays -1, which no program can exit with, since exit codes run from 0 to
  // 255.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = ReadText(out_path);
  run.err = ReadText(err_path);
  return run;
}

}  // namespace

ProgramRun RunQvhost(const std::string& root, const std::vector<std::string>& arguments) {
  return RunQvhostIn(root, " --root " + ShellQuoted(root), arguments);
}

ProgramRun RunQvhostWithoutRoot(const std::string& folder, const std::vector<std::string>& arguments) {
  return RunQvhostIn(folder, "", arguments);
}

std::vector<std::string> SplitDecodedPages(const std::string& decoded) {
  std::istringstream lines(decoded);
  std::vector<std::string> pages;
  for (std::string line; std::getline(lines, line);) {
    // Lines before the first page start are dropped, as there is no page to hold them yet. The
    // leading space is part of the match, so a line that begins with BeginPage opens no page.
    if (line.find(" BeginPage") != std::string::npos) pages.emplace_back();
    if (!pages.empty()) pages.back() += line + "\n";
  }
  return pages;
}

}  // namespace qvtest
