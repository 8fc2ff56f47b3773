// A secure-print job of the sample printer from end to end, each command in
// a process of its own with the render and UI plug-ins of this build: the
// user id, passcode and job type set as the printing preferences keep them,
// then `qvhost print`, then the job's PJL read back. The passcode goes out
// only in its protected form, worked out here from the installation's key
// by the scrambling rule (each byte XORed with the key's bytes in turn,
// then Base64), and no run shows it in the clear.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/installed_printer_test.h"
#include "host/pclxl/pclxl_reader.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kPasscode[] = "73592468";

// The four key bytes of config/secure_value_key.txt, its one line of hex digits.
std::array<unsigned char, 4> InstallationKey() {
  const auto path =
      std::filesystem::path(QV_TEST_FIXTURES).parent_path().parent_path() / "config" / "secure_value_key.txt";
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line) && (line.empty() || line[0] == '#')) {
  }
  EXPECT_EQ(line.size(), 8u) << path;
  std::array<unsigned char, 4> key{};
  for (size_t i = 0; i < key.size() && 2 * i + 2 <= line.size(); ++i)
    key[i] = static_cast<unsigned char>(std::stoi(line.substr(2 * i, 2), nullptr, 16));
  return key;
}

std::string Protected(const std::string& clear) {
  const std::array<unsigned char, 4> key = InstallationKey();
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i < clear.size(); ++i) bytes.push_back(static_cast<unsigned char>(clear[i]) ^ key[i % 4]);
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    const unsigned group = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += left > 1 ? kDigits[group >> 6 & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

class PrintSecure : public qvtest::InstalledPrinterTest {
 protected:
  ProgramRun Run(const std::vector<std::string>& arguments) const {
    ProgramRun run = InstalledPrinterTest::Run(arguments);
    EXPECT_THAT(run.out + run.err, Not(HasSubstr(kPasscode))) << "a run showed the passcode";
    return run;
  }
  // The settings of the printing preferences' secure-print dialog; the
  // passcode comes first, as the job type refuses a short one.
  void SetSecurePrint(const std::string& userId) const {
    const ProgramRun run = Run({"options", "-o", "SecurePrintUserID=" + userId, "-o",
                                std::string("SecurePrintPasscode=") + kPasscode, "-o", "JobType=SecurePrint"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  ProgramRun Print() const { return Run({"print", "--output", Output()}); }
  std::vector<unsigned char> OutputBytes() const {
    std::ifstream in(Output(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

const std::string* SetValue(const std::vector<qvhost::pclxl::Record>& records, const std::string& name) {
  for (const auto& record : records)
    if (record.kind == qvhost::pclxl::RecordKind::kPjl && record.pjl_command == "SET")
      if (const std::string* value = record.PjlVariable(name)) return value;
  return nullptr;
}

TEST_F(PrintSecure, TheJobIsHeldUnderTheUserWithTheProtectedPasscodeOnly) {
  SetSecurePrint("alice");
  const ProgramRun run = Print();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<unsigned char> bytes = OutputBytes();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), kPasscode, kPasscode + sizeof(kPasscode) - 1), bytes.end())
      << "the job holds the passcode in the clear";

  const qvhost::pclxl::ReadResult job = qvhost::pclxl::ReadJob(bytes);
  ASSERT_TRUE(job.ok) << job.error;
  const struct {
    const char* variable;
    std::string value;
  } kExpected[] = {
      {"HOLD", "STORE"}, {"HOLDTYPE", "PRIVATE"}, {"HOLDENCRYPTKEY", Protected(kPasscode)}, {"USERNAME", "alice"}};
  for (const auto& expected : kExpected) {
    SCOPED_TRACE(expected.variable);
    const std::string* value = SetValue(job.records, expected.variable);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, expected.value);
  }
}

// Without a user id the device could not hand the job back: the print is
// refused with the message that asks for one, and nothing is printed.
TEST_F(PrintSecure, AnEmptyUserIdRefusesTheJobWithItsMessage) {
  SetSecurePrint("");
  const ProgramRun run = Print();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("User ID Required"));
  EXPECT_THAT(run.err, HasSubstr("Enter a user ID for Secure Print or Sample Print."));
  EXPECT_THAT(run.out, Not(HasSubstr("job ")));
  EXPECT_FALSE(std::filesystem::exists(Output()));
  EXPECT_FALSE(HasJobs());
}

}  // namespace
