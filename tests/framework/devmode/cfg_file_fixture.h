// A driver's dependent ".cfg" file written into a temporary machine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/machine_root.h"

namespace qvtest {

class CfgFile : public testing::Test {
 protected:
  // Writes the text as the file and answers its Windows path.
  std::u16string Write(const std::string& text) {
    std::filesystem::create_directories(root_.c_drive("drv"));
    std::ofstream(root_.c_drive("drv/model.cfg"), std::ios::binary | std::ios::trunc) << text;
    return u"C:\\drv\\model.cfg";
  }
  TempMachineRoot root_;
};

}  // namespace qvtest
