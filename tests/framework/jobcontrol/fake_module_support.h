// What the tests of the companion-module bindings share: the call log that
// the fake modules write (see fake_modules/fake_call_log.h), copying a built
// fake module into the machine root, and a device model manager whose
// printer's driver folder holds one.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/jobcontrol/companion_module.h"
#include "support/model_managers.h"

namespace jobcontrol_test {

// A temporary file of its own, named to the modules through the
// environment for the life of the object.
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

// An environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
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

// The manager over a description text; its printer's driver folder holds
// the built module under `file_name`.
class ModelsWithModule {
 public:
  ModelsWithModule(const std::string& description, const char* built, const std::u16string& file_name)
      : models_(description) {
    const std::u16string folder = Qvpf::GetDriverFolder(models_.manager().GetPrinter());
    installed_ = !folder.empty() && InstallFakeModule(built, folder + file_name);
  }

  bool installed() const { return installed_; }
  Qvpf::IDeviceModelMgr& manager() { return models_.manager(); }
  // The current value of a feature, as the settings owner keeps it.
  void Set(const std::string& feature, const std::string& value) { models_.values().Set(feature, value); }

 private:
  qvtest::TextModelManager models_;
  bool installed_ = false;
};

}  // namespace jobcontrol_test
