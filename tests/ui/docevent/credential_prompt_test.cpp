// The credential prompt through the outside credential tool, played by a
// test program that the platform's stand-in for the tool's component runs:
// the rules it is started with, its answer filling the record, a cancelled,
// a failing and an overlong answer, and no secret in the log.
#include "ui/docevent/credential_prompt.h"

#include <gtest/gtest.h>

#include <win/objbase.h>
#include <win/testing.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/base/debug_log.h"
#include "framework/model/com_class_available.h"
#include "prompt_event.h"
#include "support/machine_root.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string and no error, so the callers' comparisons
// fail on a missing file just as they do on an empty one.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keeps the low byte of each unit, which is exact for the ASCII texts used here. It reads up to
// the zero unit, so a filled slot must still hold its terminator.
std::string Narrow(const WCHAR* text) {
  std::string narrow;
  for (; *text; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

// The members are built before the constructor body runs, so the temporary machine root exists
// when the tool is registered. The scripted answers and the log setting are not members of the
// fixture, so the destructor resets them before the next test.
class CredentialTool : public testing::Test {
 protected:
  CredentialTool() { qvtest::RegisterCredentialTool(qvtest::WindowsPathOf(QV_FAKE_CREDENTIAL_TOOL)); }
  ~CredentialTool() override {
    qvtest::ClearCredentialPromptAnswers();
    Qvpf::SetDebugLogForTest(0, u"");
  }

  // One prompt as the print-time step runs it: COM initialised first.
  bool Prompt(bool encode, bool& cancelled) {
    // CoInitialize answers S_FALSE on a thread that is already initialised. Expecting S_OK at
    // every prompt therefore also demands that the prompt before it left COM uninitialised.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // The context points at the fixture's record, so several prompts in one test write into the
    // same slots and a later one shows what an earlier one left there.
    Qvpf::CredentialPromptContext context{static_cast<BYTE>(encode), &record_, nullptr};
    cancelled = false;
    return Qvpf::PromptCredentialsViaTool(context, nullptr, cancelled);
  }

  qvtest::TempMachineRoot root_;
  // Zeroed, so every slot starts as an empty string.
  Qvpf::CredentialRecord record_{};
};

TEST_F(CredentialTool, TheToolGetsEveryFieldsRulesAsArgumentsAndItsAnswerFillsTheRecord) {
  const std::string arguments = root_.c_drive("arguments.txt");
  qvtest::RecordCredentialToolArguments(arguments);
  qvtest::AnswerCredentialPrompt("UserID=alice;Password=1234;AccountID=acc 42");
  ASSERT_TRUE(Qvpf::IsComClassAvailable());
  bool cancelled = true;
  ASSERT_TRUE(Prompt(false, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(Narrow(record_.userId), "alice");
  EXPECT_EQ(Narrow(record_.password), "1234");
  EXPECT_EQ(Narrow(record_.accountId), "acc 42");
  // One argument per line. Each field has its code range, its length and its empty rule, in that
  // order; the same texts come from BuildInputRules for 0x31 with 1-32, 0x02 with 4-12 and 0x12
  // with 0-32.
  EXPECT_EQ(ReadText(arguments),
            "--initialize\n0\n"
            "--rule\nUserID\nCodeRange=0x20-0x7e,0xa1-0xdf,0x8140-0xfcfc\n"
            "--rule\nUserID\nValidLength=1-32\n--rule\nUserID\nNullValid=False\n"
            "--rule\nPassword\nCodeRange=0x20-0x7e\n--rule\nPassword\nValidLength=4-12\n"
            "--rule\nPassword\nNullValid=True\n"
            "--rule\nAccountID\nCodeRange=0x20-0x7e\n--rule\nAccountID\nValidLength=0-32\n"
            "--rule\nAccountID\nNullValid=True\n"
            "--prompt\nUserID\n");
}

TEST_F(CredentialTool, WithTheEncodingOnThePasswordSlotHoldsOnlyItsProtectedForm) {
  const struct {
    const char* password;
    const char* stored;
  } cases[] = {
      {"abcdefghijkl", "NdFr2zHVb9c92WPT"},  // twelve characters give sixteen
      {"1234", "ZYE7iw=="},
      {"", ""},  // an empty password stays empty
  };
  // The record is not cleared between the cases, so the last one also shows that an empty password
  // in the answer overwrites the eight characters stored before it.
  for (const auto& c : cases) {
    qvtest::AnswerCredentialPrompt(std::string("UserID=bob;Password=") + c.password);
    bool cancelled = false;
    ASSERT_TRUE(Prompt(true, cancelled)) << c.password;
    EXPECT_EQ(Narrow(record_.password), c.stored) << c.password;
  }
}

TEST_F(CredentialTool, AKeyMissingFromTheAnswerOrTooLongForItsSlotLeavesTheSlotAsItWas) {
  qvtest::AnswerCredentialPrompt("UserID=first;AccountID=kept");
  bool cancelled = false;
  ASSERT_TRUE(Prompt(false, cancelled));
  // Thirty-three characters leave no room for the zero. The account slot is neither cut short nor
  // cleared, and the user name of the same answer is still taken.
  qvtest::AnswerCredentialPrompt("UserID=second;AccountID=" + std::string(33, 'x'));
  ASSERT_TRUE(Prompt(false, cancelled));
  EXPECT_EQ(Narrow(record_.userId), "second");
  EXPECT_EQ(Narrow(record_.accountId), "kept");
  qvtest::AnswerCredentialPrompt("UserID=" + std::string(32, 'u'));
  ASSERT_TRUE(Prompt(false, cancelled));
  EXPECT_EQ(Narrow(record_.userId), std::string(32, 'u')) << "thirty-two units and the zero fill the slot";
}

TEST_F(CredentialTool, ACancelledFailingOrOverlongAnswerFillsNothing) {
  const struct {
    std::string answer;
    int status;
    bool cancelled;
  } cases[] = {
      {"UserID=carol", 1, true},
      {"UserID=carol", 2, false},
      {"UserID=" + std::string(1100, 'c'), 0, false},  // more than the answer buffer
  };
  // Only status 1 counts as cancelled. Status 2 and the 1107-character answer with status 0 fail
  // without that mark, so a caller can tell a user's refusal from a broken tool.
  for (const auto& c : cases) {
    qvtest::AnswerCredentialPrompt(c.answer, c.status);
    bool cancelled = false;
    EXPECT_FALSE(Prompt(false, cancelled)) << c.status;
    EXPECT_EQ(cancelled, c.cancelled) << c.status;
    EXPECT_EQ(Narrow(record_.userId), "") << c.status;
  }
}

TEST_F(CredentialTool, ItsProgramRunsByItsAbsolutePathWithoutAShell) {
  // A shell would split this path at its blank and run the command inside.
  const fs::path folder = root_.c_drive("tool dir $(touch shell_ran)");
  fs::create_directories(folder);
  fs::copy_file(QV_FAKE_CREDENTIAL_TOOL, folder / "fake tool");
  qvtest::RegisterCredentialTool(qvtest::WindowsPathOf((folder / "fake tool").string()));
  qvtest::AnswerCredentialPrompt("UserID=dave");
  bool cancelled = false;
  EXPECT_TRUE(Prompt(false, cancelled));
  EXPECT_EQ(Narrow(record_.userId), "dave");
  // The command in the folder name would create its file in the working directory, which is where
  // this relative path looks.
  EXPECT_FALSE(fs::exists("shell_ran"));
  // A relative path names no program: the component is missing.
  qvtest::RegisterCredentialTool(u"fake_credential_tool");
  EXPECT_FALSE(Qvpf::IsComClassAvailable());
  EXPECT_FALSE(Prompt(false, cancelled));
}

TEST_F(CredentialTool, NoSecretReachesTheLog) {
  Qvpf::SetDebugLogForTest(Qvpf::kLogLevelInfo, u"prompt");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Each status is prompted twice, and status 0 once with the encoding on and once with it off, so
  // both the protected and the plain path run while the log is open. The results are ignored
  // because only the logged text matters.
  for (const int status : {0, 1, 2}) {
    qvtest::AnswerCredentialPrompt("UserID=erin;Password=Secret77", status);
    bool cancelled = false;
    Prompt(status == 0, cancelled);
    Prompt(false, cancelled);
  }
  const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  const std::string log = ReadText(root_.c_drive("Windows/Temp/prompt.log"));
  EXPECT_FALSE(log.empty()) << "the failures are logged";
  for (const std::string& text : {log, out}) {
    EXPECT_EQ(text.find("Secret77"), std::string::npos);
    EXPECT_EQ(text.find("erin"), std::string::npos);
  }
}

TEST(CredentialRules, EachFlagChoosesItsCodeRangeAndTheLengthAndEmptyRulesFollow) {
  // In these rows NullValid is False exactly where 0x20 is set (0x31 and 0x28). The minimum length
  // does not decide it: 4-12 still allows an empty value. Flags of 0x00 give no CodeRange rule at
  // all.
  const struct {
    DWORD flags;
    int minimum;
    int maximum;
    const char* rules;  // "|" between the rules
  } cases[] = {
      {0x31, 1, 32, "CodeRange=0x20-0x7e,0xa1-0xdf,0x8140-0xfcfc|ValidLength=1-32|NullValid=False"},
      {0x02, 4, 12, "CodeRange=0x20-0x7e|ValidLength=4-12|NullValid=True"},
      {0x12, 0, 32, "CodeRange=0x20-0x7e|ValidLength=0-32|NullValid=True"},
      {0x06, 1, 2, "CodeRange=0xa0-0xff|ValidLength=1-2|NullValid=True"},
      {0x28, 3, 3, "CodeRange=0x30-0x39|ValidLength=3-3|NullValid=False"},
      {0x00, 0, 9, "ValidLength=0-9|NullValid=True"},
  };
  for (const auto& c : cases) {
    Qvps::CMultiSzA rules;
    Qvpf::BuildInputRules(c.flags, c.minimum, c.maximum, rules);
    std::string joined;
    for (int i = 0; i < rules.GetCount(); ++i) joined += (i ? "|" : "") + std::string(rules.GetAt(i));
    EXPECT_EQ(joined, c.rules) << c.flags;
  }
}

TEST(CredentialSecret, TheProtectedFormIsTheScrambledBytesInBase64) {
  // "1234" XOR the configured key 54 b3 08 bf is 65 81 3b 8b.
  std::string out = "untouched";
  EXPECT_EQ(Qvpf::EncodeSecretText("1234", out), 1);
  EXPECT_EQ(out, "ZYE7iw==");
  out = "untouched";
  // Empty input and input over 64 characters answer 0 and must leave the output alone, which the
  // preset text shows. Sixty-four characters are the longest taken: 22 groups of three bytes, the
  // last one padded, give 88 characters.
  EXPECT_EQ(Qvpf::EncodeSecretText("", out), 0);
  EXPECT_EQ(Qvpf::EncodeSecretText(std::string(65, 'p'), out), 0);
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(Qvpf::EncodeSecretText(std::string(64, 'p'), out), 1);
  EXPECT_EQ(out.size(), 88u);
}

}  // namespace
