/*
 * Runs a short Python script through the shell and takes its output as the reading of an INI file.
 * The script keeps the case of keys and leaves percent signs alone.
 */
#include "support/ini_peer.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace qvtest {

namespace {

constexpr char kIniPeerScript[] =
    "import configparser,sys\n"
    "p=configparser.ConfigParser(interpolation=None)\n"
    "p.optionxform=str\n"
    "p.read(sys.argv[1],encoding=sys.argv[2])\n"
    "for s in p.sections():\n"
    "  for k,v in p.items(s): print(s+'|'+k+'='+v)\n";

// A path or encoding in single quotes for the shell.
std::string Quoted(const std::string& text) {
  // Inside single quotes only the quote itself is special, so it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

bool HasIniPeer() { return std::system("python3 -c 'import configparser' >/dev/null 2>&1") == 0; }

std::optional<std::string> ReadIniWithPeer(const std::string& path, const std::string& encoding, std::string* error) {
  // Standard error joins the output, so on failure the collected text holds Python's message.
  const std::string command =
      "python3 -c " + Quoted(kIniPeerScript) + " " + Quoted(path) + " " + Quoted(encoding) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char chunk[512];
  // Reads to end of file before pclose waits.
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return out;
  if (error != nullptr) *error = out;
  return std::nullopt;
}

}  // namespace qvtest
