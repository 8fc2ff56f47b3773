// The account entries, the e-mail notification and the mailbox a job is
// held in, as a person meets them through `qvhost sheet`: the accounting
// dialog of the Configuration page (an owner required, the billing-ID
// password at least the device's minimum, the passwords never shown), the
// page's switch that forgets the last job's user details, the e-mail
// dialog whose address is kept when Enter confirms it, and the mailbox
// number of the Basic page's job-type dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

class AccountingDialogs : public qvtest::SheetFixture {
 protected:
  // The accounting dialog opened from the printer's Configuration page.
  std::string Accounting(const std::vector<std::string>& steps) const {
    std::vector<std::string> all = {"--device", "--page", "Configuration", "--click", "BTN_T001_Accounting"};
    all.insert(all.end(), steps.begin(), steps.end());
    return Sheet(all);
  }
  // The device reports the shortest passcode it takes: the installed
  // description ends with that report, and the cache made from the one
  // before goes.
  void DeviceMinimum(const std::string& digits) const {
    const std::filesystem::path driver = root_.c_drive("Windows/System32/spool/drivers/x64/3");
    const bool included = std::filesystem::exists(driver / "min_digits.dxdi");
    std::ofstream(driver / "min_digits.dxdi")
        << "*Feature: MinDigitPasscode\n{\n    *Name: \"Minimum Passcode Length\"\n"
           "    *InputType: Text\n    *OEMDataType: TEMPORARY\n"
           "    *DataType: STR(3)\n    *DefaultOption: \""
        << digits << "\"\n}\n";
    if (!included) std::ofstream(driver / "qvcm5500.dxd", std::ios::app) << "\n*INCLUDE: min_digits.dxdi\n";
    std::filesystem::remove(driver / "QV Color MFP 5500.dxdc");
  }
  // The owner-name box takes a typed name instead of showing the login
  // name.
  void OwnerEnteredByName() const { Keep({"SpecifyJobOwnerName_User=EnterName"}); }
  std::string Decoded(const std::string& file) const {
    const ProgramRun decoded = Run({"decode", file});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

// The owner's name is asked first: OK without it keeps the dialog open
// with its message alone, before any other entry is checked.
TEST_F(AccountingDialogs, TheAccountingDialogNeedsTheOwnersName) {
  OwnerEnteredByName();
  DeviceMinimum("12");
  const std::string out =
      Accounting({"--type", "EDT_D001_BillingID=dept7", "--type", "EDT_D001_BillingIDPassword=1", "--ok"});
  EXPECT_EQ(Count(out, "message: "), 1u) << out;
  EXPECT_NE(out.find("message: Enter a name.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored "), std::string::npos) << out;
}

// The billing-ID password must be as long as the device asks; a minimum it
// cannot take (13) is none. The passwords are stored, never shown.
TEST_F(AccountingDialogs, TheBillingPasswordNeedsTheDevicesMinimum) {
  struct Case {
    const char* minimum;
    const char* owner;
    const char* password;
    bool refused;
  };
  const Case cases[] = {
      {"12", "alice", "73910462851", true},
      {"12", "bob", "739104628519", false},
      {"13", "carol", "Z", false},
  };
  OwnerEnteredByName();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.minimum) + " " + c.password);
    DeviceMinimum(c.minimum);
    const std::string ownerPassword = std::string("Pw") + c.owner;
    const std::string out =
        Accounting({"--type", std::string("EDT_D001_JobOwnerName=") + c.owner, "--type",
                    "EDT_D001_JobOwnerNamePassword=" + ownerPassword, "--type", "EDT_D001_BillingID=dept7", "--type",
                    std::string("EDT_D001_BillingIDPassword=") + c.password, "--ok", "--ok"});
    EXPECT_EQ(out.find(std::string("=") + c.password), std::string::npos) << out;
    EXPECT_EQ(out.find(ownerPassword), std::string::npos) << out;
    if (c.refused) {
      // Each OK is refused.
      EXPECT_EQ(Count(out, "message: Enter at least 12 characters for \"Billing ID Password\".\n"), 2u) << out;
      EXPECT_EQ(out.find("stored "), std::string::npos) << out;
      continue;
    }
    EXPECT_EQ(out.find("message: "), std::string::npos) << out;
    for (const std::string& stored : {"stored JobOwnerName_User=" + std::string(c.owner) + "\n",
                                      std::string("stored JobOwnerNamePassword_User=(hidden)\n"),
                                      std::string("stored BillingIDPassword_User=(hidden)\n")})
      EXPECT_NE(out.find(stored), std::string::npos) << stored << "\n" << out;
  }
}

