// The level log: the threshold, the line's form and the file in the
// temporary folder.
#include "framework/base/debug_log.h"

#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/machine_root.h"

namespace {

namespace fs = std::filesystem;
using namespace Qvpf;

class LevelLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // SYSTEMTIME has the day of the week between month and day, so the 0 is the weekday and the
    // time reads 2024/05/06 07:08:09, as in the expected lines.
    qvtest::SetClock(SYSTEMTIME{2024, 5, 0, 6, 7, 8, 9, 0});
    SetDebugLogForTest(kLogLevelWarn, u"qvtest");
  }
  // Level 0 switches the log off, so later tests in this process do not write.
  void TearDown() override { SetDebugLogForTest(0, u""); }

  fs::path LogFile() const { return root_.c_drive("Windows/Temp/qvtest.log"); }
  std::string LogText() const {
    // Binary mode keeps the CR LF pairs as written for the comparison.
    std::ifstream in(LogFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(LevelLog, LevelsFromTheThresholdUpAreWritten) {
  // The level is also the page number, so the output shows that 3 (WARN) is the first one written.
  // Levels below the threshold still return 0, and the source is cut to its file name.
  for (DWORD level = kLogLevelInfo; level <= kLogLevelAssert; ++level)
    EXPECT_EQ(DebugLog(level, "C:\\src\\render.cpp", 42, "StartPage", "page %d", static_cast<int>(level)), 0);
  EXPECT_EQ(LogText(),
            "2024/05/06 07:08:09 QVPS[WARN]: render.cpp(42): StartPage: page 3\r\n"
            "2024/05/06 07:08:09 QVPS[ERROR]: render.cpp(42): StartPage: page 4\r\n"
            "2024/05/06 07:08:09 QVPS[ASSERT]: render.cpp(42): StartPage: page 5\r\n");
}

TEST_F(LevelLog, SourceAndFunctionAreLeftOutWhenMissing) {
  SetDebugLogForTest(kLogLevelInfo, u"qvtest");
  // Without a source the line number 7 is left out too, and an empty function name counts as none.
  EXPECT_EQ(DebugLog(kLogLevelInfo, nullptr, 7, "", "plain"), 0);
  EXPECT_EQ(DebugLog(kLogLevelNotice, "noslash.cpp", 7, nullptr, "%s", "named"), 0);
  EXPECT_EQ(LogText(),
            "2024/05/06 07:08:09 QVPS[INFO]: plain\r\n"
            "2024/05/06 07:08:09 QVPS[NOTICE]: noslash.cpp(7): named\r\n");
}

TEST_F(LevelLog, OffNullFormatAndUnknownLevelsWriteNothing) {
  EXPECT_EQ(DebugLog(kLogLevelError, nullptr, 0, nullptr, nullptr), -1);
  // 6 is one past kLogLevelAssert. An unknown level gives 1, a null format -1 and a log switched
  // off 0; none of them may even create the file.
  EXPECT_EQ(DebugLog(6, nullptr, 0, nullptr, "no such level"), 1);
  SetDebugLogForTest(0, u"qvtest");
  EXPECT_EQ(DebugLog(kLogLevelAssert, nullptr, 0, nullptr, "off"), 0);
  EXPECT_FALSE(fs::exists(LogFile()));
}

TEST_F(LevelLog, ALineHoldsAtMost255Characters) {
  const std::string longText(400, 'm');
  EXPECT_EQ(DebugLog(kLogLevelWarn, "a.cpp", 1, "F", "%s", longText.c_str()), 0);
  const std::string head = "QVPS[WARN]: a.cpp(1): F: ";
  // The limit leaves out the time stamp and the line end: the head has 25 characters, so 230 of
  // the 400 letters remain.
  EXPECT_EQ(LogText(), "2024/05/06 07:08:09 " + head + std::string(255 - head.size(), 'm') + "\r\n");
}

TEST_F(LevelLog, AppendedLinesEndInOneCrLf) {
  // The line's own newline is replaced, not followed by a second line end.
  AppendLogLine("first\n");
  AppendLogLine("second");
  EXPECT_EQ(LogText(), "2024/05/06 07:08:09 first\r\n2024/05/06 07:08:09 second\r\n");
}

TEST_F(LevelLog, APlantedLinkIsNotFollowed) {
  const fs::path victim = root_.c_drive("victim.txt");
  // Written without a line end, so text appended through the link would lengthen the first line
  // and fail the comparison.
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, LogFile());
  AppendLogLine("injected");
  std::ifstream in(victim);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep");
}

}  // namespace
