// The debug log: its switch in the driver's ".cfg" file, what writers put
// into the file, where the file lives and that it is never reached through
// a link, and whole lines from several threads.
#include "framework/base/framework_log.h"

#include <gtest/gtest.h>
#include <win/testing.h>
#include <win/windows.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/driver_info.h"
#include "framework/devmode/devmode_dump.h"
#include "support/sample_printer.h"

namespace {

namespace fs = std::filesystem;
using namespace Qvpf;

// Binary mode keeps each "\r\n" visible to the tests. A file that cannot be opened gives an empty
// string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// CLog keeps its path, flags and file for the whole process, so each test forgets them before it
// starts and again when it ends. The profile folder is made here because the log needs one, but
// AppData is left to the log or to the test.
class FrameworkLog : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetFrameworkLogForTest();
    qvtest::SetUserName(u"alice");
    fs::create_directories(root().c_drive("Users/alice"));
    config_ = FindDriverDependentFile(machine_.printer(), u".cfg");
    ASSERT_FALSE(config_.empty());
  }
  void TearDown() override { ForgetFrameworkLogForTest(); }

  const qvtest::TempMachineRoot& root() const { return machine_.root(); }
  // Section and key are both named "Log". The file is the sample driver's own, inside the machine
  // of this test.
  void SetSwitch(const char16_t* value) const {
    ASSERT_TRUE(WritePrivateProfileStringW(u"Log", u"Log", value, config_.c_str()));
  }
  // Switches the log on through the driver's own file, as the first DEVMODE
  // handler of a process does.
  void TurnOn(const char16_t* value = u"0x7") const {
    // The value must be in the file before Open, since the switch is read once and later changes
    // go unseen.
    SetSwitch(value);
    CLog::SetConfigPath(config_);
    CLog::Open();
  }
  fs::path LocalAppData() const { return root().c_drive("Users/alice/AppData/Local"); }
  fs::path LogFile() const { return LocalAppData() / "DEBUG_LOG" / "DEBUG_LOG.txt"; }

  qvtest::SamplePrinterMachine machine_;
  std::u16string config_;
};

TEST_F(FrameworkLog, AnAbsentOrZeroSwitchLeavesTheLogOff) {
  const std::string noSection = root().c_drive("nolog.cfg");
  // A readable file with another section, so that the missing "Log" section is what leaves the log
  // off.
  std::ofstream(noSection) << "[DEFAULT]\nDuplex.default=duplex_long\n";
  const struct {
    const char* what;
    std::u16string path;
  } cases[] = {{"no configuration path", u""},
               {"no Log section", u"C:\\nolog.cfg"},
               {"a missing file", u"C:\\missing.cfg"},
               {"the sample's own value 0", config_}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the path of the first case would be kept and the later ones never tried.
    ForgetFrameworkLogForTest();
    CLog::SetConfigPath(c.path);
    CLog log;
    log << "nothing" << std::endl;
    EXPECT_EQ(CLog::GetFlags(), 0u);
    // A log that is off is a stream in the bad state: writers may go on using it, and their output
    // is dropped.
    EXPECT_TRUE(log.bad());
  }
  // Nothing was made for a log that is off.
  EXPECT_FALSE(fs::exists(root().c_drive("Users/alice/AppData")));
  EXPECT_FALSE(fs::exists(root().c_drive("DEBUG_LOG")));
}

