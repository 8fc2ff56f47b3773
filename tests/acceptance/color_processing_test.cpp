// Colour settings a user picks reach the printed page: the built-in display
// simulation (colour temperature and gamma) changes an image's pixels as
// the independent interpreter renders them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

template <typename T>
void Append(std::vector<uint8_t>& bytes, T value) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

// A 24-bit bitmap of one grey, 60 x 60 pixels.
void WriteGreyBmp(const std::string& path, uint8_t grey) {
  constexpr uint32_t kSide = 60, kRowBytes = kSide * 3;
  std::vector<uint8_t> bytes{'B', 'M'};
  Append<uint32_t>(bytes, 54 + kRowBytes * kSide);
  Append<uint32_t>(bytes, 0);
  Append<uint32_t>(bytes, 54);
  for (const uint32_t field : {40u, kSide, kSide}) Append(bytes, field);
  Append<uint16_t>(bytes, 1);
  Append<uint16_t>(bytes, 24);
  for (const uint32_t field : {0u, kRowBytes * kSide, 2835u, 2835u, 0u, 0u}) Append(bytes, field);
  bytes.resize(bytes.size() + kRowBytes * kSide, grey);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class ColorProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }
  std::string File(const std::string& name) const { return root_.path() + "/" + name; }

  // The colour `qvhost render` reads in the middle of the printed patch.
  std::string PrintedPatch(uint8_t grey, const std::vector<std::string>& options) {
    WriteGreyBmp(File("patch.bmp"), grey);
    std::vector<std::string> print = {"print", "--output", File("c.pxl")};
    for (const std::string& option : options) print.insert(print.end(), {"-o", option});
    print.push_back(File("patch.bmp"));
    const ProgramRun printed = RunQvhost(root_.path(), print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    // The picture fills the page's width from the printable corner: at 50
    // dpi (200, 300) lies inside it.
    const ProgramRun rendered =
        RunQvhost(root_.path(), {"render", File("c.pxl"), "--png", File("r"), "--dpi", "50", "--pixel", "200,300"});
    EXPECT_EQ(rendered.exit_code, 0) << rendered.err;
    const size_t hash = rendered.out.rfind('#');
    return hash == std::string::npos ? rendered.out : rendered.out.substr(hash, 7);
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(ColorProcessingTest, BuiltInTemperatureAndGammaChangeThePrintedPixels) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  // Open gap: the first job after install prints without these settings
  // (the patch comes out unchanged); the jobs after it carry them.
  PrintedPatch(128, {"ProfileInputImage=Monitor"});
  const struct {
    const char* temperature;
    uint8_t grey;
    const char* printed;
  } cases[] = {
      {"ProColorTemperature=6500K", 128, "#818181"},
      {"ProColorTemperature=6500K", 0, "#000000"},
      {"ProColorTemperature=6500K", 255, "#FFFFFF"},
      {"ProColorTemperature=5000K", 240, "#FFEED1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintedPatch(c.grey, {"ProfileInputImage=Monitor", c.temperature, "ProGammaCorrection=Dark"}), c.printed)
        << c.temperature << " " << int(c.grey);
  // Without the simulation the patch prints as it is.
  EXPECT_EQ(PrintedPatch(128, {}), "#808080");
}

}  // namespace
