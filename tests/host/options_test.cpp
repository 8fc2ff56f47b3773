// qvhost options: the settings of the sample printer listed, changed,
// resolved and kept, each run a process of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "support/qvhost_run.h"
#include "support/sample_printer.h"

namespace {

using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class Options : public testing::Test {
 protected:
  std::string root() const { return machine_.root().path(); }

  qvtest::SamplePrinterMachine machine_;
};

std::string LineOf(const std::string& out, const std::string& feature) {
  const size_t start = out.find("\n" + feature + "/");
  if (start == std::string::npos) return out.rfind(feature + "/", 0) == 0 ? out.substr(0, out.find('\n')) : "";
  return out.substr(start + 1, out.find('\n', start + 1) - start - 1);
}

TEST_F(Options, ListsEveryFeatureWithItsOptionsAndTheCurrentOneMarked) {
  const auto run = RunQvhost(root(), {"options"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(LineOf(run.out, "JobType"),
            "JobType/Job Type: *NormalPrint SecurePrint SamplePrint SaveToMailBox DelayedPrint Form Fax");
  EXPECT_THAT(LineOf(run.out, "WarningDisplaying"), HasSubstr(": *Show NotShow"));
}

// Each change runs as a command of its own; a change the constraints allow
// only after another one gets that one first in the same command.
TEST_F(Options, AChangeIsShownByTheNextProcessInEveryStore) {
  const struct {
    const char* feature;
    const char* option;
    std::vector<std::string> before;
  } changes[] = {
      {"JobType", "SecurePrint", {"-o", "SecurePrintPasscode=1234"}},  // the driver's part of the DEVMODE
      {"WarningDisplaying", "NotShow", {}},                            // outside the DEVMODE
      {"AccountingSystem", "DepartmentID", {}},                        // printer-wide settings
      {"ConfirmBeforePrinting", "On", {}},                             // the job-time pop-up
      {"Finisher", "BFinisher", {}},                                   // an installed option
      {"Duplex", "DuplexShortEdge", {}},                               // the core driver's features
      {"Orientation", "Landscape", {}},
      {"InputBin", "Tray2", {}},
      {"Copies", "3", {}},  // the public part of the DEVMODE
      {"Collate", "Off", {}},
  };
  for (const auto& c : changes) {
    std::vector<std::string> arguments{"options"};
    arguments.insert(arguments.end(), c.before.begin(), c.before.end());
    arguments.insert(arguments.end(), {"-o", std::string(c.feature) + "=" + c.option});
    const auto set = RunQvhost(root(), arguments);
    ASSERT_EQ(set.exit_code, 0) << c.feature << ": " << set.err;
  }
  const auto shown = RunQvhost(root(), {"options"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  for (const auto& c : changes)
    EXPECT_THAT(LineOf(shown.out, c.feature), HasSubstr(std::string(" *") + c.option)) << shown.out;
}

TEST_F(Options, TheDefaultsOfTheDevmodeAreShownBeforeAnyChange) {
  const auto shown = RunQvhost(root(), {"options"});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_THAT(LineOf(shown.out, "Copies"), HasSubstr(": *1"));
  EXPECT_THAT(LineOf(shown.out, "Collate"), HasSubstr("*On"));
  // The sample pre-configures long-edge printing for new printers.
  EXPECT_THAT(LineOf(shown.out, "Duplex"), HasSubstr("*DuplexLongEdge"));
}

TEST_F(Options, AChangeTheConstraintsRefuseFailsNamingItAndKeepsNothing) {
  const struct {
    std::vector<std::string> arguments;
    std::string refused;
  } cases[] = {
      {{"-o", "Finisher=None", "-o", "StapleInMenu=Staple1"}, "StapleInMenu=Staple1"},
      {{"-o", "Copies=1", "-o", "JobType=SamplePrint"}, "JobType=SamplePrint"},
      {{"-o", "JobType=SecurePrint"}, "JobType=SecurePrint"},
  };
  ASSERT_EQ(RunQvhost(root(), {"options", "-o", "Duplex=DuplexLongEdge"}).exit_code, 0);
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"options", "-o", "Duplex=None"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunQvhost(root(), arguments);
    EXPECT_EQ(run.exit_code, 1) << c.refused;
    EXPECT_THAT(run.err, HasSubstr(c.refused));
    EXPECT_THAT(run.out, Not(HasSubstr("set "))) << c.refused;
  }
  const auto shown = RunQvhost(root(), {"options"});
  EXPECT_THAT(LineOf(shown.out, "Duplex"), HasSubstr("*DuplexLongEdge"));
  EXPECT_THAT(LineOf(shown.out, "StapleInMenu"), HasSubstr("*Off"));
  EXPECT_THAT(LineOf(shown.out, "JobType"), HasSubstr("*NormalPrint"));
  EXPECT_THAT(LineOf(shown.out, "Copies"), HasSubstr("*1"));
}

// The user's default DEVMODE as the spooler keeps it.
std::vector<BYTE> UserDevmode(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 9, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed < sizeof(PRINTER_INFO_9W) || !GetPrinterW(printer, 9, info.data(), needed, &needed)) return {};
  const DEVMODEW* devmode = reinterpret_cast<const PRINTER_INFO_9W*>(info.data())->pDevMode;
  if (!devmode) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  return {bytes, bytes + devmode->dmSize + devmode->dmDriverExtra};
}

TEST_F(Options, AKeptDevmodeThatDoesNotFitIsSetAsideForTheDefaults) {
  ASSERT_EQ(RunQvhost(root(), {"options", "-o", "Copies=4", "-o", "Duplex=DuplexShortEdge"}).exit_code, 0);
  const std::vector<BYTE> kept = UserDevmode(machine_.printer());
  ASSERT_GT(kept.size(), sizeof(DEVMODEW) + 32);
  // The Unidrv core's part follows the public one; its option bytes start
  // after its length word, Duplex the core's fourth feature.
  constexpr size_t kDuplexByte = sizeof(DEVMODEW) + 10 + 3;
  const struct {
    const char* name;
    size_t bytes;        // of the kept DEVMODE stored again
    size_t corrupt;      // a byte set to 0xFF, or 0
    const char* copies;  // what the next process shows
    const char* duplex;
  } cases[] = {
      {"the public part alone", sizeof(DEVMODEW), 0, "*1", "*None"},
      {"the driver's part unstamped", kept.size(), sizeof(DEVMODEW) + 32 + 4, "*1", "*None"},
      // The public field that stands for the duplex still tells it.
      {"a core option out of range", kept.size(), kDuplexByte, "*4", "*DuplexShortEdge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> devmode(kept.begin(), kept.begin() + c.bytes);
    reinterpret_cast<DEVMODEW*>(devmode.data())->dmDriverExtra = static_cast<WORD>(c.bytes - sizeof(DEVMODEW));
    if (c.corrupt) devmode[c.corrupt] = 0xFF;
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(devmode.data())};
    ASSERT_TRUE(SetPrinterW(machine_.printer(), 9, reinterpret_cast<LPBYTE>(&info), 0));
    const auto shown = RunQvhost(root(), {"options"});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_THAT(LineOf(shown.out, "Copies"), HasSubstr(c.copies));
    EXPECT_THAT(LineOf(shown.out, "Duplex"), HasSubstr(c.duplex));
  }
}

TEST_F(Options, AConflictingChangePrintsItsResolutionAndKeepsIt) {
  ASSERT_EQ(RunQvhost(root(), {"options", "-o", "Finisher=BFinisher", "-o", "StapleInMenu=Staple1"}).exit_code, 0);
  const auto set = RunQvhost(root(), {"options", "-o", "Finisher=None"});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  EXPECT_THAT(set.out, HasSubstr("resolved StapleInMenu=Off"));
  const auto shown = RunQvhost(root(), {"options"});
  EXPECT_THAT(LineOf(shown.out, "StapleInMenu"), HasSubstr("*Off"));
  EXPECT_THAT(LineOf(shown.out, "Finisher"), HasSubstr("*None"));
}

TEST_F(Options, UnknownFeaturesAndOptionsAreNamedAndNothingIsKept) {
  const struct {
    std::string change;
    std::string message;
  } cases[] = {
      {"NoSuchFeature=On", "no feature NoSuchFeature"},
      {"Units=Furlongs", "Units has no option Furlongs"},
  };
  for (const auto& c : cases) {
    const auto run = RunQvhost(root(), {"options", "-o", "WarningDisplaying=NotShow", "-o", c.change});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  EXPECT_THAT(LineOf(RunQvhost(root(), {"options"}).out, "WarningDisplaying"), HasSubstr("*Show"));
  EXPECT_EQ(RunQvhost(root(), {"options", "-o", "Units"}).exit_code, 2);
}

TEST_F(Options, PasswordsAreNeverShown) {
  // A password by its name, and one the description marks for encryption
  // (a held job's passcode, which is digits).
  const struct {
    const char* feature;
    const char* secret;
  } cases[] = {{"JobOwnerNamePassword_Admin", "s3cret"}, {"SecurePrintPasscode", "73592468"}};
  for (const auto& [feature, secret] : cases) {
    SCOPED_TRACE(feature);
    const auto set = RunQvhost(root(), {"options", "-o", std::string(feature) + "=" + secret});
    ASSERT_EQ(set.exit_code, 0);
    EXPECT_THAT(set.out, Not(HasSubstr(secret)));
    const auto shown = RunQvhost(root(), {"options"});
    EXPECT_THAT(shown.out, Not(HasSubstr(secret)));
    EXPECT_THAT(LineOf(shown.out, feature), HasSubstr("********"));
  }
}

}  // namespace
