// The sample printer's driver folder as the render plug-in's own: an empty
// stand-in module copied there and loaded, so the render core finds its
// configuration and resource modules beside it. Undone at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/text_convert.h"
#include "render/context/plugin_module.h"
#include "support/sample_printer.h"

namespace qvtest {

class PluginFolder {
 public:
  PluginFolder() {
    const std::u16string driverFile = Qvpf::FindDriverDependentFile(machine_.printer(), u".dll");
    folder_ = driverFile.substr(0, driverFile.rfind(u'\\') + 1);
    std::filesystem::copy_file(QV_RENDER_STAND_IN_MODULE, Posix(folder_ + u"qvrender.dll"));
    module_ = LoadLibraryW((folder_ + u"qvrender.dll").c_str());
    EXPECT_NE(module_, nullptr);
    Qvpf::SetPluginModule(module_);
  }
  ~PluginFolder() {
    Qvpf::SetPluginModule(nullptr);
    if (module_) FreeLibrary(module_);
  }
  PluginFolder(const PluginFolder&) = delete;
  PluginFolder& operator=(const PluginFolder&) = delete;

  const SamplePrinterMachine& machine() const { return machine_; }
  HANDLE printer() const { return machine_.printer(); }
  // The driver folder, with its trailing backslash.
  const std::u16string& folder() const { return folder_; }
  // The machine-root path of a Windows path on C:.
  std::string Posix(const std::u16string& windowsPath) const {
    return machine_.root().c_drive(Qvpf::WideToUtf8(windowsPath.substr(3)));
  }

 private:
  SamplePrinterMachine machine_;
  HMODULE module_ = nullptr;
  std::u16string folder_;
};

}  // namespace qvtest
