/*
 * Checks how a CJobInfoBlock gets its fields from the spooler, from the model's settings and from
 * a helper module. Most tests share a fixture with a model that carries the settings as text
 * features: they set values or start a print job, call one fill method and read the fields back.
 * The user name depends on the job id already being in the block, and an account record is built
 * on the one stored before. Cases that need a clean start therefore make a block of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include <win/testing.h>
#include <win/windows.h>

#include "fake_module_support.h"
#include "framework/base/secure_value.h"
#include "framework/jobcontrol/job_info_block.h"
#include "support/model_managers.h"

namespace {

using namespace Qvpf;

constexpr const char* kSettings[] = {
    "AccountMode",
    "JobOwnerName_User",
    "JobOwnerName_Admin",
    "JobOwnerNamePassword_User",
    "JobOwnerNamePassword_Admin",
    "AccountID_User",
    "AccountID_Admin",
    "BillingID_User",
    "BillingIDPassword_User",
    "AccountPopup_User",
    "SpecifyJobOwnerName_User",
    "AccountSpecify",
    "AccountID_Popup",
    "JobOwnerNamePassword_Popup",
    "JobOwnerName_Popup",
    "BillingID_Popup",
    "BillingIDPassword_Popup",
    "JobType",
    "SecurePrintUserID",
    "SecurePrintPasscode",
    "MailNotify",
    "EMailAddress",
    "MultipleUp",
    "PageLayout",
    "pfsst_Set_N_toNlpp",
    "Sealwise",
};

// Every setting as a text feature, but the one left out: a setting the
// description does not carry cannot be read.
std::string FillDescription(const std::string& leftOut = "") {
  // The default, an empty name, matches no setting, so the description then carries them all.
  std::string text;
  for (const char* feature : kSettings)
    if (feature != leftOut) text += std::string("*Feature: ") + feature + "\n{\n    *InputType: Text\n}\n";
  return text;
}

// Copies exactly the slot's units before it looks for the NUL, so a slot that is full and
// unterminated is returned whole and nothing behind it is read.
std::u16string Slot(const WCHAR* slot, size_t units) {
  std::u16string text(slot, units);
  return text.substr(0, text.find(u'\0'));
}

// Ties one block to one model for each test; TearDown then resets the simulated machine, whose
// user, host name, code page and registry the tests change.
class JobInfoFill : public testing::Test {
 protected:
  JobInfoFill() { block_.SetDeviceModelMgr(&model_.manager()); }
  void TearDown() override { qvtest::Reset(); }

  void Set(const std::map<std::string, std::string>& settings) { model_.values().Set(settings); }
  HANDLE printer() { return model_.manager().GetPrinter(); }
  // Opens a document on the model's printer and returns its job id. The tests that call it end the
  // job with AbortPrinter once the block has been filled, since the fill asks the spooler about a
  // live job.
  DWORD StartJob(const char16_t* document) {
    DOC_INFO_1W info{const_cast<LPWSTR>(document), nullptr, nullptr};
    const DWORD job = StartDocPrinterW(printer(), 1, reinterpret_cast<LPBYTE>(&info));
    EXPECT_NE(job, 0u);
    return job;
  }
  // The record starts zeroed and a failed read does not stop the test, so the later comparisons
  // then see empty slots and not random memory.
  JobAccountRecord Record() {
    JobAccountRecord record{};
    EXPECT_TRUE(block_.GetAccountRecord(reinterpret_cast<BYTE*>(&record)));
    return record;
  }

  // Declared before the block, so it is built first and destroyed last: the block is given a
  // pointer to this model's manager.
  qvtest::TextModelManager model_{FillDescription()};
  CJobInfoBlock block_;
};

TEST_F(JobInfoFill, SpoolerGivesPrinterPortDocumentAndJobId) {
  const DWORD job = StartJob(u"Quarterly report");
  block_.FillFromSpooler(printer(), job);
  EXPECT_EQ(block_.GetFieldText(kJobInfoDocumentName), "Quarterly report");
  EXPECT_FALSE(block_.GetFieldText(kJobInfoPrinterName).empty());
  EXPECT_TRUE(block_.IsFieldSet(kJobInfoPortName));
  DWORD id = 0;
  // An assertion, because the comparison below means nothing if the number could not be read.
  ASSERT_TRUE(block_.GetFieldNumber(kJobInfoJobId, id));
  EXPECT_EQ(id, job);
  AbortPrinter(printer());
}

// The cut counts UTF-16 units while the field holds code page bytes. 300 letters become 260 units
// and 260 bytes, which fit; 300 ideographs become 260 units but 520 bytes, and the field stays
// unset.
TEST_F(JobInfoFill, LongDocumentNamesAreCutToTheirFirst260Units) {
  const struct {
    const char* name;
    std::u16string document;
    bool set;
    size_t stored;
  } cases[] = {
      {"fits", std::u16string(260, u'd'), true, 260},
      {"cut", std::u16string(300, u'd'), true, 260},
      // Ideographs are two bytes each in Shift-JIS: they do not fit even
      // after the cut.
      {"too wide after the cut", std::u16string(300, u'\u65e5'), false, 0},
  };
  qvtest::SetAnsiCodePage(932);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new block for each case, so that a name stored by the case before cannot pass for this
    // one's.
    CJobInfoBlock block;
    const DWORD job = StartJob(c.document.c_str());
    block.FillFromSpooler(printer(), job);
    AbortPrinter(printer());
    EXPECT_EQ(block.IsFieldSet(kJobInfoDocumentName), c.set);
    EXPECT_EQ(block.GetFieldText(kJobInfoDocumentName).size(), c.stored);
  }
}

TEST_F(JobInfoFill, FailedSpoolerQueriesLeaveTheirFields) {
  block_.SetFieldText(kJobInfoDocumentName, "kept");
  // No job was started, so the query for this id fails and the name set before must survive.
  block_.FillFromSpooler(printer(), 4242);
  EXPECT_EQ(block_.GetFieldText(kJobInfoDocumentName), "kept");
}

TEST_F(JobInfoFill, UserNameOfTheJob) {
  // A machine-wide default that must never stand in for the job's owner.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t fallback[] = u"mallory";
  // The size includes the terminating NUL, as a REG_SZ value should.
  RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(fallback), sizeof fallback);
  RegCloseKey(key);

  const struct {
    const char* name;
    std::u16string submitter, process;
    bool withJob;
    std::string stored;
  } cases[] = {
      {"the process user", u"alice", u"alice", true, "alice"},
      {"system account takes the submitter", u"carol", u"SYSTEM", true, "carol"},
      {"in any letter case", u"carol", u"sYsTeM", true, "carol"},
      {"system account without a job", u"carol", u"SYSTEM", false, "UnknownUser"},
      {"blank name", u" \u3000 ", u" \u3000 ", true, "UnknownUser"},
      {"blank submitter", u"  ", u"SYSTEM", true, "UnknownUser"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The job is started under the submitter's name and the block is filled under the process's
    // name. With "carol" and "SYSTEM" the spooler knows the job as carol's while the process runs
    // as the system account, so the two sources can be told apart.
    qvtest::SetUserName(c.submitter);
    const DWORD job = StartJob(u"doc");
    qvtest::SetUserName(c.process);
    CJobInfoBlock block;
    block.SetDeviceModelMgr(&model_.manager());
    // The fill finds the job through this field. Without it the system account has no submitter to
    // look up and the name becomes "UnknownUser", not the registry default.
    if (c.withJob) block.SetFieldData(kJobInfoJobId, &job, sizeof job);
    block.FillFromSettings(printer());
    AbortPrinter(printer());
    EXPECT_EQ(block.GetFieldText(kJobInfoUserName), c.stored);
  }
}

TEST_F(JobInfoFill, HostNameAndSealwiseAddress) {
  qvtest::SetComputerName(u"PC-7");
  qvtest::SetHostAddresses("PC-7", {"10.0.0.5"});
  // The address is stored only while Sealwise is on, but the host name does not depend on it; the
  // same block is filled again after the switch.
  Set({{"Sealwise", "Off"}});
  block_.FillFromSettings(printer());
  EXPECT_EQ(block_.GetFieldText(kJobInfoHostName), "PC-7");
  EXPECT_FALSE(block_.IsFieldSet(kJobInfoSealwiseAddress));
  Set({{"Sealwise", "On"}});
  block_.FillFromSettings(printer());
  EXPECT_EQ(block_.GetFieldText(kJobInfoSealwiseAddress), "10.0.0.5");
}

// The number in front of "Up" counts if it is a known layout, so "5Up" falls back to 1. A booklet
// doubles it only when the per-sheet setting is "Off": 4Up gives 8, and 4 with "On".
TEST_F(JobInfoFill, PagesPerSide) {
  const struct {
    const char *nup, *layout, *perSheet;
    DWORD pages;
  } cases[] = {
      {"None", "Normal", "Off", 1}, {"2Up", "Normal", "Off", 2},  {"32Up", "Normal", "Off", 32},
      {"5Up", "Normal", "Off", 1},  {"4Up", "Booklet", "Off", 8}, {"4Up", "Booklet", "On", 4},
      {"4Up", "Booklet", "", 4},  // read, and not "Off"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nup << " " << c.layout << " " << c.perSheet);
    // All three settings are given in each case, so none is left over from the case before.
    Set({{"MultipleUp", c.nup}, {"PageLayout", c.layout}, {"pfsst_Set_N_toNlpp", c.perSheet}});
    block_.FillFromSettings(printer());
    DWORD pages = 0;
    ASSERT_TRUE(block_.GetFieldNumber(kJobInfoPagesPerSide, pages));
    EXPECT_EQ(pages, c.pages);
  }

  // A booklet whose per-sheet setting cannot be read doubles the pages.
  qvtest::TextModelManager unread{FillDescription("pfsst_Set_N_toNlpp")};
  // Here the setting is missing from the description, unlike the empty value in the table, which
  // can be read and gives 4. The result is 4 * 2 = 8.
  unread.values().Set({{"MultipleUp", "4Up"}, {"PageLayout", "Booklet"}});
  CJobInfoBlock block;
  block.SetDeviceModelMgr(&unread.manager());
  block.FillFromSettings(unread.printer());
  DWORD pages = 0;
  ASSERT_TRUE(block.GetFieldNumber(kJobInfoPagesPerSide, pages));
  EXPECT_EQ(pages, 8u);
}

// The "Admin" account mode selects the _Admin settings for owner and password. The owner's
// password is stored in its encoded form, the secure-print passcode as it was entered.
TEST_F(JobInfoFill, JobTypeOwnerSecurePrintAndMail) {
  Set({{"AccountMode", "Admin"},
       {"JobOwnerName_Admin", "boss"},
       {"JobOwnerNamePassword_Admin", "1234"},
       {"JobType", "SecurePrint"},
       {"SecurePrintUserID", "sp-user"},
       {"SecurePrintPasscode", "9876"},
       {"MailNotify", "On"},
       {"EMailAddress", "a@b.example"}});
  block_.SetJobTypeInfo();
  EXPECT_EQ(block_.GetFieldText(kJobInfoJobOwnerName), "boss");
  EXPECT_EQ(block_.GetFieldText(kJobInfoJobOwnerPassword), EncodeSecureValue("1234"));
  EXPECT_EQ(block_.GetFieldText(kJobInfoJobType), "SecurePrint");
  EXPECT_EQ(block_.GetFieldText(kJobInfoSecureUserId), "sp-user");
  EXPECT_EQ(block_.GetFieldText(kJobInfoSecurePasscode), "9876");
  EXPECT_EQ(block_.GetFieldText(kJobInfoMailAddress), "a@b.example");

  // A job type chosen at print time stays; mail off leaves the address out.
  CJobInfoBlock chosen;
  chosen.SetDeviceModelMgr(&model_.manager());
  // Stored before the call, as a choice made at print time would be; SetJobTypeInfo must not
  // replace it.
  chosen.SetFieldText(kJobInfoJobType, "Fax");
  Set({{"MailNotify", "Off"}});
  chosen.SetJobTypeInfo();
  EXPECT_EQ(chosen.GetFieldText(kJobInfoJobType), "Fax");
  EXPECT_FALSE(chosen.IsFieldSet(kJobInfoMailAddress));

  // Unreadable settings: the normal job type, empty secure-print texts.
  qvtest::TextModelManager bare{"*Feature: Other\n{\n    *InputType: Text\n}\n"};
  CJobInfoBlock unread;
  unread.SetDeviceModelMgr(&bare.manager());
  unread.SetJobTypeInfo();
  EXPECT_EQ(unread.GetFieldText(kJobInfoJobType), "NormalPrint");
  EXPECT_TRUE(unread.IsFieldSet(kJobInfoSecurePasscode));
  // One byte is the terminator alone: the passcode field is set but empty, which differs from a
  // field that was never set.
  EXPECT_EQ(unread.GetFieldSize(kJobInfoSecurePasscode), 1u);
}

TEST_F(JobInfoFill, AccountRecordFromTheUserSettings) {
  // A slot of 33 units holds 32 and the terminator, so a name of 40 must come back as its first
  // 32.
  const std::string longName(40, 'n');
  Set({{"JobOwnerName_User", longName},
       {"AccountID_User", "acct-1"},
       {"JobOwnerNamePassword_User", "pw"},
       {"BillingID_User", "bill-1"},
       {"AccountPopup_User", "On"},
       {"SpecifyJobOwnerName_User", "EnterName"},
       {"AccountSpecify", "JobOwner"},
       {"AccountID_Popup", "pop-acct"},
       {"JobOwnerName_Popup", "pop-owner"},
       {"JobOwnerNamePassword_Popup", "pop-pw-that-is-long"},
       {"BillingID_Popup", "pop-bill"}});
  // 0 takes the _User settings; the test of the accounting tool bit passes 1 and gets the _Admin
  // ones.
  block_.SetJobOwner(0);
  const JobAccountRecord record = Record();
  // "EnterName" and the popup set to "On" give one bit each, and nothing else may be set.
  EXPECT_EQ(record.flags, JobAccountRecord::kEnterName | JobAccountRecord::kAccountPopup);
  EXPECT_EQ(Slot(record.jobOwnerName, 33), std::u16string(32, u'n'));
  EXPECT_EQ(Slot(record.accountId, 33), u"acct-1");
  const std::string protectedPassword = EncodeSecureValue("pw");
  EXPECT_EQ(Slot(record.jobOwnerPassword, 17), std::u16string(protectedPassword.begin(), protectedPassword.end()));
  EXPECT_EQ(Slot(record.billingId, 33), u"bill-1");
  // No billing password was set above, so its slot must stay empty.
  EXPECT_EQ(Slot(record.billingPassword, 17), u"");
  EXPECT_EQ(Slot(record.popupAccountId, 33), u"pop-acct");
  EXPECT_EQ(Slot(record.popupJobOwnerName, 33), u"pop-owner");
  // A protected form of 17 units or more fills its slot without a terminator.
  const std::string popupPassword = EncodeSecureValue("pop-pw-that-is-long");
  ASSERT_GE(popupPassword.size(), 17u);
  // Only the first 17 units can be compared, since the slot has no room for the rest or for a NUL.
  EXPECT_EQ(Slot(record.popupJobOwnerPassword, 17), std::u16string(popupPassword.begin(), popupPassword.begin() + 17));
  EXPECT_EQ(Slot(record.popupBillingId, 33), u"");  // only for "BillingID"

  Set({{"AccountSpecify", "BillingID"}, {"AccountPopup_User", "Off"}});
  block_.SetJobOwner(0);
  const JobAccountRecord billing = Record();
  // The popup bit has to go when the setting turns "Off", although the record is built on the one
  // before it.
  EXPECT_EQ(billing.flags, JobAccountRecord::kEnterName);
  EXPECT_EQ(Slot(billing.popupBillingId, 33), u"pop-bill");
  EXPECT_EQ(Slot(billing.popupAccountId, 33), u"pop-acct");  // built on the record as it was
}

TEST_F(JobInfoFill, AccountRecordKeepsTheAccountingToolBit) {
  // A record with only this bit stands in the block beforehand. The fill works out the other flags
  // again but must carry this one over while it writes the admin account.
  JobAccountRecord tool{};
  tool.flags = JobAccountRecord::kFromAccountingTool;
  block_.SetFieldData(kJobInfoAccountRecord, &tool, sizeof tool);
  Set({{"AccountID_Admin", "admin-acct"}});
  block_.SetJobOwner(1);
  const JobAccountRecord record = Record();
  EXPECT_EQ(record.flags, JobAccountRecord::kFromAccountingTool);
  EXPECT_EQ(Slot(record.accountId, 33), u"admin-acct");
}

// Uses no fixture, as the model must name the helper in its description and have the module
// installed.
TEST(JobInfoHelper, OwnerAndHostAddressComeFromTheHelperModule) {
  jobcontrol_test::FakeModuleLog log;
  jobcontrol_test::ModelsWithModule models("*DHDLL: \"QVDH.dll\"\n" + FillDescription(), QV_FAKE_DH_MODULE,
                                           u"QVDH.dll");
  ASSERT_TRUE(models.installed());
  // "LoginName" leads to the helper entry that takes no owner text, and its answer is
  // "OWNER:login".
  models.Set("SpecifyJobOwnerName_User", "LoginName");
  CJobInfoBlock block;
  block.SetDeviceModelMgr(&models.manager());
  block.SetJobOwnerByHelper();
  EXPECT_EQ(block.GetFieldText(kJobInfoHelperJobOwner), "OWNER:login");
  EXPECT_EQ(block.GetFieldText(kJobInfoHelperHostAddress), "HOST:10.0.0.5");
  const std::vector<std::string> calls = log.Calls();
  // Shows the capacity the block offers for the address, 64 bytes. The call is searched for
  // because its place among the others does not matter.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "HostAddress size 64 0"), calls.end());
  EXPECT_EQ(calls.back(), "unload");  // bound for this call only

  // Without a module both fields stay unset.
  qvtest::TextModelManager bare{FillDescription()};
  CJobInfoBlock alone;
  alone.SetDeviceModelMgr(&bare.manager());
  alone.SetJobOwnerByHelper();
  EXPECT_FALSE(alone.IsFieldSet(kJobInfoHelperJobOwner));
  EXPECT_FALSE(alone.IsFieldSet(kJobInfoHelperHostAddress));
}

}  // namespace