// The owner is the Windows login name, shown in a box that takes no
// typing, or a name the user enters; either choice forgets the job-owner
// password of the account mode, and the printed job carries the owner the
// dialog showed.
TEST_F(AccountingDialogs, TheOwnerIsTheLoginNameOrTheNameEntered) {
  struct Case {
    const char* mode;
    const char* before;
    const char* choice;
    const char* typed;
    const char* owner;
    const char* stored;
    const char* password;
  };
  const Case cases[] = {
      {"User", "EnterName", "LoginName", "mallory", "dana", "stored SpecifyJobOwnerName_User=LoginName\n",
       "JobOwnerNamePassword_User"},
      {"User", "LoginName", "EnterName", "erin", "erin", "stored JobOwnerName_User=erin\n",
       "JobOwnerNamePassword_User"},
      {"Administrator", "EnterName", "LoginName", "mallory", "dana", "stored SpecifyJobOwnerName_User=LoginName\n",
       "JobOwnerNamePassword_Admin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.choice);
    Keep({std::string("AccountMode=") + c.mode, std::string("SpecifyJobOwnerName_User=") + c.before,
          std::string(c.password) + "=Secret9"});
    const ProgramRun sheet =
        Run({"--user", "dana", "sheet", "--device", "--page", "Configuration", "--click", "BTN_T001_Accounting",
             "--select", std::string("CMB_D001_SpecifyJobOwnerName=") + c.choice, "--type",
             std::string("EDT_D001_JobOwnerName=") + c.typed, "--dump", "EDT_D001_JobOwnerName", "--ok", "--ok"});
    ASSERT_EQ(sheet.exit_code, 0) << sheet.err;
    EXPECT_NE(sheet.out.find(std::string("dump EDT_D001_JobOwnerName: text=\"") + c.owner + "\" enabled=1"),
              std::string::npos)
        << sheet.out;
    EXPECT_NE(sheet.out.find(c.stored), std::string::npos) << sheet.out;
    EXPECT_NE(sheet.out.find(std::string("stored ") + c.password + "=(hidden)\n"), std::string::npos) << sheet.out;
    EXPECT_EQ(sheet.out.find("Secret9"), std::string::npos) << sheet.out;

    const std::string job = Path(std::string(c.mode) + c.choice + ".job");
    const ProgramRun print = Run({"--user", "dana", "print", "--output", job});
    ASSERT_EQ(print.exit_code, 0) << print.err;
    const std::string decoded = Decoded(job);
    EXPECT_NE(decoded.find(std::string("@JOAU=") + c.owner + "\""), std::string::npos) << decoded;
    // The job's owner password is empty: the choice cleared it.
    EXPECT_NE(decoded.find("@JOEP=\""), std::string::npos) << decoded;
  }
}

// The login name is shown no longer than an owner's name may be.
TEST_F(AccountingDialogs, ALongLoginNameIsShownCutToTheOwnersLimit) {
  const ProgramRun sheet =
      Run({"--user", "abcdefghijklmnopqrstuvwxyz0123456789", "sheet", "--device", "--page", "Configuration", "--click",
           "BTN_T001_Accounting", "--dump", "EDT_D001_JobOwnerName", "--cancel", "--cancel"});
  ASSERT_EQ(sheet.exit_code, 0) << sheet.err;
  EXPECT_NE(sheet.out.find("dump EDT_D001_JobOwnerName: text=\"abcdefghijklmnopqrstuvwxyz012345\""), std::string::npos)
      << sheet.out;
}

// Without the accounting tool its system is not offered, and one stored
// from before becomes no accounting once the dialog opens.
TEST_F(AccountingDialogs, TheAccountingToolIsOfferedOnlyWhereItRuns) {
  const ProgramRun offered = Run({"sheet", "--device", "--page", "Configuration", "--click", "BTN_T001_Accounting",
                                  "--select", "CMB_D001_AccountingSystem=UseTool", "--cancel", "--cancel"});
  EXPECT_NE(offered.err.find("CMB_D001_AccountingSystem=UseTool: nothing on the page offers that item"),
            std::string::npos)
      << offered.err;

  Keep({"AccountingSystem=UseTool"});
  const std::string out =
      Accounting({"--dump", "CMB_D001_AccountingSystem", "--type", "EDT_D001_JobOwnerName=alice", "--ok", "--ok"});
  EXPECT_NE(out.find("dump CMB_D001_AccountingSystem: text=\"None\""), std::string::npos) << out;
  EXPECT_NE(out.find("stored AccountingSystem=None\n"), std::string::npos) << out;
}

// Defaults empties the account entries and makes the login name the
// owner again; an owner entered by name is then asked for again.
TEST_F(AccountingDialogs, DefaultsEmptiesTheAccountEntries) {
  OwnerEnteredByName();
  ASSERT_NE(Accounting({"--type", "EDT_D001_JobOwnerName=alice", "--type", "EDT_D001_AccountID=77", "--ok", "--ok"})
                .find("stored AccountID_User=77\n"),
            std::string::npos);
  const std::string out =
      Accounting({"--click", "BTN_D001_Defaults", "--dump", "CMB_D001_SpecifyJobOwnerName", "--select",
                  "CMB_D001_SpecifyJobOwnerName=EnterName", "--dump", "EDT_D001_JobOwnerName", "--dump",
                  "EDT_D001_AccountID", "--ok", "--cancel", "--cancel"});
  EXPECT_NE(out.find("dump CMB_D001_SpecifyJobOwnerName: text=\"Login Name\""), std::string::npos) << out;
  EXPECT_NE(out.find("dump EDT_D001_JobOwnerName: text=\"\""), std::string::npos) << out;
  EXPECT_NE(out.find("dump EDT_D001_AccountID: text=\"\""), std::string::npos) << out;
  EXPECT_NE(out.find("message: Enter a name.\n"), std::string::npos) << out;
}

// The user details typed for a job are offered again for the next one;
// changing on the Configuration page whether they are forgets them, and
// applying the page without that change keeps them.
TEST_F(AccountingDialogs, ChangingWhetherPreviousUserDetailsShowForgetsThem) {
  Keep({"AccountPopup_User=On"});
  const auto ownerIsCarol = [&](const std::string& name, const std::vector<std::string>& answers) {
    const std::string job = Path(name + ".job");
    std::vector<std::string> arguments = {"print", "--answer", "account=1234", "--output", job};
    arguments.insert(arguments.end(), answers.begin(), answers.end());
    const ProgramRun print = Run(arguments);
    EXPECT_EQ(print.exit_code, 0) << print.err;
    return Decoded(job).find("@JOAU=carol") != std::string::npos;
  };
  const auto configuration = [&](const std::vector<std::string>& steps) {
    std::vector<std::string> all = {"--device", "--page", "Configuration"};
    all.insert(all.end(), steps.begin(), steps.end());
    all.push_back("--ok");
    return Sheet(all);
  };
  ASSERT_TRUE(ownerIsCarol("typed", {"--answer", "owner=carol"}));
  ASSERT_TRUE(ownerIsCarol("again", {}));
  configuration({});
  EXPECT_TRUE(ownerIsCarol("unchanged", {}));

  EXPECT_NE(configuration({"--uncheck", "CHK_T001_DisplayPreviousAccountSettings"})
                .find("stored DisplayPreviousAccountSettings_User=False\n"),
            std::string::npos);
  EXPECT_NE(configuration({"--check", "CHK_T001_DisplayPreviousAccountSettings"})
                .find("stored DisplayPreviousAccountSettings_User=True\n"),
            std::string::npos);
  EXPECT_FALSE(ownerIsCarol("forgotten", {}));
}

// OK of the e-mail dialog is usable only with an address; an address
// confirmed with Enter is the one kept, and cancelling without one turns
// the notification off again.
TEST_F(AccountingDialogs, TheEmailAddressConfirmedWithEnterIsKept) {
  const std::string empty =
      Sheet({"--page", "Advanced", "--select", "E-mail Notification=On", "--dump", "BTN_D027_OK", "--type",
             "EDT_D027_EMailAddress=ops@example.com", "--dump", "BTN_D027_OK", "--cancel", "--ok"});
  EXPECT_NE(empty.find("dump BTN_D027_OK: text=\"OK\" enabled=0"), std::string::npos) << empty;
  EXPECT_NE(empty.find("dump BTN_D027_OK: text=\"OK\" enabled=1"), std::string::npos) << empty;
  EXPECT_EQ(empty.find("stored MailNotify"), std::string::npos) << empty;
  EXPECT_EQ(empty.find("stored EMailAddress"), std::string::npos) << empty;

  const std::string kept =
      Sheet({"--page", "Advanced", "--select", "E-mail Notification=On", "--type",
             "EDT_D027_EMailAddress=ops@example.com", "--key", "EDT_D027_EMailAddress=Enter", "--ok"});
  EXPECT_NE(kept.find("stored MailNotify=On\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("stored EMailAddress=ops@example.com\n"), std::string::npos) << kept;
}

// The mailbox number takes digits alone, up to the device's highest box;
// leading zeros go, and an empty box is mailbox 0, which the job type does
// not take.
TEST_F(AccountingDialogs, TheMailboxNumberTakesDigitsUpToTheHighestBox) {
  struct Case {
    const char* typed;
    const char* shown;
    bool refused;
  };
  const Case cases[] = {{"0042", "42", false}, {"-3", "", true}, {"4a", "", true}, {"40000", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string out =
        Sheet({"--page", "Basic", "--select", "CMB_T013_JobType=SaveToMailBox", "--click", "BTN_T013_JobTypeSetup",
               "--type", std::string("EDT_D005_MailboxNumber=") + c.typed, "--click", "EDT_D005_MailboxPassword",
               "--dump", "EDT_D005_MailboxNumber", "--cancel", "--cancel"});
    EXPECT_EQ(out.find("message: Enter a value from 0 to 32767 for \"Mailbox Number\".") != std::string::npos,
              c.refused)
        << out;
    EXPECT_NE(out.find(std::string("dump EDT_D005_MailboxNumber: text=\"") + c.shown + "\""), std::string::npos) << out;
  }
}

}  // namespace
