// `qvhost print --answer` in a process of its own on the sample printer: a
// malformed answer stops the command before anything prints, and never
// shows the secret it was given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/qvhost_run.h"
#include "support/sample_printer.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

class PrintAnswer : public testing::Test {
 protected:
  ProgramRun Print(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "print");
    return RunQvhost(machine_.root().path(), arguments);
  }

  qvtest::SamplePrinterMachine machine_;
};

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
