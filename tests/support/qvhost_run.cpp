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

ProgramRun RunQvhost(const std::string& root, const std::vector<std::string>& arguments) {
  const std::string out_path = root + "/qvhost.out", err_path = root + "/qvhost.err";
  std::string command = ShellQuoted(QVHOST_PATH) + " --root " + ShellQuoted(root);
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  command += " >" + ShellQuoted(out_path) + " 2>" + ShellQuoted(err_path);
  const int status = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = ReadText(out_path);
  run.err = ReadText(err_path);
  return run;
}

std::vector<std::string> SplitDecodedPages(const std::string& decoded) {
  std::istringstream lines(decoded);
  std::vector<std::string> pages;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" BeginPage") != std::string::npos) pages.emplace_back();
    if (!pages.empty()) pages.back() += line + "\n";
  }
  return pages;
}

}  // namespace qvtest
