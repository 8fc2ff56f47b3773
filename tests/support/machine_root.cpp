/*
 * Creates a unique temporary folder, makes it the platform layer's machine root and deletes it at
 * the end of the object's life.
 */
#include "support/machine_root.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <win/testing.h>

namespace qvtest {

TempMachineRoot::TempMachineRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qvroot-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::create_directories(c_drive("Windows/Temp"));
  qvtest::Reset();
  qvtest::SetMachineRoot(path_);
}

TempMachineRoot::~TempMachineRoot() {
  qvtest::Reset();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempMachineRoot::c_drive(const std::string& relative) const {
  std::string out = path_ + "/c";
  if (relative.empty()) return out;
  out += '/';
  for (char c : relative) out += c == '\\' ? '/' : c;
  return out;
}

}  // namespace qvtest
