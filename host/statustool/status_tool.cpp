// The host's stand-in for the outside device-status program a description
// names with "*BidiEXE:": it shows no device, it only tells what it was
// started with, as one line "status tool: <command line>" on its output,
// each argument quoted as the command line held it.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string line = "status tool:";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool quoted = argument.empty() || argument.find(' ') != std::string::npos;
    line += " " + (quoted ? "\"" + argument + "\"" : argument);
  }
  std::printf("%s\n", line.c_str());
  return 0;
}
