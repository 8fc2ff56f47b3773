// A machine root of its own for one test: a fresh folder that the platform
// layer takes as the machine (drives, registry, spooler), removed afterwards.
#pragma once

#include <string>

namespace qvtest {

class TempMachineRoot {
 public:
  TempMachineRoot();
  ~TempMachineRoot();
  TempMachineRoot(const TempMachineRoot&) = delete;
  TempMachineRoot& operator=(const TempMachineRoot&) = delete;

  const std::string& path() const { return path_; }
  // POSIX path of a Windows path on drive C: ("Windows\\Temp" -> <root>/c/Windows/Temp).
  std::string c_drive(const std::string& relative = {}) const;

 private:
  std::string path_;
};

}  // namespace qvtest
