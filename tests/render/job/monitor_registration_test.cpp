// A copy registered with the fake document-monitor client: the checks of
// the descriptor, the identifier the client makes, the delay of a delayed
// print on the fixed clock, and the fax file's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <win/testing.h>

#include "render/context/plugin_module.h"
#include "render/job/monitor_registration.h"
#include "support/fake_slw_install.h"
#include "support/machine_root.h"

namespace Qvpf {
namespace {

using jobcontrol_test::FakeModuleLog;
using jobcontrol_test::ScopedEnv;

// The install is checked with EXPECT because gtest's ASSERT macros return from the function, which
// a constructor cannot do. A failed install is therefore reported while the test body still runs.
class MonitorRegistration : public ::testing::Test {
 protected:
  MonitorRegistration() { EXPECT_TRUE(qvtest::InstallFakeJobscopeClient(QV_FAKE_JOBSCOPE_MODULE)); }

  // A complete descriptor for a print delayed until 08:30. Fields not named here are zero, and a
  // test that needs a bad descriptor changes one field of a fresh copy.
  static MonitorJobDescriptor Descriptor() {
    MonitorJobDescriptor d{};
    d.jobKind = kJobscopeKindDelayed;
    d.portName = "IP_10.0.0.5";
    d.documentName = "Report.txt";
    d.printerName = "Office";
    d.userName = "ann";
    d.jobName = "Tray 1";
    d.spare = "";
    d.delayHour = 8;
    d.delayMinute = 30;
    return d;
  }

  // The registration's answer; the client's record line and its release.
  WORD Register(const MonitorJobDescriptor& descriptor, char* id) {
    // The handle starts as null so that the release below runs only when a registration has handed
    // one out.
    JobscopeHandle handle = nullptr;
    const WORD result = RegisterJobWithMonitor(&handle, id, descriptor);
    if (handle) UninitializeJobscope(handle);
    return result;
  }

  // Takes the first matching line, so the log must hold one registration at a time. An empty
  // answer means that no record reached the client.
  std::string RecordLine() {
    for (const std::string& line : log_.Calls())
      if (line.rfind("destination size 812", 0) == 0) return line;
    return {};
  }

