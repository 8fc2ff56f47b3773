// Small helpers of the file tests: POSIX-side set-up and checks.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline void WritePosixFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadPosixFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
