// The render trace over the sample printer's driver folder: the trace word
// and id list read from "QVTRACE.CFG" beside the plug-in module, one line per
// call when on and nothing when off, the titled dumps by event, the
// debugger's output, and a trace folder that is never reached through a link.
#include "render/context/render_trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <win/windows.h>

#include "framework/base/driver_info.h"
#include "framework/base/framework_log.h"
#include "framework/base/text_convert.h"
#include "render/context/plugin_module.h"
#include "tests/render/entry/plugin_folder.h"

namespace Qvpf {
namespace {

// The trace and log settings are kept for the whole process, so they are forgotten both before and
// after a test. Without that, one test's configuration or a trace that has fallen silent would
// carry over to the next.
class RenderTrace : public ::testing::Test {
 protected:
  RenderTrace() {
    ForgetRenderTraceForTest();
    ForgetFrameworkLogForTest();
    WCHAR profile[MAX_PATH] = {};
    GetEnvironmentVariableW(u"USERPROFILE", profile, MAX_PATH);
    // CreateDirectoryW makes a single level, so the parent folder has to be created before the
    // profile folder.
    CreateDirectoryW(u"C:\\Users", nullptr);
    CreateDirectoryW(profile, nullptr);
    WCHAR folder[MAX_PATH] = {};
    GetDriverDirectory(folder, MAX_PATH);
    driverFolder_ = folder;
  }
  ~RenderTrace() override {
    ForgetRenderTraceForTest();
    ForgetFrameworkLogForTest();
  }

