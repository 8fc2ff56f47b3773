// The document-monitor client binding over a fake client module that the
// registry names, and the job record filled from a real job-information
// block and device model manager, handed over and released.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <win/testing.h>

#include "fake_module_support.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/jobscope_client.h"
#include "support/model_managers.h"

namespace {

using namespace Qvpf;
using jobcontrol_test::FakeModuleLog;
using jobcontrol_test::ScopedEnv;

constexpr char16_t kJobscopeModulePath[] = u"C:\\Jobscope\\vjmapi.dll";
constexpr char16_t kInstalledFile[] = u"C:\\Jobscope\\jobscope.exe";

// Has the two features the tests set: StapleInMenu, and DelayedPrintTime, whose maximum leaves
// room for an hour times 256.
constexpr char kJobscopeDescription[] = R"(
*Feature: StapleInMenu
{
    *DefaultOption: On
    *Option: On
    {
    }
    *Option: Off
    {
    }
}
*Feature: DelayedPrintTime
{
    *InputType: Integer
    *MaxValue: 65535
}
)";

void SetKeyText(HKEY key, const char16_t* name, const std::u16string& text) {
  // The byte count takes in the terminator, as REG_SZ data should: four characters give 10 bytes.
  // A null name addresses the key's default value.
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// Registers the client as an installer would: the key's default value names
// the installed client, "VjmApi" its module.
void RegisterClient(const std::u16string& installed, const std::u16string& module) {
  // KEY_WOW64_32KEY puts the key into the 32-bit view of the registry, so the binding has to look
  // there too. Each call overwrites both values, which lets a test register one combination after
  // another.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kJobscopeClientKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  SetKeyText(key, nullptr, installed);
  SetKeyText(key, u"VjmApi", module);
  RegCloseKey(key);
}

void InstallClient(const char* built) {
  ASSERT_TRUE(jobcontrol_test::InstallFakeModule(built, kJobscopeModulePath));
  // The file stays empty: the binding needs it to exist and not to be a folder, as the refused
  // cases below show.
  const HANDLE file = CreateFileW(kInstalledFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  RegisterClient(kInstalledFile, kJobscopeModulePath);
}

class JobscopeBinding : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
  FakeModuleLog log_;
};

TEST_F(JobscopeBinding, ClientThatIsNotFullyInstalledGivesNoHandle) {
  ASSERT_TRUE(jobcontrol_test::InstallFakeModule(QV_FAKE_JOBSCOPE_MODULE, kJobscopeModulePath));
  const struct {
    const char* name;
    std::u16string installed;
    std::u16string module;
  } cases[] = {
      {"installed file missing", u"C:\\Jobscope\\gone.exe", kJobscopeModulePath},
      {"installed file is a folder", u"C:\\Jobscope", kJobscopeModulePath},
      {"module missing", kJobscopeModulePath, u"C:\\Jobscope\\none.dll"},
      {"module by bare name", kJobscopeModulePath, u"vjmapi.dll"},
      {"no module named", kJobscopeModulePath, u""},
  };
  // Has to run before the loop, whose first RegisterClient creates the key.
  EXPECT_EQ(InitializeJobscope(0), nullptr) << "no key";
  for (const auto& c : cases) {
    RegisterClient(c.installed, c.module);
    EXPECT_EQ(InitializeJobscope(0), nullptr) << c.name;
  }
  EXPECT_EQ(log_.Calls(), std::vector<std::string>()) << "the module was never loaded";
  EXPECT_EQ(UninitializeJobscope(nullptr), 0) << "not bound";
}

TEST_F(JobscopeBinding, UsesPairUpAndTheLastFreesTheModule) {
  InstallClient(QV_FAKE_JOBSCOPE_MODULE);
  // The binding counts its uses: the second Initialize reaches the client but loads nothing, and
  // the module is unloaded only after the last use is given back. The 5 comes from the client,
  // while a call with nothing bound gives 0.
  const JobscopeHandle first = InitializeJobscope(0);
  const JobscopeHandle second = InitializeJobscope(7);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(UninitializeJobscope(first), 5) << "the client's answer";
  EXPECT_EQ(log_.Calls().back(), "UnInitialize 1") << "still loaded for the second use";
  EXPECT_EQ(UninitializeJobscope(second), 5);
  EXPECT_EQ(log_.Calls(), (std::vector<std::string>{"load", "Initialize 0 -> 1", "Initialize 7 -> 2", "UnInitialize 1",
                                                    "UnInitialize 2", "unload"}));
  EXPECT_EQ(UninitializeJobscope(second), 0) << "unbound";
}

TEST_F(JobscopeBinding, ClientWithoutARequiredEntryIsFreedAndTriedAgain) {
  InstallClient(QV_FAKE_JOBSCOPE_NO_PARAM_STYLE_MODULE);
  EXPECT_EQ(InitializeJobscope(0), nullptr);
  // A failed binding is not remembered, so the second attempt loads the module afresh and lets it
  // go again.
  EXPECT_EQ(InitializeJobscope(0), nullptr);
  EXPECT_EQ(log_.Calls(), (std::vector<std::string>{"load", "unload", "load", "unload"}));
}

TEST_F(JobscopeBinding, ClientThatGivesNoHandleIsFreedAgain) {
  InstallClient(QV_FAKE_JOBSCOPE_MODULE);
  // Makes the fake client hand out no handle until the test ends. The module is already loaded
  // when that shows, so this path has to unload it as well.
  const ScopedEnv noHandle("QV_FAKE_JOBSCOPE_NO_HANDLE", "1");
  EXPECT_EQ(InitializeJobscope(0), nullptr);
  EXPECT_EQ(log_.Calls(), (std::vector<std::string>{"load", "Initialize 0 none", "unload"}));
}

// A job's record over the sample printer's manager and a block whose fields
// a test sets.
class JobscopeJob : public JobscopeBinding {
 protected:
  // The expected log lines further down spell out these values, so a change here has to be made
  // there too.
  JobscopeJob() {
    block_.SetFieldText(kJobInfoDocumentName, "Report.txt");
    block_.SetFieldText(kJobInfoPrinterName, "Office");
    block_.SetFieldText(kJobInfoUserName, "ann");
    block_.SetFieldText(kJobInfoPortName, "IP_10.0.0.5");
    block_.SetFieldText(kJobInfoDestination, "Tray 2");
  }

  // The whole job sequence; the record's state after submitting, before
  // releasing.
  JobscopeRecord RunJob() {
    // The order matters: Init prepares the record, Fill binds the client and collects the data,
    // Submit hands it over, Exec starts the monitor and Release gives the binding back. The copy
    // is taken before Release because Release clears hClient. After a submit the copy's
    // job.pDestination still points into the local record, so callers should read the copy's own
    // destination.
    JobscopeRecord record;
    InitJobscopeRecord(record);
    EXPECT_TRUE(FillJobscopeRecord(record, block_, models_.manager()));
    if (record.hClient) SubmitJobscopeRecord(record);
    if (record.bSubmitted) JobscopeExec(record.hClient);
    const JobscopeRecord submitted = record;
    ReleaseJobscopeRecord(record);
    EXPECT_EQ(record.hClient, nullptr);
    return submitted;
  }

  // Takes local time, so 9:30 here is 8:30 UTC. The hour must be at least 1, since hour - 1 is
  // narrowed to a WORD.
  static void SetClock(WORD hour, WORD minute, WORD second) {
    // Local time is an hour ahead of UTC.
    qvtest::SetClock(SYSTEMTIME{2026, 3, 2, 10, static_cast<WORD>(hour - 1), minute, second, 0}, 60);
  }

  qvtest::TextModelManager models_{kJobscopeDescription};
  CJobInfoBlock block_;
};

TEST_F(JobscopeJob, RecordIsFilledHandedOverAndTheMonitorStarted) {
  InstallClient(QV_FAKE_JOBSCOPE_MODULE);
  block_.SetFieldText(kJobInfoJobType, "SecurePrint");
  models_.values().Set("StapleInMenu", "Off");
  SetClock(9, 30, 0);
  const JobscopeRecord record = RunJob();

  EXPECT_EQ(record.bSubmitted, 1);
  EXPECT_STREQ(record.szClientId, "CLIENT7");
  EXPECT_STREQ(record.destination.szJobId, "JOB42");
  // FillJobscopeRecord writes the joined ids back, so filling a record also changes the block it
  // is filled from.
  EXPECT_EQ(block_.GetFieldText(kJobInfoMonitorJobId), "CLIENT7.JOB42");
  const DWORD time = 1773131400;  // 2026-03-10 08:30:00 UTC
  // The whole log is compared, so order counts: both ids exist before the data is handed over, the
  // monitor starts after that, and the module is unloaded last. Staple 0 comes from the Off set
  // above.
  EXPECT_EQ(log_.Calls(), (std::vector<std::string>{
                              "load",
                              "Initialize 0 -> 1",
                              "CreateJobId 1 size 64",
                              "CreateClientId 1 size 64",
                              "SetVjmDataEx 1 size 608 count 1 style 3 parameter 11 port IP_10.0.0.5 printer Office "
                              "user ann",
                              "destination size 812 kind 3 time " + std::to_string(time) +
                                  " port IP_10.0.0.5 job JOB42 document Report.txt staple 0 delay 0",
                              "fax | to Tray 2",
                              "Exec 1",
                              "UnInitialize 1",
                              "unload",
                          }));
}

TEST_F(JobscopeJob, JobKindFollowsTheJobType) {
  InstallClient(QV_FAKE_JOBSCOPE_MODULE);
  const std::string attributeLine = "@PJL SET JOBATTR=\"@DESE=5551234\"";
  // The type alone picks the kind except for Fax, where the fax text decides: the attribute
  // command at the start of a line, first or later, gives kJobscopeKindFaxAttributes, but the same
  // command in the middle of a line does not.
  const struct {
    const char* type;
    std::string faxText;
    DWORD kind;
  } cases[] = {
      {"NormalPrint", "", kJobscopeKindNormal},
      {"SecurePrint", "", kJobscopeKindSecure},
      {"SamplePrint", "", kJobscopeKindSample},
      {"DelayedPrint", "", kJobscopeKindDelayed},
      {"Form", "", kJobscopeKindForm},
      {"SaveToMailBox", "", kJobscopeKindMailbox},
      {"Fax", "5551234", kJobscopeKindFax},
      {"Fax", attributeLine, kJobscopeKindFaxAttributes},
      {"Fax", "first line\n" + attributeLine, kJobscopeKindFaxAttributes},
      {"Fax", "first line " + attributeLine, kJobscopeKindFax},
  };
  for (const auto& c : cases) {
    block_.SetFieldText(kJobInfoJobType, c.type);
    block_.SetFieldText(kJobInfoFaxText, c.faxText);
    // Set for every type, so the empty text expected for the others shows that the line is copied
    // for the two fax kinds only.
    block_.SetFieldText(kJobInfoFaxLine1, "To: Bob");
    JobscopeRecord record;
    InitJobscopeRecord(record);
    ASSERT_TRUE(FillJobscopeRecord(record, block_, models_.manager())) << c.type;
    EXPECT_EQ(record.destination.dwJobKind, c.kind) << c.type << " " << c.faxText;
    EXPECT_STREQ(record.destination.szFaxLine1,
                 c.kind == kJobscopeKindFax || c.kind == kJobscopeKindFaxAttributes ? "To: Bob" : "")
        << c.type;
    ReleaseJobscopeRecord(record);
  }
  EXPECT_EQ(log_.Calls().back(), "unload") << "every record released its use";
}

TEST_F(JobscopeJob, DelayedPrintWaitsForTheNextDelayedPrintTime) {
  InstallClient(QV_FAKE_JOBSCOPE_MODULE);
  block_.SetFieldText(kJobInfoJobType, "DelayedPrint");
  models_.values().Set("DelayedPrintTime", std::to_string(8 * 256));  // 08:00
  // Seconds to the next 08:00, compared by minute: at 09:30:00 today's time has passed, so 22.5 *
  // 3600 = 81000; at 08:00:20 the minute still matches, so the result goes negative and does not
  // jump to tomorrow.
  const struct {
    WORD hour, minute, second;
    LONG delay;
  } cases[] = {
      {9, 30, 0, 81000},  // tomorrow, 22.5 hours on
      {7, 59, 30, 30},
      {8, 0, 20, -20},  // the same minute counts as today
  };
  for (const auto& c : cases) {
    SetClock(c.hour, c.minute, c.second);
    JobscopeRecord record;
    InitJobscopeRecord(record);
    ASSERT_TRUE(FillJobscopeRecord(record, block_, models_.manager()));
    EXPECT_EQ(record.wDelayedPrintTime, 8 * 256);
    SubmitJobscopeRecord(record);
    EXPECT_EQ(record.destination.lDelay, c.delay) << c.hour << ":" << c.minute << ":" << c.second;
    // The job part points into the record that holds it, so a record must not be moved between
    // submitting and releasing.
    EXPECT_EQ(record.job.pDestination, &record.destination);
    ReleaseJobscopeRecord(record);
  }
}

TEST_F(JobscopeJob, MonitorJobIdJoinsBothIdsWhenAnyIsGiven) {
  InstallClient(QV_FAKE_JOBSCOPE_MODULE);
  // With a terminator, 63 characters fill the 64 bytes of an id buffer, so the overlong job id
  // ends there and loses its last 8 letters. One empty id still gives a joined text with its dot;
  // with both empty the field keeps its earlier value.
  const std::string longClient(63, 'c');
  const std::string longJob(63, 'j');
  const struct {
    std::string ids;
    std::string field;
  } cases[] = {
      {longClient + "," + longJob, longClient + "." + longJob},
      {longClient + "," + longJob + "overlong", longClient + "." + longJob},
      {",JOB42", ".JOB42"},
      {",", "left alone"},
  };
  for (const auto& c : cases) {
    const ScopedEnv ids("QV_FAKE_JOBSCOPE_IDS", c.ids.c_str());
    block_.SetFieldText(kJobInfoMonitorJobId, "left alone");
    JobscopeRecord record;
    InitJobscopeRecord(record);
    ASSERT_TRUE(FillJobscopeRecord(record, block_, models_.manager()));
    EXPECT_EQ(block_.GetFieldText(kJobInfoMonitorJobId), c.field) << c.ids;
    ReleaseJobscopeRecord(record);
  }
}

TEST_F(JobscopeJob, ClientWithoutTheNewerHandOverGetsTheOlderBlock) {
  // The newer hand-over is an optional entry: without it the client is still bound and gets its
  // data through SetVjmData, with style 2 and a destination of 660 bytes where the newer one has
  // 812.
  InstallClient(QV_FAKE_JOBSCOPE_OLD_HAND_OVER_MODULE);
  block_.SetFieldText(kJobInfoJobType, "Fax");
  block_.SetFieldText(kJobInfoFaxText, "@PJL SET JOBATTR=\"@DESE=1\"");
  block_.SetFieldText(kJobInfoFaxLine1, "To: Bob");
  block_.SetFieldText(kJobInfoFaxLine2, "Re: Q3");
  SetClock(9, 30, 0);
  const JobscopeRecord record = RunJob();
  EXPECT_EQ(record.bSubmitted, 1);
  const std::vector<std::string> calls = log_.Calls();
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(calls[4], "SetVjmData 1 count 1 style 2 parameter 11 port IP_10.0.0.5 printer Office at 536");
  EXPECT_EQ(calls[5],
            "destination size 660 mode 1 time 1773131400 port IP_10.0.0.5 job JOB42 document Report.txt fax To: "
            "Bob|Re: Q3");
}

TEST_F(JobscopeJob, RefusedJobDataDoesNotStartTheMonitor) {
  InstallClient(QV_FAKE_JOBSCOPE_MODULE);
  const ScopedEnv refuse("QV_FAKE_JOBSCOPE_REFUSE", "1");
  // RunJob looks at bSubmitted before it calls JobscopeExec, so a refusal has to leave it 0. The
  // record is released all the same.
  const JobscopeRecord record = RunJob();
  EXPECT_EQ(record.bSubmitted, 0);
  for (const std::string& call : log_.Calls()) EXPECT_NE(call, "Exec 1");
}

TEST_F(JobscopeJob, NoClientLeavesTheRecordEmpty) {
  JobscopeRecord record;
  InitJobscopeRecord(record);
  // No client is installed here, and RunJob would not do because it expects the fill to succeed.
  // The sizes in the record survive the failure, and no monitor id reaches the block.
  EXPECT_FALSE(FillJobscopeRecord(record, block_, models_.manager()));
  EXPECT_EQ(record.hClient, nullptr);
  EXPECT_EQ(record.job.dwSize, 608u);
  EXPECT_EQ(record.destination.dwSize, 812u);
  EXPECT_FALSE(block_.IsFieldSet(kJobInfoMonitorJobId));
}

}  // namespace
