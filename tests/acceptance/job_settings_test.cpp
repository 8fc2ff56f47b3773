// Settings as a user gives them reach the job, or are refused at once with
// the reason: the printer's department code is the job's account, a
// per-job accounting prompt asks and its owner is the job's, an answer no
// prompt asked for is said, secure print is taken whatever the order of
// its settings, a passcode the printer cannot take is refused with its
// limits, and a constraint's refusal names the setting in the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;
using ::testing::Not;

class JobSettings : public testing::Test {
 protected:
  void SetUp() override { Install(root_); }
  static void Install(const qvtest::TempMachineRoot& root) {
    const ProgramRun install = qvtest::RunQvhost(root.path(), {"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }
  static ProgramRun Options(const qvtest::TempMachineRoot& root, const std::vector<std::string>& settings) {
    std::vector<std::string> arguments = {"options"};
    for (const std::string& setting : settings) arguments.insert(arguments.end(), {"-o", setting});
    return qvtest::RunQvhost(root.path(), arguments);
  }
  // The job's PJL lines as `decode` tells them, with what `print` said.
  struct Job {
    std::string decoded;
    std::string err;
  };
  Job Print(const std::vector<std::string>& arguments) const {
    const std::string output = root_.path() + "/j.pxl";
    std::vector<std::string> print = {"print", "--output", output};
    print.insert(print.end(), arguments.begin(), arguments.end());
    const ProgramRun printed = qvtest::RunQvhost(root_.path(), print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const ProgramRun decoded = qvtest::RunQvhost(root_.path(), {"decode", output});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    std::string pjl;
    for (size_t at = decoded.out.find(" PJL @PJL"); at != std::string::npos; at = decoded.out.find(" PJL @PJL", at + 1))
      pjl += decoded.out.substr(at + 5, decoded.out.find('\n', at) + 1 - at - 5);
    return {pjl, printed.err};
  }
  std::string Listed() const { return Options(root_, {}).out; }
  // The leftmost inked column of the job's first page rendered at 100 dpi.
  int LeftmostInk(const std::vector<std::string>& settings, const std::string& name) const {
    const std::string output = root_.path() + "/" + name + ".pxl";
    std::vector<std::string> print = {"print", "--output", output};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    const ProgramRun printed = qvtest::RunQvhost(root_.path(), print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(output, root_.path() + "/" + name, 100);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    if (rendered.pages.empty()) return -1;
    const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages.front());
    for (uint32_t x = 0; x < page.width; ++x)
      if (qvtest::HasInk(page, x, 0, x + 1, page.height)) return static_cast<int>(x);
    return -1;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(JobSettings, TheDepartmentCodeAndAPerJobPromptsOwnerReachTheJob) {
  // The prompt is asked for this job alone: it opens, its owner is the
  // job's, and the printer's own setting stays as it was.
  const Job prompted = Print({"-o", "AccountPopup_User=On", "--answer", "owner=carol"});
  EXPECT_THAT(prompted.decoded, HasSubstr("@PJL SET JOBATTR=\"@JOAU=carol\"\n"));
  EXPECT_THAT(prompted.err, Not(HasSubstr("answer owner")));
  EXPECT_THAT(Listed(), HasSubstr("\nAccountPopup_User/Ask for User Details: *Off On\n"));

  const Job unasked = Print({"--answer", "owner=carol"});
  EXPECT_THAT(unasked.decoded, Not(HasSubstr("@JOAU=carol")));
  EXPECT_THAT(unasked.err, HasSubstr("no prompt of the job asked for the answer owner; it was not used"));

  ASSERT_EQ(Options(root_, {"AccountingSystem=DepartmentID", "DepartmentCode=4711"}).exit_code, 0);
  EXPECT_THAT(Print({}).decoded, HasSubstr("@PJL SET JOBATTR=\"@DAID=4711\"\n"));
}

TEST_F(JobSettings, SecurePrintIsTakenInAnyOrderOfItsSettings) {
  const std::vector<std::vector<std::string>> orders = {
      {"JobType=SecurePrint", "SecurePrintUserID=alice", "SecurePrintPasscode=1234"},
      {"SecurePrintPasscode=1234", "JobType=SecurePrint", "SecurePrintUserID=alice"},
      {"SecurePrintUserID=alice", "SecurePrintPasscode=1234", "JobType=SecurePrint"},
  };
  for (const std::vector<std::string>& order : orders) {
    const qvtest::TempMachineRoot root;
    Install(root);
    const ProgramRun set = Options(root, order);
    ASSERT_EQ(set.exit_code, 0) << order.front() << "\n" << set.err;
    EXPECT_THAT(Options(root, {}).out, HasSubstr("\nJobType/Job Type: NormalPrint *SecurePrint")) << order.front();
  }
  // A command line of jobs' settings is one change too.
  const Job held = Print({"-o", "JobType=SecurePrint", "-o", "SecurePrintUserID=alice", "-o",
                          "SecurePrintPasscode=1234", "--answer", "passcode=1234"});
  EXPECT_THAT(held.decoded, HasSubstr("@PJL SET HOLD=STORE\n"));
}

TEST_F(JobSettings, APasscodeOutsideThePrintersLimitsIsRefusedAtEntry) {
  ASSERT_EQ(Options(root_, {"SecurePrintPasscode=2468"}).exit_code, 0);
  const struct {
    const char* passcode;
    const char* told;
  } cases[] = {
      {"12", "SecurePrintPasscode takes 4 to 8 digits; the value given has 2"},
      {"12a4", "SecurePrintPasscode takes 4 to 8 digits; the value given has characters other than digits"},
      {"123456789", "SecurePrintPasscode takes 4 to 8 digits; the value given has 9"},
  };
  for (const auto& c : cases) {
    const ProgramRun refused = Options(root_, {std::string("SecurePrintPasscode=") + c.passcode});
    EXPECT_EQ(refused.exit_code, 1) << c.passcode;
    EXPECT_THAT(refused.err, HasSubstr(c.told));
    EXPECT_THAT(refused.err, Not(HasSubstr(c.passcode))) << "a passcode is never repeated";
  }
  // What was stored stays: a secure job with it is taken.
  EXPECT_EQ(Options(root_, {"SecurePrintUserID=alice", "JobType=SecurePrint"}).exit_code, 0);
}

TEST_F(JobSettings, AConstraintsRefusalNamesTheSettingInTheWay) {
  const struct {
    std::vector<std::string> before;
    std::string refused;
    std::string told;
  } cases[] = {
      {{"Finisher=None"}, "StapleInMenu=Staple1", "refuse StapleInMenu=Staple1 while Finisher=None\n"},
      {{"SecurePrintPasscode="}, "JobType=SecurePrint", "refuse JobType=SecurePrint while SecurePrintPasscode\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Options(root_, c.before).exit_code, 0) << c.before.front();
    const ProgramRun refused = Options(root_, {c.refused});
    EXPECT_EQ(refused.exit_code, 1) << c.refused;
    EXPECT_THAT(refused.err, HasSubstr(c.told));
  }
}

// The user's left margin of 30 mm, for every paper or for the job's paper
// alone, moves the page's ink right by what it adds to the printer's own
// unprintable edge (4.2 mm): about 102 columns at 100 dpi.
TEST_F(JobSettings, UserMarginsMoveThePagesInk) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const int plain = LeftmostInk({"PaperSize=A4"}, "plain");
  ASSERT_GE(plain, 0);
  const struct {
    std::vector<std::string> settings;
    int moved;
  } cases[] = {
      {{"PaperSize=A4", "SpecifyMargins=On", "Margins_Left=300"}, 102},
      {{"PaperSize=A4", "SpecifyMargins=On", "MarginsEntry1_PaperSize=A4", "MarginsEntry1_Left=300"}, 102},
      {{"PaperSize=A4", "SpecifyMargins=Off", "Margins_Left=300"}, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    const int moved = LeftmostInk(c.settings, "m" + std::to_string(n++)) - plain;
    EXPECT_NEAR(moved, c.moved, 4) << c.settings.back();
  }
}

}  // namespace