  // The "LOG" section of the configuration, written as it stands.
  void Configure(const std::string& section) {
    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before TraceInit reads it.
    std::ofstream(Posix(driverFolder_ + u"QVTRACE.CFG")) << "[LOG]\n" << section;
    TraceInit();
  }
  std::string Posix(const std::u16string& windowsPath) { return plugin_.Posix(windowsPath); }
  std::u16string TraceFolder() { return CLog::GetLogFolder() + u"WIN2000\\"; }
  std::string TraceFile() { return Posix(TraceFolder() + u"DDI_UM_TRACE_LOG.txt"); }
  std::string Written() {
    // A file that does not exist gives an empty text, so the tests can compare with "" to say that
    // nothing was written.
    std::ifstream file(TraceFile(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  qvtest::PluginFolder plugin_;
  std::u16string driverFolder_;
};

TEST_F(RenderTrace, DriverDirectoryIsThePluginModulesFolder) {
  EXPECT_EQ(driverFolder_, plugin_.folder());
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  // Four units hold three characters and the terminator, and a cut folder still returns 1. Only
  // size 0, with no room even for a terminator, returns 0.
  EXPECT_EQ(GetDriverDirectory(small, 4), 1);
  EXPECT_EQ(std::u16string(small), driverFolder_.substr(0, 3)) << "cut and terminated";
  EXPECT_EQ(GetDriverDirectory(small, 0), 0);
  SetPluginModule(nullptr);
  WCHAR host[MAX_PATH] = {};
  EXPECT_EQ(GetDriverDirectory(host, MAX_PATH), 1) << "without a module, the host program's folder";
  EXPECT_NE(std::u16string(host), driverFolder_);
}

// A prefix of 0x or 0X selects hexadecimal and anything else is read as decimal. The value counts
// as a whole or not at all: "12a" gives 0 and not 12, and nine hexadecimal digits, too many for 32
// bits, give 0 as well.
TEST_F(RenderTrace, TraceWordInDecimalOrHexadecimal) {
  const struct {
    const char* section;
    DWORD word;
  } cases[] = {
      {"Log=0x3\n", 3},         {"Log=3\n", 3},  {"Log=0X1f\n", 0x1F}, {"Log=0x80000003\n", 0x80000003},
      {"Log=0x123456789\n", 0}, {"Log=0x\n", 0}, {"Log=12a\n", 0},     {"Log=\n", 0},
      {"Other=1\n", 0},
  };
  for (const auto& c : cases) {
    Configure(c.section);
    EXPECT_EQ(GetTraceWord(), c.word) << c.section;
    EXPECT_EQ(IsTraceOn(), (c.word & kTraceOn) ? TRUE : FALSE) << c.section;
  }
}

// An entry line ends in one newline and a return line in two, so a blank line separates one traced
// call from the next.
TEST_F(RenderTrace, OneLinePerCallWhenOn) {
  Configure("Log=0x3\n");
  EXPECT_EQ(TraceOut(u"DrvBitBlt"), 1);
  EXPECT_EQ(TracePrintf(u"DrvBitBlt RetValue = %d", 1), 1);
  EXPECT_EQ(Written(), "IN <<DrvBitBlt\nOUT>>DrvBitBlt RetValue = 1\n\n");
}

// Call lines need both low bits: 0x1 alone and 0x2 alone write nothing. A trace that is switched
// off still returns 1, so 0 is left for a line that should have been written and was not.
TEST_F(RenderTrace, NothingWhenOffOrCallLinesOff) {
  for (const char* section : {"Log=0\n", "Log=0x1\n", "Log=0x2\n", "Log=0x123456789\n"}) {
    Configure(section);
    EXPECT_EQ(TraceOut(u"DrvStartDoc"), 1) << section;
    EXPECT_EQ(TracePrintf(u"DrvStartDoc RetValue = %d", 0), 1) << section;
    EXPECT_FALSE(std::filesystem::exists(TraceFile())) << section;
  }
}

// The file is written without calling TraceInit. The first TraceOut has to read the configuration
// itself, which works because the constructor has made the trace forget any earlier one.
TEST_F(RenderTrace, FirstUseReadsTheConfiguration) {
  std::ofstream(Posix(driverFolder_ + u"QVTRACE.CFG")) << "[LOG]\nLog=0x3\n";
  EXPECT_EQ(TraceOut(u"EnablePDEV"), 1);
  EXPECT_EQ(Written(), "IN <<EnablePDEV\n");
}

// The limit is 508 characters after formatting: 508 letters and the exclamation mark make 509 and
// are refused. An overlong text is dropped and not cut, and the trace file is not even created for
// it.
TEST_F(RenderTrace, OverlongTextsWriteNothing) {
  Configure("Log=3\n");
  EXPECT_EQ(TraceOut(std::u16string(509, u'a')), 0);
  EXPECT_EQ(TracePrintf(u"%s!", std::u16string(508, u'b')), 0);
  EXPECT_FALSE(std::filesystem::exists(TraceFile()));
  EXPECT_EQ(TraceOut(std::u16string(508, u'a')), 1);
  EXPECT_EQ(Written(), "IN <<" + std::string(508, 'a') + "\n");
}

// Arguments are narrowed to the size the format names: %hd keeps the low 16 bits of 0x1FFFF, which
// are 0xFFFF or -1, and %d keeps the low 32 bits of 0x100000001, which are 1. An unknown
// conversion such as %q is written out as it stands.
TEST_F(RenderTrace, FormatsAsTheWindowsFormatterDoes) {
  Configure("Log=3\n");
  const struct {
    const char16_t* format;
    TraceArg arg;
    const char* line;
  } cases[] = {
      {u"%d", -5, "-5"},
      {u"%u", 0xFFFFFFFFu, "4294967295"},
      {u"%08X", 0xABC, "00000ABC"},
      {u"%lx", 0xBEEF, "beef"},
      {u"%5d|", 42, "   42|"},
      {u"%-4d|", 7, "7   |"},
      {u"%hd", 0x1FFFF, "-1"},
      {u"%c", u'Q', "Q"},
      {u"%s", u"hook", "hook"},
      {u"100%%", 0, "100%"},
      {u"%q", 1, "%q"},
      {u"%d", 0x100000001ll, "1"},
  };
  // Lines are appended to the same file, so the expected text grows row by row and is compared
  // once at the end.
  std::string expected;
  for (const auto& c : cases) {
    TracePrintfArgs(c.format, &c.arg, 1);
    expected += std::string("OUT>>") + c.line + "\n\n";
  }
  EXPECT_EQ(Written(), expected);
}

// A dump needs the low bit of the word and then one of two selections: a bit for the event in the
// word, or a matching id in the list. So 0x1 with id 12 dumps, while 0x10 with the same id does
// not, since the low bit is clear.
TEST_F(RenderTrace, DumpsOnlyForSelectedEvents) {
  const int data = 0;
  const std::string rule(69, '-');
  const std::string dump = "<INPUT  DEVMODE>\n" + rule + "\n" + rule + "\n";
  const struct {
    const char* section;
    DWORD event;
    bool dumped;
  } cases[] = {
      {"Log=0x10011\n", kTraceEnablePdevDump, true},
      {"Log=0x10011\n", kTraceResetPdevDump, false},
      {"Log=0x10011\n", kTraceStartDocDump, false},
      {"Log=0x11\n", kTracePageStartDump, true},
      {"Log=0x1\n", kTraceEnablePdevDump, false},
      {"Log=0x1\nLOGOUT.DDMID=12\n", kTraceEnablePdevDump, true},
      {"Log=0x10\nLOGOUT.DDMID=12\n", kTraceEnablePdevDump, false},
  };
  for (const auto& c : cases) {
    // The file is appended to, so a dump left by the previous row would pass for one from this
    // row. Removing a file that does not exist is no error.
    std::filesystem::remove(TraceFile());
    Configure(c.section);
    TraceDumpSettings(c.event, u"<INPUT  DEVMODE>", &data);
    EXPECT_EQ(Written(), c.dumped ? dump : "") << c.section << " event " << std::hex << c.event;
  }
  TraceDumpSettings(kTraceEnablePdevDump, u"<INPUT  DEVMODE>", nullptr);
  EXPECT_EQ(Written(), "") << "no data, no dump";
}

// Ids are compared by value and the key without regard to case, so 12 and 0xC count as one entry.
// With 13 that makes two; "x" is no number and LOGOUT.DDMIDS is a different key.
TEST_F(RenderTrace, IdListHoldsEachValidIdOnce) {
  Configure("Log=1\nLOGOUT.DDMID=12\nlogout.ddmid=0xC\nLOGOUT.DDMID=13\nLOGOUT.DDMID=x\nLOGOUT.DDMIDS=14\n");
  EXPECT_EQ(GetTraceIdCount(), 2u);
  Configure("Log=zz\nLOGOUT.DDMID=12\n");
  EXPECT_EQ(GetTraceIdCount(), 2u) << "an invalid word leaves the list as it was";
  EXPECT_EQ(IsTraceOn(), FALSE);
}

// The debugger's output shows on the error stream only where the developer
// asks for it; either way the trace file stays unwritten.
TEST_F(RenderTrace, DebuggerOutputInsteadOfTheFile) {
  // The top bit sends the lines to the debugger's output in place of the file, while the two low
  // bits still have to be set for there to be any lines.
  Configure("Log=0x80000003\n");
  const auto traced = [] {
    ::testing::internal::CaptureStderr();
    TraceOut(u"DrvEndDoc");
    TracePrintf(u"DrvEndDoc RetValue = %d", 1);
    return ::testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(traced(), "");
  // The variable takes effect without another Configure, so it is looked up after the trace has
  // started. It is removed right after the capture and cannot reach later tests.
  setenv("QV_DEBUG_OUTPUT", "1", 1);
  const std::string shown = traced();
  unsetenv("QV_DEBUG_OUTPUT");
  EXPECT_EQ(shown, "IN <<DrvEndDoc\nOUT>>DrvEndDoc RetValue = 1\n\n");
  EXPECT_FALSE(std::filesystem::exists(TraceFile()));
}

TEST_F(RenderTrace, NoLinkIsFollowedAndTheTraceFallsSilent) {
  const std::string elsewhere = plugin_.machine().root().c_drive("elsewhere");
  std::filesystem::create_directories(elsewhere);
  const std::string folder = Posix(TraceFolder());
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path().parent_path());
  // The link takes the place of a folder on the way to the trace file, so following it would put
  // the file in a directory outside the log folder.
  std::filesystem::create_directory_symlink(elsewhere, std::filesystem::path(folder).parent_path());
  Configure("Log=3\n");
  EXPECT_EQ(TraceOut(u"DrvStartPage"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

  std::filesystem::remove(std::filesystem::path(folder).parent_path());
  // The link is gone and the path would now be usable, but after one refusal the trace stays off
  // and does not try again.
  EXPECT_EQ(TraceOut(u"DrvStartPage"), 0) << "silent for the rest of the process";
  EXPECT_FALSE(std::filesystem::exists(TraceFile()));
}

TEST_F(RenderTrace, FileLinkIsRefused) {
  const std::string target = plugin_.machine().root().c_drive("target.txt");
  std::ofstream(target) << "kept";
  std::filesystem::create_directories(Posix(TraceFolder()));
  std::filesystem::create_symlink(target, TraceFile());
  Configure("Log=3\n");
  EXPECT_EQ(TraceOut(u"DrvSendPage"), 0);
  std::ifstream file(target);
  std::string kept;
  // Reads up to the first blank. An entry line appended through the link would begin directly
  // after the text and give "keptIN", so this one word is enough to notice it.
  file >> kept;
  EXPECT_EQ(kept, "kept");
}

}  // namespace
}  // namespace Qvpf
