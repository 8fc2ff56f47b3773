// Set-up and checks of the profile tests: INI files written and read as bytes.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "support/machine_root.h"

namespace qvtest {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// UTF-16LE with its byte-order mark, from ASCII text.
inline std::string Utf16File(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

}  // namespace qvtest
