// What the fake companion modules share: each call they take is appended
// as one line to the file that QV_FAKE_MODULE_LOG names, so a test reads
// the calls even after the module was unloaded; loading and unloading the
// module are lines too. Plain C storage only, so that the module really
// unloads when its last reference goes.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fake_module {

inline void Log(const char* line) {
  const char* path = std::getenv("QV_FAKE_MODULE_LOG");
  if (!path) return;
  if (FILE* log = std::fopen(path, "a")) {
    std::fputs(line, log);
    std::fputc('\n', log);
    std::fclose(log);
  }
}

template <typename... Args>
void Logf(const char* format, Args... args) {
  char line[256];
  std::snprintf(line, sizeof line, format, args...);
  Log(line);
}

}  // namespace fake_module
