// The print-time job type and prompts over the sample printer: the job
// type the device can keep, the held job's user id and passcode with their
// messages, the one-time fax file, and the accounting prompt answered through
// the headless dialogs.
#include "ui/docevent/job_prompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/constraints/cst_message.h"
#include "prompt_event.h"
#include "ui/docevent/credential_prompt.h"
#include "ui/docevent/print_time_data_mgr.h"

namespace {

namespace fs = std::filesystem;

// Each test puts print settings into the device model manager with Set, gives the event a job type
// through SetJobType or the JobType setting, and then calls either one prompt step or the whole
// RunJobPrompts sequence. Replies to boxes and dialogs are queued beforehand, because the prompts
// open and close inside the call under test. Results are read back from the return code, the job
// type in JobInfo, the message box log and the thread's last error. The table-driven tests reuse
// one event across their rounds, so each round sets again whatever the previous one may have
// changed.
class JobPrompts : public qvtest::PromptEventTest {
 protected:
  // The caption a message of that caption id shows.
  std::u16string Caption(UINT id) {
    Qvpf::CPrintTimeDataMgr dataMgr(event_.DeviceModelMgr());
    std::u16string text;
    dataMgr.LoadResourceString(dataMgr.StringModule(), id, text);
    return text;
  }
  // The administrator's pre-configuration enforces the job type.
  void EnforceJobType(const std::string& number) {
    // The configuration is looked up by file name and by "drivers" in its path, so a copy
    // elsewhere in the machine's tree stays untouched. Appending keeps the existing settings, and
    // the leading newline keeps the new entry off an unterminated last line.
    for (const auto& entry : fs::recursive_directory_iterator(machine_.root().path()))
      if (entry.path().filename() == "qvcm5500.cfg" && entry.path().string().find("drivers") != std::string::npos)
        std::ofstream(entry.path(), std::ios::app) << "\nJobType.enforced=" << number << "\n";
  }
};

TEST_F(JobPrompts, AJobTypeTheDeviceCannotKeepPrintsNormally) {
  // For example, SecurePrint becomes NormalPrint when HardDisk is False and stays SecurePrint when
  // it is True. NormalPrint needs no disk and passes unchanged.
  const struct {
    const char* jobType;
    const char* hardDisk;
    const char* printed;
  } cases[] = {
      {"NormalPrint", "False", "NormalPrint"},    {"SecurePrint", "False", "NormalPrint"},
      {"SecurePrint", "True", "SecurePrint"},     {"SamplePrint", "False", "NormalPrint"},
      {"SamplePrint", "True", "SamplePrint"},     {"DelayedPrint", "False", "NormalPrint"},
      {"DelayedPrint", "True", "DelayedPrint"},   {"SaveToMailBox", "False", "NormalPrint"},
      {"SaveToMailBox", "True", "SaveToMailBox"},
  };
  for (const auto& c : cases) {
    Set("JobType", c.jobType);
    Set("HardDisk", c.hardDisk);
    // The flag starts each round as true, so the check below proves that SetJobTypeInfo cleared it
    // and did not merely find it unset.
    event_.SetJobTypeFixed(true);
    EXPECT_TRUE(Qvpf::SetJobTypeInfo(event_));
    EXPECT_EQ(JobType(), c.printed) << c.jobType << " hard disk " << c.hardDisk;
    EXPECT_FALSE(event_.JobTypeFixed()) << c.jobType;
  }
}

TEST_F(JobPrompts, AnEnforcedJobTypeIsNeverDowngradedAndATooShortPasscodeThenFailsTheJob) {
  // No JobType setting is made in this test: the SecurePrint expected below comes from the
  // enforced number alone, so the entry has to be in place before SetJobTypeInfo runs.
  EnforceJobType("1");
  Set("HardDisk", "False");
  Set("SecurePrintUserID", "alice");
  // Two digits against a minimum of four make the passcode too short, while the user id is
  // present, so the passcode is the one thing to complain about.
  Set("SecurePrintPasscode", "12");
  Set("MinDigitPasscode", "4");
  EXPECT_TRUE(Qvpf::SetJobTypeInfo(event_));
  EXPECT_EQ(JobType(), "SecurePrint");
  EXPECT_TRUE(event_.JobTypeFixed());
  // OK does not rescue the job here. With a job type that is not fixed, the same answer lets the
  // job go on as NormalPrint.
  qvtest::ui::AnswerNextMessageBox(IDOK);
  EXPECT_EQ(event_.RunJobPrompts(), Qvpf::kDocEventFailure);
  const auto boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, Caption(4034)) << "the fixed job type's message";
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(Qvpf::kCstStyleWarning));
  EXPECT_EQ(JobType(), "SecurePrint");
}