  qvtest::TempMachineRoot root_;
  FakeModuleLog log_;
};

// The delay runs from the local time to the next 08:30, in seconds. From 09:00 that is 23 h 30
// min, or 84600; from 08:00 it is 30 min, or 1800. At exactly 08:30 it is the whole day, 86400,
// and not 0.
TEST_F(MonitorRegistration, DelayRunsToTheNextTimeOfDay) {
  const struct {
    WORD hour, minute, second;
    const char* delay;
  } cases[] = {{9, 0, 0, "delay 84600"}, {8, 0, 0, "delay 1800"}, {8, 30, 0, "delay 86400"}};
  for (const auto& c : cases) {
    // Local time an hour ahead of UTC.
    qvtest::SetClock(SYSTEMTIME{2026, 3, 2, 10, static_cast<WORD>(c.hour - 1), c.minute, c.second, 0}, 60);
    char id[kMonitorJobIdBytes] = {};
    EXPECT_EQ(Register(Descriptor(), id), kMonitorRegistered);
    EXPECT_STREQ(id, "CLIENT7.JOB42");
    const std::string record = RecordLine();
    EXPECT_NE(record.find(c.delay), std::string::npos) << record;
    EXPECT_NE(record.find(" kind 5 "), std::string::npos) << record;
    std::ofstream(std::getenv("QV_FAKE_MODULE_LOG"), std::ios::trunc);  // the next case's calls alone
  }
}

// The client joins its two parts with a dot, as in CLIENT7.JOB42, so 30 + 1 + 17 gives the 48
// characters.
TEST_F(MonitorRegistration, AnIdentifierOf48CharactersIsRefusedAndTheClientReleased) {
  const std::string client(30, 'C');
  const std::string job(17, 'J');
  const ScopedEnv ids("QV_FAKE_JOBSCOPE_IDS", (client + "," + job).c_str());
  char id[kMonitorJobIdBytes] = {};
  EXPECT_EQ(Register(Descriptor(), id), kMonitorTextTooLong);
  const std::vector<std::string> calls = log_.Calls();
  EXPECT_EQ(calls.back(), "unload") << "released";
  EXPECT_EQ(RecordLine(), "") << "nothing handed over";
}

// Each case spoils one field and expects its own result code. The lambdas capture nothing, as they
// must to convert to plain function pointers, so the long printer name comes in as a parameter.
// The descriptor only points at that text, which outlives the loop.
TEST_F(MonitorRegistration, DescriptorsAreCheckedBeforeTheClientIsAsked) {
  const std::string longPrinter(256, 'P');
  const struct {
    const char* name;
    void (*change)(MonitorJobDescriptor&, const std::string&);
    WORD result;
  } cases[] = {
      {"no user", [](MonitorJobDescriptor& d, const std::string&) { d.userName = nullptr; }, kMonitorMissingArgument},
      {"kind 2", [](MonitorJobDescriptor& d, const std::string&) { d.descriptorKind = 2; }, kMonitorBadKind},
      {"fax without texts", [](MonitorJobDescriptor& d, const std::string&) { d.descriptorKind = 1; },
       kMonitorMissingArgument},
      {"printer of 256 bytes", [](MonitorJobDescriptor& d, const std::string& text) { d.printerName = text.c_str(); },
       kMonitorTextTooLong},
  };
  for (const auto& c : cases) {
    MonitorJobDescriptor descriptor = Descriptor();
    c.change(descriptor, longPrinter);
    char id[kMonitorJobIdBytes] = {};
    EXPECT_EQ(Register(descriptor, id), c.result) << c.name;
  }
  // Checked once after the loop, so a load in any of the cases would show here.
  EXPECT_TRUE(log_.Calls().empty()) << "the client was never loaded";
}

// 32 bytes of each text, as the fax settings leave them.
void WriteFaxFile(const char16_t* path, const std::string& first, const std::string& second) {
  // The string starts at its full 64 zero bytes and each replacement keeps that length. "Ann Lee"
  // fills bytes 0 to 6 and "0123 456" bytes 32 to 39, with zeros ending both. A text here must
  // stay under 32 bytes to keep its terminator.
  std::string bytes(64, '\0');
  bytes.replace(0, first.size(), first);
  bytes.replace(32, second.size(), second);
  const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), 64, &written, nullptr);
  CloseHandle(file);
}

TEST_F(MonitorRegistration, TheFaxFileIsAPlainNameInTheDriverFolder) {
  // The plug-in's folder is where its module was loaded from.
  ASSERT_TRUE(jobcontrol_test::InstallFakeModule(QV_FAKE_SLW_MODULE, u"C:\\Driver\\plugin.dll"));
  const HMODULE plugin = LoadLibraryW(u"C:\\Driver\\plugin.dll");
  ASSERT_NE(plugin, nullptr);
  // The plug-in module is shared state that outlasts the test, so it is set back to null below
  // before the library is freed.
  SetPluginModule(plugin);
  WriteFaxFile(u"C:\\Driver\\fax.cw", "Ann Lee", "0123 456");
  // Gives "..\fax" and "C:\fax" a real file to hit. Their failure below then shows that the name
  // was refused, not that the file was missing.
  WriteFaxFile(u"C:\\fax.cw", "Elsewhere", "9");
  std::string first;
  std::string second;
  EXPECT_TRUE(ReadMonitorFaxTexts(u"fax", first, second));
  EXPECT_EQ(first, "Ann Lee");
  EXPECT_EQ(second, "0123 456");
  EXPECT_EQ(GetFileAttributesW(u"C:\\Driver\\fax.cw") != INVALID_FILE_ATTRIBUTES, true) << "left where it is";
  for (const char16_t* name : {u"..\\fax", u"C:\\fax", u"sub/fax", u"..", u"nosuch"})
    EXPECT_FALSE(ReadMonitorFaxTexts(name, first, second))
        << std::string(name, name + std::char_traits<char16_t>::length(name));
  SetPluginModule(nullptr);
  FreeLibrary(plugin);
}

}  // namespace
}  // namespace Qvpf
