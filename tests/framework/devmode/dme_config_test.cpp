// The DEVMODE-emulation section of a driver's ".cfg" file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/devmode/dme_config.h"
#include "support/machine_root.h"

namespace {

class DmeConfigFile : public testing::Test {
 protected:
  std::u16string Write(const std::string& text) {
    std::filesystem::create_directories(root_.c_drive("drv"));
    std::ofstream(root_.c_drive("drv/model.cfg"), std::ios::binary | std::ios::trunc) << text;
    return u"C:\\drv\\model.cfg";
  }
  qvtest::TempMachineRoot root_;
};

TEST_F(DmeConfigFile, ReadsTheKeysOfEachSettingAndTheFormDatabaseMode) {
  const auto config =
      Qvpf::LoadDmeConfig(Write("[Log]\nLog=0\n[dme,1]\nbin.merge=0\nBIN.WindowsValue=1\n"
                                "bin.default=0x0E\nbin.default=x\ncolor.mode=2\ncolor.merge=1\n"
                                "formdb.mode=1\ncollate.default=\n"));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->present, 1u);
  EXPECT_EQ(config->formDbMode, 1);
  const Qvpf::DmeEntry& bin = config->entries[3];
  EXPECT_EQ(std::u16string(bin.name), u"bin");
  EXPECT_EQ(bin.merge, 0);
  EXPECT_EQ(bin.windowsValue, 1);
  EXPECT_EQ(bin.defaultValue, 14);  // the last line whose number parses
  EXPECT_EQ(bin.configured, 1);
  const Qvpf::DmeEntry& color = config->entries[5];
  EXPECT_EQ(color.mode, 2);
  EXPECT_EQ(color.merge, -1);  // not a key of this setting
  const Qvpf::DmeEntry& collate = config->entries[1];
  EXPECT_EQ(collate.merge, 1);
  EXPECT_EQ(collate.defaultValue, 0);
  EXPECT_EQ(collate.configured, 0);
}

TEST_F(DmeConfigFile, NoFileOrNoSectionGivesNoConfiguration) {
  EXPECT_EQ(Qvpf::LoadDmeConfig(u""), nullptr);
  EXPECT_EQ(Qvpf::LoadDmeConfig(u"C:\\drv\\missing.cfg"), nullptr);
  EXPECT_EQ(Qvpf::LoadDmeConfig(Write("[DME,2]\nformdb.mode=1\n")), nullptr);
  const auto empty = Qvpf::LoadDmeConfig(Write("[DME,1]\n"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->formDbMode, 0);
  EXPECT_EQ(empty->entries[2].mode, 0);
}

}  // namespace