TEST_F(JobPrompts, AHeldJobNeedsItsUserIdAndALongEnoughPasscode) {
  // With a minimum of four digits, "123" brings up a box: OK accepts the job but turns it into
  // NormalPrint, while Cancel refuses it and leaves SecurePrint in place. A missing user id
  // refuses the job even after OK. SamplePrint needs the user id but passes with an empty
  // passcode.
  const struct {
    const char* jobType;
    const char* userId;
    const char* passcode;
    int answer;    // of the one box shown, 0 when none is
    UINT caption;  // of that box
    bool accepted;
    const char* printed;  // the job type afterwards
  } cases[] = {
      {"SecurePrint", "", "1234", IDOK, 4150, false, "SecurePrint"},
      {"SamplePrint", "", "", IDOK, 4150, false, "SamplePrint"},
      {"SamplePrint", "bob", "", 0, 0, true, "SamplePrint"},
      {"SecurePrint", "bob", "1234", 0, 0, true, "SecurePrint"},
      {"SecurePrint", "bob", "123", IDOK, 4032, true, "NormalPrint"},
      {"SecurePrint", "bob", "123", IDCANCEL, 4032, false, "SecurePrint"},
      {"NormalPrint", "", "", 0, 0, true, "NormalPrint"},
  };
  Set("MinDigitPasscode", "4");
  for (const auto& c : cases) {
    qvtest::ui::ResetUi();
    Set("SecurePrintUserID", c.userId);
    Set("SecurePrintPasscode", c.passcode);
    SetJobType(c.jobType);
    // A job type left fixed would take the failing path of the enforced case, and the row that
    // expects NormalPrint would not hold.
    event_.SetJobTypeFixed(false);
    if (c.answer) qvtest::ui::AnswerNextMessageBox(c.answer);
    Qvpf::CPrintTimeDataMgr dataMgr(event_.DeviceModelMgr());
    EXPECT_EQ(Qvpf::CheckHeldJobCredentials(event_, dataMgr, nullptr), c.accepted) << c.jobType << " " << c.passcode;
    const auto boxes = qvtest::ui::MessageBoxLog();
    // This has to stop the test on a mismatch, since boxes[0] is read next and an empty log has no
    // such element.
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u) << c.jobType << " " << c.userId << " " << c.passcode;
    if (c.answer) {
      EXPECT_EQ(boxes[0].caption, Caption(c.caption)) << c.jobType;
    }
    EXPECT_EQ(JobType(), c.printed) << c.jobType << " " << c.passcode;
  }
}

TEST_F(JobPrompts, TheUserDetailsDialogIsNeededByAccountModeSelectionAndJobType) {
  // The account mode picks which pop-up setting counts: User follows AccountPopup_User and
  // Administrator follows AccountPopup_Admin, whatever the other one says. The selection can then
  // rule the dialog out, as UserID_AccountID does with None. The job type matters too: BillingID
  // with AccountID asks for NormalPrint but not for Fax.
  const struct {
    const char* mode;
    const char* userPopup;
    const char* adminPopup;
    const char* selection;
    const char* accountingId;
    const char* jobType;
    bool needed;
  } cases[] = {
      {"User", "On", "Off", "", "", "NormalPrint", true},
      {"User", "Off", "On", "", "", "NormalPrint", false},
      {"Administrator", "Off", "On", "", "", "NormalPrint", true},
      {"Administrator", "On", "Off", "", "", "NormalPrint", false},
      {"User", "On", "Off", "UserID_AccountID", "None", "NormalPrint", false},
      {"User", "On", "Off", "UserID_AccountID", "AccountID", "NormalPrint", true},
      {"User", "On", "Off", "BillingID", "AccountID", "NormalPrint", true},
      {"User", "On", "Off", "BillingID", "AccountID", "Fax", false},
      {"User", "On", "Off", "UserID", "None", "Fax", false},
      {"User", "On", "Off", "UserID", "AccountID", "Fax", true},
  };
  for (const auto& c : cases) {
    Set("AccountMode", c.mode);
    Set("AccountPopup_User", c.userPopup);
    Set("AccountPopup_Admin", c.adminPopup);
    Set("AccountIDSelection", c.selection);
    Set("SelectAccountingID", c.accountingId);
    EXPECT_EQ(Qvpf::NeedAccountingPrompt(event_.DeviceModelMgr(), c.jobType), c.needed)
        << c.mode << " " << c.userPopup << c.adminPopup << " " << c.selection << " " << c.accountingId << " "
        << c.jobType;
  }
}

