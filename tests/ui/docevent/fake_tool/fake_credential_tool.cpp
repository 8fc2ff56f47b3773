// A credential tool for tests: it answers as its environment says and
// records the arguments it was started with.
//   QV_FAKE_TOOL_ANSWER  the answer's "key=value" entries, separated by ";"
//   QV_FAKE_TOOL_EXIT    the exit status (0 confirmed, 1 cancelled, ...)
//   QV_FAKE_TOOL_ARGS    a file that receives the arguments, one a line
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (const char* record = std::getenv("QV_FAKE_TOOL_ARGS")) {
    if (FILE* file = std::fopen(record, "w")) {
      for (int i = 1; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
      std::fclose(file);
    }
  }
  const char* answer = std::getenv("QV_FAKE_TOOL_ANSWER");
  std::string entries = answer ? answer : "";
  for (char& c : entries)
    if (c == ';') c = '\0';
  if (!entries.empty()) {
    entries.push_back('\0');
    std::fwrite(entries.data(), 1, entries.size(), stdout);
  }
  const char* status = std::getenv("QV_FAKE_TOOL_EXIT");
  return status ? std::atoi(status) : 0;
}