// 16777216 is 0x1000000, so the two notations are read by their prefix.
TEST_F(FrameworkLog, TheSwitchIsADecimalOrHexadecimalFlagWord) {
  const struct {
    const char16_t* value;
    DWORD flags;
  } cases[] = {{u"0x7", 0x7}, {u"16777216", kLogUiDevmodeMerge}, {u"0x40000", kLogRenderPdev}, {u"0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags);
    ForgetFrameworkLogForTest();
    TurnOn(c.value);
    EXPECT_EQ(CLog::GetFlags(), c.flags);
  }
  ForgetFrameworkLogForTest();
  TurnOn(u"0x7");
  // Each dump flag has a bit within 0x7, the value TurnOn uses by default.
  for (DWORD dump : {kLogDumpPublicDevmode, kLogDumpDmFields, kLogDumpPrivateDevmode})
    EXPECT_NE(CLog::GetFlags() & dump, 0u);
  EXPECT_EQ(CLog::GetFlags() & kLogUiDevmodeMerge, 0u);
}

TEST_F(FrameworkLog, TheSwitchIsReadOnceAndTheFirstPathIsKept) {
  // Holds a different flag from the driver's file, so the result tells which of the two paths was
  // used.
  std::ofstream(root().c_drive("other.cfg")) << "[Log]\nLog=0x2000000\n";
  SetSwitch(u"0x4000000");
  CLog::SetConfigPath(config_);
  CLog::SetConfigPath(u"C:\\other.cfg");
  { CLog first; }
  EXPECT_EQ(CLog::GetFlags(), kLogUiDocumentPropertySheets);
  // Were the switch read again for the second log, the flags would drop to 0.
  SetSwitch(u"0");
  { CLog second; }
  EXPECT_EQ(CLog::GetFlags(), kLogUiDocumentPropertySheets);
}

TEST_F(FrameworkLog, TracesAppendLinesInTextMode) {
  fs::create_directories(LogFile().parent_path());
  // Text already in the file has to stay in front of the new lines.
  std::ofstream(LogFile(), std::ios::binary) << "earlier run\r\n";
  TurnOn(u"0x40000");
  {
    CLog log;
    ASSERT_TRUE(log.good());
    // The flag is tested by the writer, not by the stream: the StartDoc line is missing because
    // its flag is off, while the padded line is written without a test.
    if (CLog::GetFlags() & kLogRenderPdev) log << "<COemUni3::EnablePDEV> in" << std::endl;
    if (CLog::GetFlags() & kLogRenderStartDoc) log << "<UNI::OEMStartDoc> in" << std::endl;
    log << std::setw(10) << "padded"
        << "|" << std::endl;
  }
  {
    CLog log;
    log << "<COemUni3::EnablePDEV> out" << std::endl;
    // Text without a line break is still written when the log object goes out of scope, and no
    // break is added.
    log << "no line break";
  }
  EXPECT_EQ(ReadText(LogFile()),
            "earlier run\r\n<COemUni3::EnablePDEV> in\r\npadded    |\r\n<COemUni3::EnablePDEV> out\r\nno line break");
}

TEST_F(FrameworkLog, DumpsReachTheFileAsCrLfLines) {
  TurnOn();
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  devmode.dmCopies = 3;
  {
    CLog log;
    DumpPublicDevmode(log, &devmode);
    DumpDmFields(log, nullptr);
    log.flush();
  }
  // Each "\n" of a dump arrives as "\r\n". The null line has 16 characters, 18 with its line end,
  // which is the length cut from the tail below.
  const std::string text = ReadText(LogFile());
  EXPECT_EQ(text.rfind("<PublicDevmode>\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\ndmCopies                 =  3\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 18), "lpDevmode = NULL\r\n");
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST_F(FrameworkLog, ADevmodeEntryIsWrittenOnlyUnderItsFlag) {
  TurnOn(u"0x40000");
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  // Only the flag of the second call is on, so the first must leave no trace. The entry is its
  // title followed by the public dump, although the switch has none of the bits of 0x7.
  LogDevmodeDump(kLogRenderDevmodeMerge, "<off>", &devmode);
  LogDevmodeDump(kLogRenderPdev, "<on>", &devmode);
  const std::string text = ReadText(LogFile());
  EXPECT_EQ(text.rfind("<on>\r\n<PublicDevmode>\r\n", 0), 0u);
  EXPECT_EQ(text.find("<off>"), std::string::npos);
}

TEST_F(FrameworkLog, TheLogLivesInTheUsersOwnFolderNotAtTheDriveRoot) {
  TurnOn();
  // The folder comes with a closing backslash, and the file name is appended to it directly.
  EXPECT_EQ(CLog::GetLogFolder(), u"C:\\Users\\alice\\AppData\\Local\\DEBUG_LOG\\");
  {
    CLog log;
    log << "here" << std::endl;
  }
  EXPECT_EQ(ReadText(LogFile()), "here\r\n");
  EXPECT_FALSE(fs::exists(root().c_drive("DEBUG_LOG")));
}

TEST_F(FrameworkLog, WithWindowsOnDriveDTheProfileThereHoldsTheLog) {
  // Has to come before TurnOn, because opening the log settles where its folder is. The profile
  // follows the Windows drive, not a fixed C:.
  qvtest::SetWindowsDirectory(u"D:\\Windows");
  fs::create_directories(root().path() + "/d/Users/alice");
  TurnOn();
  EXPECT_EQ(CLog::GetLogFolder(), u"D:\\Users\\alice\\AppData\\Local\\DEBUG_LOG\\");
  {
    CLog log;
    log << "on d" << std::endl;
  }
  EXPECT_EQ(ReadText(root().path() + "/d/Users/alice/AppData/Local/DEBUG_LOG/DEBUG_LOG.txt"), "on d\r\n");
  EXPECT_FALSE(fs::exists(root().path() + "/d/DEBUG_LOG"));
}

TEST_F(FrameworkLog, WithoutAProfileFolderNothingIsMade) {
  // SetUp made a profile folder for alice only. The log must not create one for bob: it has no
  // folder and its stream is bad.
  qvtest::SetUserName(u"bob");
  TurnOn();
  EXPECT_EQ(CLog::GetLogFolder(), u"");
  CLog log;
  log << "lost" << std::endl;
  EXPECT_TRUE(log.bad());
  EXPECT_FALSE(fs::exists(root().c_drive("Users/bob")));
}

TEST_F(FrameworkLog, APlantedFileLinkIsNotFollowed) {
  const fs::path victim = root().c_drive("victim.txt");
  std::ofstream(victim) << "keep";
  fs::create_directories(LogFile().parent_path());
  // The link stands where the log file would be and is there before the log is first opened. The
  // open has to fail; following the link would add to victim.txt.
  fs::create_symlink(victim, LogFile());
  TurnOn();
  CLog log;
  log << "injected" << std::endl;
  EXPECT_TRUE(log.bad());
  EXPECT_EQ(ReadText(victim), "keep");
}

TEST_F(FrameworkLog, APlantedFolderLinkIsNotGoneThrough) {
  const fs::path elsewhere = root().c_drive("elsewhere");
  fs::create_directories(elsewhere);
  fs::create_directories(LocalAppData());
  fs::create_symlink(elsewhere, LocalAppData() / "DEBUG_LOG");
  TurnOn();
  // The name is taken, so the file lies beside it, and no folder is kept.
  EXPECT_EQ(CLog::GetLogFolder(), u"C:\\Users\\alice\\AppData\\Local\\DEBUG_LOG");
  {
    CLog log;
    log << "beside" << std::endl;
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(ReadText(LocalAppData() / "DEBUG_LOGDEBUG_LOG.txt"), "beside\r\n");
}

// The link is now a parent, AppData, so a check of the last folder alone would not notice it.
// Nothing may be created behind it.
TEST_F(FrameworkLog, ALinkAboveTheFolderStopsTheLog) {
  const fs::path elsewhere = root().c_drive("elsewhere");
  fs::create_directories(elsewhere);
  fs::create_symlink(elsewhere, root().c_drive("Users/alice/AppData"));
  TurnOn();
  {
    CLog log;
    log << "lost" << std::endl;
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// Each thread makes a new CLog for every line, so the objects compete for one file. A torn or
// mixed line would fail the checks below, and a lost one would lower the count from 8 * 200 =
// 1600.
TEST_F(FrameworkLog, LinesOfSeveralThreadsStayWhole) {
  TurnOn();
  constexpr int kThreads = 8, kLines = 200;
  const std::string tail(40, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it; tail can be shared, as it outlives the
    // joined threads.
    threads.emplace_back([t, &tail] {
      for (int i = 0; i < kLines; ++i) {
        CLog log;
        // A flush inside a line keeps that line together.
        log << "thread " << t << std::flush << " line " << i << ' ' << tail << std::endl;
      }
    });
  }
  // The file is read only after all writers have ended.
  for (auto& thread : threads) thread.join();

  std::istringstream text(ReadText(LogFile()));
  std::set<std::string> seen;
  size_t lines = 0;
  for (std::string line; std::getline(text, line); ++lines) {
    ASSERT_FALSE(line.empty());
    // getline removes the "\n" and leaves the "\r", which must be there on each line and is cut
    // before the comparison.
    ASSERT_EQ(line.back(), '\r') << line;
    line.pop_back();
    seen.insert(line);
  }
  EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
  // As many different lines as lines in total means that none was written twice.
  EXPECT_EQ(seen.size(), lines);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kLines; ++i)
      EXPECT_TRUE(seen.count("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + tail));
}

}  // namespace