TEST_F(JobPrompts, TheUserDetailsConfirmedPrintAndCancelledFailTheJobAsCancelled) {
  Set("AccountingSystem", "Standard");
  Set("AccountMode", "User");
  Set("AccountPopup_User", "On");
  Set("AccountIDSelection", "UserID");
  Set("SelectAccountingID", "AccountID");
  SetJobType("NormalPrint");
  // What the user enters stays for the job when confirmed and is taken
  // back when cancelled, which shows the warning before the job fails.
  for (const int button : {IDOK, IDCANCEL}) {
    qvtest::ui::ResetUi();
    // Starting from an empty name makes the restored value after a cancel distinguishable from the
    // "alice" entered in the dialog.
    Set("JobOwnerName_Popup", "");
    bool shown = false;
    // The callback runs while RunJobPrompts is still inside the dialog and captures this round's
    // locals by reference, so it must be used up before the round ends. If no dialog opens, shown
    // stays false and the check below reports it.
    qvtest::ui::AnswerNextDialog([&](HWND dialog) {
      shown = GetDlgItem(dialog, 5301) != nullptr;
      // The entry is made straight in the device model, in place of typing into a control. Cancel
      // must therefore undo a setting that has already been changed.
      Set("JobOwnerName_Popup", "alice");
      qvtest::ui::Click(GetDlgItem(dialog, button));
    });
    if (button == IDCANCEL) qvtest::ui::AnswerNextMessageBox(IDOK);
    const bool confirmed = button == IDOK;
    EXPECT_EQ(event_.RunJobPrompts(), confirmed ? Qvpf::kDocEventSuccess : Qvpf::kDocEventFailure);
    EXPECT_TRUE(shown) << button;
    EXPECT_EQ(Current("JobOwnerName_Popup"), confirmed ? "alice" : "") << button;
    if (!confirmed) {
      // The return code is the same for every failure, so the last error is what marks this one as
      // a cancel.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
    }
    const auto boxes = qvtest::ui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), confirmed ? 0u : 1u) << button;
    if (!confirmed) {
      EXPECT_EQ(boxes[0].caption, Caption(4028));
    }
  }
  // No pop-up wanted: nothing is asked.
  Set("AccountPopup_User", "Off");
  // The cancelled round left a box in the log, which would otherwise fail the empty check below.
  qvtest::ui::ResetUi();
  EXPECT_EQ(event_.RunJobPrompts(), Qvpf::kDocEventSuccess);
  EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty());
}

// The passwords typed for a job go with it: once its document ends or is
// aborted, the next document of the same DC starts without them, while the
// owner's name stays to be shown again.
TEST_F(JobPrompts, TheUserDetailsPasswordsAreForgottenWhenTheJobIsOver) {
  const struct {
    const char* ending;
    int (Qvpf::CDocEvent::*handler)(ULONG, PVOID, ULONG, PVOID);
  } endings[] = {{"end", &Qvpf::CDocEvent::OnEndDocPost}, {"abort", &Qvpf::CDocEvent::OnAbortDoc}};
  for (const auto& end : endings) {
    // All three values are set again for each ending, because the first handler has already
    // cleared the passwords.
    Set("JobOwnerName_Popup", "alice");
    Set("JobOwnerNamePassword_Popup", "Wq7Zpw");
    Set("BillingIDPassword_Popup", "B7pw");
    (event_.*end.handler)(0, nullptr, 0, nullptr);
    EXPECT_EQ(Current("JobOwnerNamePassword_Popup"), "") << end.ending;
    EXPECT_EQ(Current("BillingIDPassword_Popup"), "") << end.ending;
    EXPECT_EQ(Current("JobOwnerName_Popup"), "alice") << end.ending;
  }
}

