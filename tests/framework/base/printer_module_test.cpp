// Where the printer module is looked for and how a module without its entry
// is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <win/windows.h>

#include "framework/base/printer_module.h"
#include "support/machine_root.h"

#include "platform/modules/resource_test_util.h"

namespace {

class PrinterModule : public ::testing::Test {
 protected:
  // The module source is kept outside the fixture, so it is cleared before strings_ is freed. In
  // the other order the source would for a moment name an unloaded module, and without the reset
  // the next test would start with this folder.
  void TearDown() override {
    Qvpf::SetPrinterModuleSource(nullptr, u"");
    if (strings_) FreeLibrary(strings_);
  }
  // A string module whose string 2 names the printer module.
  void NameModule(const std::u16string& name) {
    // String resources are stored in blocks of 16, and block 1 holds strings 0 to 15, so index 2
    // here is string 2. Type 6 is the string table.
    std::vector<std::u16string> block(16);
    block[2] = name;
    const auto bytes =
        qvtest::ResourceFileBytes({{qvtest::OrdinalId(6), qvtest::OrdinalId(1), qvtest::StringBlock(block)}});
    std::filesystem::create_directories(root_.c_drive("Drv"));
    std::ofstream(root_.c_drive("Drv/strings.dll"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // From here until SetPrinterModuleSource the source still holds the freed handle, so nothing
    // may load the printer module in between.
    if (strings_) FreeLibrary(strings_);
    strings_ = LoadLibraryExW(u"C:\\Drv\\strings.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(strings_, nullptr);
    Qvpf::SetPrinterModuleSource(strings_, u"C:\\Drv");
  }

  qvtest::TempMachineRoot root_;
  HMODULE strings_ = nullptr;
};

TEST_F(PrinterModule, PathIsInTheDriverFolderOnly) {
  EXPECT_EQ(Qvpf::BuildPrinterModulePath(u"qvprn"), u"");  // no folder known
  Qvpf::SetPrinterModuleSource(nullptr, u"Drv");
  EXPECT_EQ(Qvpf::BuildPrinterModulePath(u"qvprn"), u"");  // not absolute
  Qvpf::SetPrinterModuleSource(nullptr, u"C:\\Drv");
  EXPECT_EQ(Qvpf::BuildPrinterModulePath(u"qvprn"), u"C:\\Drv\\qvprn.kpl");
  Qvpf::SetPrinterModuleSource(nullptr, u"C:\\Drv\\");
  EXPECT_EQ(Qvpf::BuildPrinterModulePath(u"qvprn"), u"C:\\Drv\\qvprn.kpl");
  // A name must be a bare file name: empty names, separators of either kind, a drive colon and
  // ".." all give the empty path.
  for (const std::u16string name : {u"", u"..\\evil", u"sub\\qvprn", u"C:qvprn", u"../qvprn", u".."})
    EXPECT_EQ(Qvpf::BuildPrinterModulePath(name), u"");
  // "C:\Drv\" has 7 characters and ".kpl" has 4, so 249 + 11 = 260 is refused, while 248 + 11 =
  // 259 still leaves room for the NUL within MAX_PATH.
  EXPECT_EQ(Qvpf::BuildPrinterModulePath(std::u16string(249, u'n')), u"");  // 260 with the folder and ".kpl"
  EXPECT_EQ(Qvpf::BuildPrinterModulePath(std::u16string(248, u'n')).size(), 259u);
  // An absolute folder is refused too when it contains a ".." step.
  Qvpf::SetPrinterModuleSource(nullptr, u"C:\\Drv\\..\\Windows");
  EXPECT_EQ(Qvpf::BuildPrinterModulePath(u"qvprn"), u"");
}

TEST_F(PrinterModule, LoadingFailsWithoutNameOrModuleOrEntry) {
  EXPECT_FALSE(Qvpf::LoadPrinterDll());  // the test program has no string 2
  NameModule(u"qvprn");
  EXPECT_FALSE(Qvpf::LoadPrinterDll());  // C:\Drv\qvprn.kpl is missing
  // Now the file is there but cannot be loaded.
  std::ofstream(root_.c_drive("Drv/qvprn.kpl")) << "not a module";
  EXPECT_FALSE(Qvpf::LoadPrinterDll());
  // Only the first library found is used. Where neither exists, the case is passed over without
  // failing the test.
  for (const char* library : {"/lib/x86_64-linux-gnu/libuuid.so.1", "/usr/lib/x86_64-linux-gnu/libuuid.so.1"}) {
    if (!std::filesystem::exists(library)) continue;
    std::filesystem::copy_file(library, root_.c_drive("Drv/qvprn.kpl"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(Qvpf::LoadPrinterDll());  // a code module without "OupmFunction"
    EXPECT_FALSE(Qvpf::LoadPrinterDll());  // tried again, the held module unloaded first
    break;
  }
  EXPECT_EQ(Qvpf::GetPrinterDllModule(), nullptr);
  NameModule(u"..\\qvprn");
  EXPECT_FALSE(Qvpf::LoadPrinterDll());
}

}  // namespace
