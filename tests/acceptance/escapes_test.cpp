// What an application reaches through ExtEscape on its printer DC: the
// standard escapes, the application escape interface with its layout and
// job strings (a password never in clear in the job, the render trace or
// the framework log), and escapes whose inputs lie about their sizes. Each
// through `qvhost escape` on a freshly installed sample printer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/text_convert.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

std::string EscapeHex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : text) hex += {digits[c >> 4], digits[c & 15]};
  return hex + "00";
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int Occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class EscapesTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  ProgramRun Escape(std::vector<std::string> escapes) const {
    escapes.insert(escapes.begin(), "escape");
    return Run(escapes);
  }
  std::string Doc93() const {
    std::string text;
    for (int i = 1; i <= 6000; ++i) text += std::to_string(i) + "\n";
    std::ofstream(Path("doc93.txt")) << text;
    return Path("doc93.txt");
  }
  std::string DriverFolder() const { return root_.c_drive("Windows/System32/spool/drivers/x64/3"); }
  // The render trace and the framework log switched on for the printer's
  // driver, in the user's own folder.
  void SwitchLogsOn() const {
    std::ofstream(DriverFolder() + "/QVTRACE.CFG") << "[LOG]\nLog=0x3\n";
    std::string cfg = FileText(DriverFolder() + "/qvcm5500.cfg");
    cfg.replace(cfg.find("\nLog=0\n"), 7, "\nLog=117899271\n");
    std::ofstream(DriverFolder() + "/qvcm5500.cfg") << cfg;
    std::filesystem::create_directories(UserFolder() + "/AppData/Local");
  }
  // The user's profile folder, as the platform names it.
  std::string UserFolder() const {
    WCHAR name[256] = {};
    DWORD length = 256;
    EXPECT_TRUE(GetUserNameW(name, &length));
    return root_.c_drive("Users/" + Qvpf::WideToUtf8(name));
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(EscapesTest, StandardEscapesAnswerAsTheDeviceAllows) {
  const ProgramRun run = Escape({"8:1100", "20:00", "17:00000000", "17:10270000", "8:1400"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("escape 0x8: 999\n")) << "SETCOPYCOUNT is supported";
  EXPECT_THAT(run.out, HasSubstr("escape 0x14: 1\n  output: 50434c36"));
  EXPECT_THAT(run.out, HasSubstr("\"PCL6\""));
  EXPECT_THAT(run.out, HasSubstr("escape 0x11: 1\n  output: 01000000\n")) << "0 copies become 1";
  EXPECT_THAT(run.out, HasSubstr("escape 0x11: 1\n  output: e7030000\n")) << "10000 copies become the maximum 999";
  EXPECT_THAT(run.out, HasSubstr("escape 0x8: 4209\n")) << "GETTECHNOLOGY's query answers 0x1071";
}

TEST_F(EscapesTest, ShortOutputOfGetTechnologyIsRefused) {
  const ProgramRun run = Escape({"20:00/4"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("escape 0x14: 0\n  output: 00000000\n"));
}

TEST_F(EscapesTest, ApplicationLayoutAndJobStringsReachTheJob) {
  SwitchLogsOn();
  const std::string password = "Secr3tPw";
  const ProgramRun run =
      Escape({"-o", "pfsst_FeatureSet=QV", "--document", Doc93(), "--output", Path("e.pxl"), "0x1071:0800000001000000",
              "0x1074:0800000004130400", "0x1080:" + EscapeHex("Alice"), "0x1082:" + EscapeHex(password)});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("escape 0x1074: 1\n"));
  EXPECT_THAT(run.out, HasSubstr("escape 0x1080: 1\n"));
  EXPECT_THAT(run.out, HasSubstr("escape 0x1082: 1\n"));
  const ProgramRun decoded = Run({"decode", Path("e.pxl")});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  EXPECT_EQ(Occurrences(decoded.out, "BeginPage"), 24) << "93 pages four to a sheet";
  EXPECT_THAT(decoded.out, HasSubstr("@PJL SET JOBATTR=\"@JOAU=Alice\""));
  EXPECT_EQ(Occurrences(FileText(Path("e.pxl")), password), 0);
  const std::string trace = FileText(UserFolder() + "/AppData/Local/DEBUG_LOG/WIN2000/DDI_UM_TRACE_LOG.txt");
  EXPECT_THAT(trace, HasSubstr("DrvEscape")) << "the trace was written";
  EXPECT_EQ(Occurrences(trace, password), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(UserFolder())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(Occurrences(FileText(entry.path()), password), 0) << entry.path();
    }
  }
}

TEST_F(EscapesTest, JobStringsAreRefusedWithoutTheirFeatureSet) {
  const ProgramRun run = Escape({"0x1071:0800000001000000", "0x1080:" + EscapeHex("Alice"), "8:8010"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("escape 0x1080: 0\n")) << "not supported: the application sees no job strings";
  EXPECT_THAT(run.out, HasSubstr("escape 0x8: 1\n")) << "the query answers by the interface's switch";
}

// Escapes whose inputs are shorter than their records, state sizes past
// their data or come in the wrong order get the table's answers.
TEST_F(EscapesTest, MalformedEscapesGetTheirRefusals) {
  const struct {
    const char* escape;
    const char* answer;
  } cases[] = {
      {"0x1071:0800", "escape 0x1071: -4\n"},                 // shorter than its record
      {"0x1071:0800000009000000", "escape 0x1071: -2\n"},     // unknown function
      {"0x1071:0800000003000211/17", "escape 0x1071: -4\n"},  // capability reply of 17 bytes
      {"0x1078:fdff0000", "escape 0x1078: -4\n"},             // 0xFFFD bytes
      {"0x1078:08000000aabb", "escape 0x1078: -4\n"},         // 8 bytes stated, 2 given
      {"0x5006:/767", "escape 0x5006: -1\n"},                 // header/footer output one byte short
      {"0x5001:00000000/43", "escape 0x5001: -1\n"},
      {"0x500D:/2", "escape 0x500d: -1\n"},
      {"0x5043:/3", "escape 0x5043: -1\n"},
      {"0x5033:00", "escape 0x5033: -1\n"},
      {"0x5029:0100", "escape 0x5029: -1\n"},
  };
  std::vector<std::string> escapes = {"0x1071:0800000001000000"};
  for (const auto& c : cases) escapes.push_back(c.escape);
  const ProgramRun run = Escape(escapes);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const auto& c : cases) EXPECT_THAT(run.out, HasSubstr(c.answer)) << c.escape;
}

}  // namespace
