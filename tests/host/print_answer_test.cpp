// `qvhost print --answer` in a process of its own on the sample printer
// with the render and UI plug-ins of this build: the accounting device's
// user-details prompt answered, cancelled or left unanswered, and a
// malformed answer, which stops the command before anything prints; no run
// shows the secret it was given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/installed_printer_test.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;
using ::testing::Not;

class PrintAnswer : public qvtest::InstalledPrinterTest {
 protected:
  ProgramRun Print(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "print");
    return Run(arguments);
  }
  // The accounting device asks every job for the user's details.
  void AskForUserDetails() const {
    const ProgramRun run = Run({"options", "-o", "AccountPopup_User=On"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
};

TEST_F(PrintAnswer, TheAccountAnswerLetsTheJobPrint) {
  AskForUserDetails();
  const ProgramRun run = Print({"--answer", "account=S3cr3t", "--output", Output()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("written to " + Output()));
  EXPECT_TRUE(std::filesystem::exists(Output()));
  EXPECT_TRUE(HasJobs());
  EXPECT_THAT(run.out + run.err, Not(HasSubstr("S3cr3t")));
}

// Cancelled or left unanswered, the prompt ends the print with the error
// of a cancelled job, and nothing is printed.
TEST_F(PrintAnswer, ACancelledPromptEndsThePrintWithoutAJob) {
  AskForUserDetails();
  for (const std::vector<std::string>& answers :
       {std::vector<std::string>{"--answer", "cancel"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(answers.empty() ? "no answer" : "cancel");
    std::vector<std::string> arguments = answers;
    arguments.insert(arguments.end(), {"--output", Output()});
    const ProgramRun run = Print(arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, HasSubstr("the job was cancelled at a prompt (error 63)"));
    EXPECT_THAT(run.out, Not(HasSubstr("job ")));
    EXPECT_FALSE(std::filesystem::exists(Output()));
    EXPECT_FALSE(HasJobs());
  }
}

TEST_F(PrintAnswer, AMalformedAnswerIsAUsageErrorThatKeepsTheSecret) {
  for (const char* answer : {"passcode=", "pin=S3cr3t", "account"}) {
    SCOPED_TRACE(answer);
    const ProgramRun run = Print({"--answer", "passcode=S3cr3t", "--answer", answer});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("usage: qvhost"));
    EXPECT_THAT(run.err, Not(HasSubstr("S3cr3t")));
  }
}

}  // namespace
