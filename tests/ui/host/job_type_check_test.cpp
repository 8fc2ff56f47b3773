// The job-type checks over the sample printer: a job type whose value is
// missing is explained by its message before its dialog opens; complete or
// plain job types pass without a word.
#include "ui/host/job_type_check.h"

#include <gtest/gtest.h>

#include "sample_sheet.h"
#include "ui/host/system_ui_info.h"

namespace {

class JobTypeChecks : public qvtest::SampleSheet {
 protected:
  Qvpf::CPrintingUIInfo info_{machine_.printer()};
};

TEST_F(JobTypeChecks, AMissingValueShowsItsMessageThenOpensItsDialog) {
  const struct {
    const char* jobType;
    const char* mailbox;
    bool passes;
    bool opensDialog;
  } cases[] = {
      {"NormalPrint", "0", true, false}, {"DelayedPrint", "0", true, false},  {"SecurePrint", "0", false, true},
      {"SamplePrint", "0", false, true}, {"SaveToMailBox", "0", false, true}, {"SaveToMailBox", "7", true, false},
  };
  for (const auto& c : cases) {
    qvtest::ui::ResetUi();
    Set("JobType", c.jobType);
    Set("MailboxNumber", c.mailbox);
    bool opened = false;
    size_t boxesBeforeDialog = 0;
    qvtest::ui::AnswerNextDialog([&](HWND dialog) {
      opened = true;
      boxesBeforeDialog = qvtest::ui::MessageBoxLog().size();
      qvtest::ui::Click(GetDlgItem(dialog, IDCANCEL));
    });
    HWND owner = nullptr;
    EXPECT_EQ(Qvpf::CheckJobTypeSettings(data(), &info_, &owner), c.passes) << c.jobType << " " << c.mailbox;
    EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), c.passes ? 0u : 1u) << c.jobType;
    EXPECT_EQ(opened, c.opensDialog) << c.jobType;
    if (opened) {
      EXPECT_EQ(boxesBeforeDialog, 1u) << "the message comes first";
    }
  }
}

TEST_F(JobTypeChecks, TheMinimumPasscodeLengthIsOneOfTheTextsZeroToTwelve) {
  const struct {
    const char* text;
    int digits;
  } cases[] = {{"0", 0}, {"4", 4}, {"12", 12}, {"04", 0}, {"13", 0}, {"-1", 0}, {"", 0}};
  // The sample's own default, until the device reports its minimum.
  EXPECT_EQ(Qvpf::CheckPasscodeMinDigits(data()), 4);
  for (const auto& c : cases) {
    struct OneSetting : Qvpf::CDataMgr {
      std::string value;
      HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) override {
        if (feature != "MinDigitPasscode") return E_FAIL;
        option = value;
        return S_OK;
      }
    } setting;
    setting.value = c.text;
    EXPECT_EQ(Qvpf::CheckPasscodeMinDigits(setting), c.digits) << c.text;
  }
}

}  // namespace