TEST_F(JobPrompts, TheCredentialToolAsksWhenAccountingUsesItAndItsCancelFailsTheJobAsCancelled) {
  Set("AccountingSystem", "UseTool");
  SetJobType("NormalPrint");
  // This run must come before the registration below, while the tool's class has no server to
  // start.
  EXPECT_EQ(event_.RunJobPrompts(), Qvpf::kDocEventSuccess) << "without the tool nothing is asked";
  EXPECT_FALSE(event_.ToolDone());
  qvtest::RegisterCredentialTool(qvtest::WindowsPathOf(QV_FAKE_CREDENTIAL_TOOL));
  const struct {
    int status;
    int result;
    bool cancelled;
  } cases[] = {
      {0, Qvpf::kDocEventSuccess, false}, {1, Qvpf::kDocEventFailure, true}, {2, Qvpf::kDocEventFailure, false}};
  for (const auto& c : cases) {
    qvtest::AnswerCredentialPrompt("UserID=frank;Password=pass1234;AccountID=7", c.status);
    // The last error outlives a call. Without this reset, the cancel of status 1 would still be
    // there for status 2 and make a plain failure look cancelled.
    SetLastError(0);
    EXPECT_EQ(event_.RunJobPrompts(), c.result) << c.status;
    // Status 0 comes first, so the later rounds also show that an earlier success does not leave
    // ToolDone set.
    EXPECT_EQ(event_.ToolDone(), c.status == 0) << c.status;
    EXPECT_EQ(GetLastError() == ERROR_PRINT_CANCELLED, c.cancelled) << c.status;
  }
  const Qvpf::CredentialRecord& record = event_.Credentials();
  EXPECT_EQ(std::u16string(record.userId), u"frank");
  EXPECT_EQ(std::u16string(record.accountId), u"7");
  std::string encoded;
  // The record keeps the password encoded, so the expected value is built with the same function
  // and widened character by character. This relies on equal input giving equal output.
  ASSERT_EQ(Qvpf::EncodeSecretText("pass1234", encoded), 1);
  EXPECT_EQ(std::u16string(record.password), std::u16string(encoded.begin(), encoded.end()));
}

TEST_F(JobPrompts, AOneTimeFaxFileIsTakenWholeAndDeletedOnlyWhenItFits) {
  // The limit lies between 25711 and 25712 bytes: the first is taken whole, the second is refused
  // outright and not cut short. An empty file counts as nothing to take.
  const struct {
    size_t size;
    bool taken;
  } cases[] = {{1, true}, {25711, true}, {25712, false}, {0, false}};
  // The test handles the file by its host path, while the code under test is given the Windows
  // name of the same file on drive C.
  const std::string file = machine_.root().c_drive("fax_once.txt");
  Set("FileNameOneTime", "C:\\fax_once.txt");
  for (const auto& c : cases) {
    // A file that was taken is gone by now and a refused one is still there, so it is written anew
    // at the exact size each round.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(c.size, 'F');
    // A fresh block keeps the text of an earlier round from passing for this one's.
    Qvpf::CJobInfoBlock jobInfo;
    EXPECT_EQ(Qvpf::LoadOneTimeFaxData(event_, jobInfo), c.taken) << c.size;
    EXPECT_EQ(jobInfo.GetFieldText(Qvpf::kJobInfoFaxText), c.taken ? std::string(c.size, 'F') : "") << c.size;
    EXPECT_EQ(fs::exists(file), !c.taken) << c.size;
  }
  Set("FileNameOneTime", "");
  Qvpf::CJobInfoBlock jobInfo;
  EXPECT_FALSE(Qvpf::LoadOneTimeFaxData(event_, jobInfo));
}

TEST_F(JobPrompts, AFaxJobTakesItsOneTimeFileElseFailsWithoutAFaxModuleButNotAsCancelled) {
  SetJobType("Fax");
  // Clearing the last error first ensures that a leftover cancel code cannot fail the check that
  // this failure is not a cancel.
  SetLastError(0);
  EXPECT_EQ(event_.RunJobPrompts(), Qvpf::kDocEventFailure) << "the sample has no fax module";
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
  std::ofstream(machine_.root().c_drive("fax_once.txt"), std::ios::binary) << "FAX:0355501234";
  Set("FileNameOneTime", "C:\\fax_once.txt");
  EXPECT_EQ(event_.RunJobPrompts(), Qvpf::kDocEventSuccess);
  // Here the text arrives in the event's own job info, which shows that RunJobPrompts itself loads
  // the file for a Fax job.
  EXPECT_EQ(event_.JobInfo().GetFieldText(Qvpf::kJobInfoFaxText), "FAX:0355501234");
}

}  // namespace
