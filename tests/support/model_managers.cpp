#include "support/model_managers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework/description/cdxd_singleton.h"
#include "framework/description/compile_description.h"
#include "framework/description/dxd_tree.h"

namespace qvtest {

void BindManager(Qvpf::CDeviceModelMgr& manager, HANDLE printer, DEVMODEW& devmode, BYTE* part,
                 IPrintCoreHelperUni* uni, Qvpf::CDeviceDescription_PlugIn* description) {
  devmode.dmSize = sizeof devmode;
  manager.SetPrinter(printer);
  manager.SetPublicDevmode(&devmode);
  manager.SetPrivateDevmode(part);
  manager.SetCoreHelperUni(uni);
  manager.SetDescription(description);
  EXPECT_EQ(manager.Initialize(true, 0, 0), S_OK);
}

std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> CompileDescriptionText(const TempMachineRoot& root,
                                                                            const std::string& text) {
  std::filesystem::create_directories(root.c_drive("desc"));
  std::ofstream(root.c_drive("desc/text.dxd"), std::ios::binary | std::ios::trunc) << text;
  const Qvpf::CDxdTree tree(u"C:\\desc\\text.dxd");
  auto description = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
  description->SetFolderFromPath(u"C:\\desc\\text.dxd");
  return description;
}

TextModelManager::TextModelManager(const std::string& text)
    : description_(CompileDescriptionText(machine_.root(), text)) {
  BindManager(manager_, machine_.printer(), devmode_, part_, uni_.get(), description_.get());
}

SampleModelManager::SampleModelManager()
    : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())) {
  // The part's header records its size; the stores place no value past it.
  const DWORD size = kPrivatePartSize;
  std::memcpy(part_, &size, sizeof size);
  BindManager(manager_, machine_.printer(), devmode_, part_, uni_.get(), description_.get());
}

}  // namespace qvtest
