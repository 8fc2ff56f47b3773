#include "framework/jobcontrol/icc_profile_check.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/base/text_convert.h"
#include "support/machine_root.h"
#include "support/model_managers.h"

namespace {

using namespace Qvpf;
namespace fs = std::filesystem;

std::string Fixture(const char* name) { return std::string(QV_TEST_FIXTURES) + "/icc/" + name; }

// The fixture copied onto the machine's drive C:, by its Windows path.
std::string OnDrive(const qvtest::TempMachineRoot& root, const char* name, const std::string& as) {
  fs::create_directories(root.c_drive("icc"));
  if (fs::exists(Fixture(name)))
    fs::copy_file(Fixture(name), root.c_drive("icc/" + as), fs::copy_options::overwrite_existing);
  return "C:\\icc\\" + as;
}

std::string Description(size_t maxLength) {
  return "*Feature: ProfileFile\n{\n    *InputType: Text\n    *MaxLength: " + std::to_string(maxLength) + "\n}\n";
}

// The model's own machine is swapped for the root that holds the files.
LONG Check(const qvtest::TempMachineRoot& root, size_t maxLength, const std::string& path, bool* passed = nullptr) {
  qvtest::TextModelManager model(Description(maxLength));
  qvtest::SetMachineRoot(root.path());
  CCommCheckICCProFile check(&model.manager(), "ProfileFile", Utf8ToWide(path));
  const bool ok = check.CheckProfile();
  if (passed) *passed = ok;
  return check.Status();
}

class IccProfileCheck : public testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
  qvtest::TempMachineRoot root_;
};

TEST_F(IccProfileCheck, StatusByFile) {
  const struct {
    const char* name;
    LONG status;
  } cases[] = {
      {"monitor_gamma_0233.icc", 1}, {"nicc_signature.icc", 2}, {"mft2_scanner.icc", 1},
      {"lab_monitor.icc", 1},  // the reference space alone is checked here
      {"printer_rgb.icc", -6},       {"cmyk_monitor.icc", -6},  {"truncated_100.icc", -3},
      {"missing.icc", -2},           {"make_profiles.py", -5},
  };
  for (const auto& c : cases) {
    bool passed = false;
    EXPECT_EQ(Check(root_, 4096, OnDrive(root_, c.name, c.name), &passed), c.status) << c.name;
    EXPECT_EQ(passed, c.status > 0) << c.name;
  }
}

// A profile whose reference space is neither XYZ nor Lab, made from a good
// one, is refused for that; a bad colour space is named first.
TEST_F(IccProfileCheck, ReferenceSpaceAfterColourSpace) {
  const struct {
    const char* space;
    const char* reference;
    LONG status;
  } cases[] = {{"RGB ", "CMYK", -7}, {"RGB ", "Lab ", 1}, {"CMYK", "CMYK", -6}};
  std::ifstream in(Fixture("monitor_gamma_0233.icc"), std::ios::binary);
  const std::string good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(good.size(), 132u);
  for (const auto& c : cases) {
    std::string bytes = good;
    bytes.replace(16, 4, c.space);
    bytes.replace(20, 4, c.reference);
    fs::create_directories(root_.c_drive("icc"));
    std::ofstream(root_.c_drive("icc/changed.icc"), std::ios::binary) << bytes;
    EXPECT_EQ(Check(root_, 4096, "C:\\icc\\changed.icc"), c.status) << c.space << " " << c.reference;
  }
}

TEST_F(IccProfileCheck, PathLengthInUtf8Bytes) {
  // Two-byte characters in UTF-8: the limit counts bytes, not characters.
  const std::string path = OnDrive(root_, "monitor_gamma_0233.icc", "profil\xC3\xA9.icc");
  EXPECT_EQ(Check(root_, path.size(), path), 1);
  EXPECT_EQ(Check(root_, path.size() - 1, path), -10);
  EXPECT_EQ(Check(root_, path.size(), ""), -10);
  EXPECT_EQ(Check(root_, 0, path), -10);
}

}  // namespace
