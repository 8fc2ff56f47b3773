// The call log that the fake companion modules write (see
// fake_modules/fake_call_log.h): a temporary file of its own, named to the
// modules through the environment for the life of the object.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/windows.h>

namespace jobcontrol_test {

class FakeModuleLog {
 public:
  FakeModuleLog() {
    std::string pattern = std::filesystem::temp_directory_path() / "qvmodule-calls-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path_ = pattern;
    setenv("QV_FAKE_MODULE_LOG", path_.c_str(), 1);
  }
  ~FakeModuleLog() {
    unsetenv("QV_FAKE_MODULE_LOG");
    unlink(path_.c_str());
  }
  FakeModuleLog(const FakeModuleLog&) = delete;
  FakeModuleLog& operator=(const FakeModuleLog&) = delete;

  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string path_;
};

// Copies a built fake module (a POSIX path) to a Windows path of the
// machine root, making its folder; false when the platform refuses.
inline bool InstallFakeModule(const char* built, const std::u16string& windows_path) {
  std::u16string source = u"Z:";
  for (const char* c = built; *c; ++c) source += *c == '/' ? u'\\' : static_cast<char16_t>(*c);
  const std::u16string folder = windows_path.substr(0, windows_path.find_last_of(u'\\'));
  CreateDirectoryW(folder.c_str(), nullptr);
  return CopyFileW(source.c_str(), windows_path.c_str(), FALSE);
}

}  // namespace jobcontrol_test
