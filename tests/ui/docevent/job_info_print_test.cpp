// The start-doc-post steps: the shared form-job check, the job
// information's destination and account record, the document monitor's
// rule and the accounting page.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "doc_event_over_text.h"
#include "framework/jobcontrol/job_info_block.h"
#include "ui/docevent/job_info_print.h"

namespace {

using qvtest::DocEventOverText;
using qvtest::PickOneFeature;

// Both bits are needed for the shared form-job check; a printer with the shared bit alone is
// treated like a local one.
constexpr DWORD kSharedNetwork = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;

// Builds a text feature whose default is the value under test. The name line is written only when
// a display name is given. MaxLength is 127 for a 128-character string, which leaves room for the
// terminator. Values are not escaped, so a quotation mark in one would end the string early.
std::string TextFeature(const std::string& name, const std::string& value, const std::string& display = {}) {
  std::string text = "*Feature: " + name + "\n{\n";
  if (!display.empty()) text += "    *Name: \"" + display + "\"\n";
  return text + "    *InputType: Text\n    *OEMDataType: TEMPORARY\n    *DataType: STR(128)\n    *MaxLength: 127\n" +
         "    *DefaultOption: \"" + value + "\"\n}\n";
}

// A pick-one feature whose options show names.
std::string NamedPickOne(const std::string& name, const std::string& defaultOption,
                         const std::vector<std::pair<std::string, std::string>>& options) {
  // The shown names differ from the option names on purpose: a test can then tell whether the code
  // under test returned "Staple" or "Stapled Output".
  std::string text = "*Feature: " + name +
                     "\n{\n    *InputType: PickOne\n    *OEMDataType: TEMPORARY\n    *DataType: BYTE\n"
                     "    *DefaultOption: " +
                     defaultOption + "\n";
  for (const auto& [option, shown] : options)
    text += "    *Option: " + option + "\n    {\n        *Name: \"" + shown + "\"\n    }\n";
  return text + "}\n";
}

struct KeywordCase {
  const char* statement;
  bool isTrue;
};

class KeywordTrue : public testing::TestWithParam<KeywordCase> {};

// The statement stands in front of a minimal description. The comparison is exact, so "true" in
// lower case and "True " with a trailing space both count as not true, as does a keyword that is
// absent.
TEST_P(KeywordTrue, OnlyTheExactWordCounts) {
  DocEventOverText doc(std::string(GetParam().statement) + TextFeature("PDLKind", "MRQ"));
  EXPECT_EQ(Qvpf::IsKeywordTrue(doc.manager(), "CapSupport_JOBSCOPE"), GetParam().isTrue);
}

INSTANTIATE_TEST_SUITE_P(Statements, KeywordTrue,
                         testing::Values(KeywordCase{"*CapSupport_JOBSCOPE: True\n", true},
                                         KeywordCase{"*CapSupport_JOBSCOPE: true\n", false},
                                         KeywordCase{"*CapSupport_JOBSCOPE: \"True \"\n", false},
                                         KeywordCase{"*CapSupport_JOBSCOPE: False\n", false},
                                         KeywordCase{"*OtherKeyword: True\n", false}));

// One form job on one printer. passes and escapeSent are separate because a refused job may or may
// not have reached the renderer: ConfirmedButRefused sends the escape and still fails, Cancelled
// fails without sending it.
struct FormJobCase {
  const char* name;
  const char* jobType;
  BYTE handOver;
  DWORD attributes;
  const char* pdl;
  int boxAnswer;  // 0: no message box is expected
  // What the renderer answers to the shared-form escape. It matters only in the rows that get as
  // far as sending it.
  int escapeAnswer;
  bool passes;
  bool escapeSent;
};

class FormJobCheck : public testing::TestWithParam<FormJobCase> {};

TEST_P(FormJobCheck, AsksOnSharedNetworkPrintersOnly) {
  const FormJobCase& c = GetParam();
  // The printer's attributes are given to the constructor, while job type and hand-over state are
  // set on the event afterwards; all of them must be in place before the check runs.
  DocEventOverText doc(TextFeature("PDLKind", c.pdl), Qvpf::kDocEventUnidrv, c.attributes);
  doc.event().JobInfo().SetFieldText(Qvpf::kJobInfoJobType, c.jobType);
  doc.event().SetHandOver(c.handOver);
  doc.dcs().record().answers[static_cast<int>(Qvpf::kEscapeSharedFormJob)] = c.escapeAnswer;
  // Clears boxes logged by earlier tests. It comes before the answer is queued, so that it cannot
  // wipe out this row's own answer.
  qvtest::ui::ResetUi();
  // IDOK and IDCANCEL are both nonzero, which leaves 0 free to mean that no box may appear.
  if (c.boxAnswer) qvtest::ui::AnswerNextMessageBox(c.boxAnswer);

  EXPECT_EQ(Qvpf::CheckJobAtStartDocPost(doc.event()), c.passes);
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), c.boxAnswer ? 1u : 0u);
  const auto sent = doc.dcs().Inputs(Qvpf::kEscapeSharedFormJob);
  // The escape's input is the number 1 as four little-endian bytes, and it must be sent exactly
  // once or not at all.
  const std::vector<std::vector<BYTE>> expected =
      c.escapeSent ? std::vector<std::vector<BYTE>>{{1, 0, 0, 0}} : std::vector<std::vector<BYTE>>{};
  EXPECT_EQ(sent, expected);
  qvtest::ui::ResetUi();
}

// The check asks only for a form job on a shared network printer with the document announced; the
// first four rows each break one of these conditions and pass without a box. PCL shows a box and
// fails even after OK. MRQ asks, and after OK the renderer's answer decides: 1 lets the job pass,
// 0 refuses it.
INSTANTIATE_TEST_SUITE_P(
    Jobs, FormJobCheck,
    testing::Values(
        FormJobCase{"NotAFormJob", "NormalPrint", Qvpf::kHandOverAnnounced, kSharedNetwork, "MRQ", 0, 1, true, false},
        FormJobCase{"LocalPrinter", "Form", Qvpf::kHandOverAnnounced, 0, "MRQ", 0, 1, true, false},
        FormJobCase{"SharedNotNetwork", "Form", Qvpf::kHandOverAnnounced, PRINTER_ATTRIBUTE_SHARED, "MRQ", 0, 1, true,
                    false},
        FormJobCase{"DocumentNotAnnounced", "Form", Qvpf::kHandOverEscape, kSharedNetwork, "MRQ", 0, 1, true, false},
        FormJobCase{"PclCannotPrintIt", "Form", Qvpf::kHandOverAnnounced, kSharedNetwork, "PCL", IDOK, 1, false, false},
        FormJobCase{"ConfirmedAndTaken", "Form", Qvpf::kHandOverAnnounced, kSharedNetwork, "MRQ", IDOK, 1, true, true},
        FormJobCase{"ConfirmedButRefused", "Form", Qvpf::kHandOverAnnounced, kSharedNetwork, "MRQ", IDOK, 0, false,
                    true},
        FormJobCase{"Cancelled", "Form", Qvpf::kHandOverAnnounced, kSharedNetwork, "MRQ", IDCANCEL, 1, false, false}),
    [](const testing::TestParamInfo<FormJobCase>& info) { return std::string(info.param.name); });

// The defaults are the values under test, as the destination rows set only the job type. The
// ampersand in "Mail&box Number" marks a menu shortcut and must be gone from the destination text.
const std::string kDestinations =
    TextFeature("MailboxNumber", "12", "Mail&box Number") + TextFeature("FormName", "Invoice") +
    NamedPickOne("OutputMethod", "Staple", {{"Plain", "Plain Output"}, {"Staple", "Stapled Output"}}) +
    NamedPickOne("OutputBin", "Upper", {{"Upper", "Upper Tray"}, {"Lower", "Lower Tray"}}) +
    NamedPickOne("MailboxTray", "False", {{"False", "No"}, {"True", "Yes"}});

struct DestinationCase {
  const char* name;
  int kind;
  const char* jobType;
  const char* destination;
};

class OutputDestination : public testing::TestWithParam<DestinationCase> {};

TEST_P(OutputDestination, NamesWhereTheJobGoes) {
  // The driver kind matters for an ordinary job only: PostScript takes the output method and
  // Unidrv the output bin, though the description has both.
  DocEventOverText doc(kDestinations, GetParam().kind);
  doc.event().JobInfo().SetFieldText(Qvpf::kJobInfoJobType, GetParam().jobType);
  EXPECT_TRUE(Qvpf::SetOutputDestinationInfo(doc.event()));
  EXPECT_EQ(doc.event().JobInfo().GetFieldText(Qvpf::kJobInfoDestination), GetParam().destination);
}

// The mailbox row joins the feature's shown name and its value, "Mailbox Number" and "12". The
// form row gives the value alone, and the two ordinary jobs give the shown name of the default
// option.
INSTANTIATE_TEST_SUITE_P(
    Jobs, OutputDestination,
    testing::Values(
        // The description here has no string module, so no separator stands between name and number.
        DestinationCase{"MailboxWithoutItsAccessKey", Qvpf::kDocEventUnidrv, "SaveToMailBox", "Mailbox Number12"},
        DestinationCase{"Form", Qvpf::kDocEventUnidrv, "Form", "Invoice"},
        DestinationCase{"PostScriptOutputMethod", Qvpf::kDocEventPostScript, "NormalPrint", "Stapled Output"},
        DestinationCase{"UnidrvOutputBin", Qvpf::kDocEventUnidrv, "NormalPrint", "Upper Tray"}),
    [](const testing::TestParamInfo<DestinationCase>& info) { return std::string(info.param.name); });

// GetAccountRecord gets a bare byte pointer without a size, so the buffer must be a complete
// record. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value;
// after a failure the caller gets whatever the record holds.
Qvpf::JobAccountRecord AccountRecord(const Qvpf::CJobInfoBlock& jobInfo) {
  Qvpf::JobAccountRecord record{};
  EXPECT_TRUE(jobInfo.GetAccountRecord(reinterpret_cast<BYTE*>(&record)));
  return record;
}

// Reads a fixed slot that may be full. The search for the null is bounded by N, so a text without
// a terminator ends at the slot's end instead of running into the next member.
template <size_t N>
std::u16string Slot(const WCHAR (&slot)[N]) {
  return std::u16string(slot, std::find(slot, slot + N, u'\0'));
}

TEST(JobInfoFields, TheCredentialToolsAnswersStandInTheAccountRecord) {
  DocEventOverText doc(kDestinations);
  // This mark makes the record take the tool's answers; the test below leaves it out and expects
  // the settings instead.
  doc.event().SetToolDone(true);
  Qvpf::CredentialRecord& answers = doc.event().Credentials();
  // copy writes no terminator and stops at the given count or the end of the text, so the texts
  // end properly only because the rest of the slots is already zero.
  std::u16string(u"tooluser").copy(answers.userId, 32);
  std::u16string(u"Xq1Sx8Yz1Hq5Ju9Q").copy(answers.password, 17);  // a protected form fills its slot
  std::u16string(u"acct-42").copy(answers.accountId, 32);

  EXPECT_TRUE(Qvpf::FillJobInfoFields(doc.event(), 1234));

  DWORD jobId = 0;
  EXPECT_TRUE(doc.event().JobInfo().GetFieldNumber(Qvpf::kJobInfoJobId, jobId));
  EXPECT_EQ(jobId, 1234u);
  const Qvpf::JobAccountRecord record = AccountRecord(doc.event().JobInfo());
  // The flag tells later steps, such as the accounting page, that the owner in this record came
  // from the tool.
  EXPECT_NE(record.flags & Qvpf::JobAccountRecord::kFromAccountingTool, 0u);
  EXPECT_EQ(Slot(record.jobOwnerName), u"tooluser");
  EXPECT_EQ(Slot(record.accountId), u"acct-42");
  EXPECT_EQ(Slot(record.jobOwnerPassword), u"Xq1Sx8Yz1Hq5Ju9Q");
  // The tool gave a user and an account, so the two billing slots must stay empty.
  EXPECT_EQ(Slot(record.billingId), u"");
  EXPECT_EQ(Slot(record.billingPassword), u"");
  // No job type was set, so the job counts as an ordinary one and goes to the default output bin,
  // given by its shown name.
  EXPECT_EQ(doc.event().JobInfo().GetFieldText(Qvpf::kJobInfoDestination), "Upper Tray");
}

// The same description without the tool's mark: filling still succeeds, and the record must not
// claim to come from the tool.
TEST(JobInfoFields, WithoutTheToolTheRecordIsTheSettings) {
  DocEventOverText doc(kDestinations);
  EXPECT_TRUE(Qvpf::FillJobInfoFields(doc.event(), 99));
  EXPECT_EQ(AccountRecord(doc.event().JobInfo()).flags & Qvpf::JobAccountRecord::kFromAccountingTool, 0u);
}

struct MonitorCase {
  const char* pdl;
  const char* jobType;
  bool allowed;
};

class JobscopeAllowed : public testing::TestWithParam<MonitorCase> {};

// Only the two together are excluded: a form job is allowed in MRQ, and PCL is allowed for an
// ordinary job.
TEST_P(JobscopeAllowed, ExceptPclFormJobs) {
  DocEventOverText doc(TextFeature("PDLKind", GetParam().pdl));
  doc.event().JobInfo().SetFieldText(Qvpf::kJobInfoJobType, GetParam().jobType);
  EXPECT_EQ(Qvpf::IsJobscopeAllowed(doc.event()), GetParam().allowed);
  // Without an installed client nothing is handed over, and nothing fails.
  Qvpf::NotifyJobscope(doc.event());
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobscopeAllowed,
                         testing::Values(MonitorCase{"PCL", "Form", false}, MonitorCase{"MRQ", "Form", true},
                                         MonitorCase{"PCL", "NormalPrint", true}));

// These defaults would open the page for a named user. The AccountingPage rows overwrite all
// three, while the test of the finished start relies on them as they stand.
const std::string kAccounting =
    PickOneFeature("AccountingSystem", "TEMPORARY", "Standard", {"None", "Standard"}) +
    PickOneFeature("AccountIDSelection", "TEMPORARY", "UserID_AccountID", {"UserID_AccountID", "BillingID"}) +
    TextFeature("SpecifyURL", "https://accounts.example.test/login");

// One accounting setup, the job's account record and the address expected from them. owner,
// popupOwner and userName hold different names in the rows about choosing the user, so the address
// shows which one was taken.
struct PageCase {
  const char* name;
  const char* system;
  const char* selection;
  const char* url;
  DWORD flags;
  const char16_t* owner;       // the record's job owner
  const char16_t* popupOwner;  // the record's pop-up job owner
  const char* userName;        // field 3
  const char16_t* opened;      // null: nothing is opened
};

class AccountingPage : public testing::TestWithParam<PageCase> {};

TEST_P(AccountingPage, OpensTheAddressForTheJobsUser) {
  const PageCase& c = GetParam();
  DocEventOverText doc(kAccounting);
  doc.Set("AccountingSystem", c.system);
  doc.Set("AccountIDSelection", c.selection);
  doc.Set("SpecifyURL", c.url);
  // Starts as zeros, so the names copied next are terminated as long as they are shorter than
  // their slots. The record must be complete before SetFieldData stores it.
  Qvpf::JobAccountRecord record{};
  record.flags = c.flags;
  std::u16string(c.owner).copy(record.jobOwnerName, 32);
  std::u16string(c.popupOwner).copy(record.popupJobOwnerName, 32);
  ASSERT_TRUE(doc.event().JobInfo().SetFieldData(Qvpf::kJobInfoAccountRecord, &record, sizeof record));
  ASSERT_TRUE(doc.event().JobInfo().SetFieldText(Qvpf::kJobInfoUserName, c.userName));
  std::vector<std::u16string> opened;
  // Stands in for the shell, so that no browser starts. It notes each address and reports success,
  // which leaves the launch itself to decide about refusals.
  qvtest::SetShellOpener([&opened](const std::u16string& file) {
    opened.push_back(file);
    return true;
  });

  const bool started = Qvpf::LaunchAccountingPage(doc.event());
  // The opener holds a reference to the local vector, so it is removed before the vector goes out
  // of scope and before another test could call it.
  qvtest::SetShellOpener(nullptr);

  // The answer must agree with what happened: true exactly when an address was handed to the
  // shell.
  EXPECT_EQ(started, c.opened != nullptr);
  EXPECT_EQ(opened, c.opened ? std::vector<std::u16string>{c.opened} : std::vector<std::u16string>{});
}

TEST(AccountingPageOnce, NotAgainOnceTheDocumentsStartIsDone) {
  DocEventOverText doc(kAccounting);
  ASSERT_TRUE(doc.event().JobInfo().SetFieldText(Qvpf::kJobInfoUserName, "alice"));
  // The accounting settings are those of the SpoolerUser row and the user is the same, so this
  // mark is what has to keep the page closed.
  doc.event().SetPostDone();
  bool opened = false;
  // The assignment yields true, so the opener notes the call and reports success in one
  // expression.
  qvtest::SetShellOpener([&opened](const std::u16string&) { return opened = true; });
  EXPECT_FALSE(Qvpf::LaunchAccountingPage(doc.event()));
  qvtest::SetShellOpener(nullptr);
  EXPECT_FALSE(opened);
}

constexpr char kUrl[] = "https://accounts.example.test/login";
// Short names for the record's flags, so that the rows below can combine them.
constexpr DWORD kTool = Qvpf::JobAccountRecord::kFromAccountingTool;
constexpr DWORD kEnterName = Qvpf::JobAccountRecord::kEnterName;
constexpr DWORD kPopup = Qvpf::JobAccountRecord::kAccountPopup;

// With the pop-up flag the pop-up owner is used, even if the tool's flag is set too; with the
// tool's or the entered-name flag it is the job owner; otherwise field 3. An empty entered owner
// opens nothing and does not fall back to "alice". In the query a space becomes "+", "&" becomes
// "%26" and the umlaut its two UTF-8 bytes, "%C3%B6". The scheme may be in upper case, but must be
// followed by more than the slashes.
INSTANTIATE_TEST_SUITE_P(
    Users, AccountingPage,
    testing::Values(
        PageCase{"SpoolerUser", "Standard", "UserID_AccountID", kUrl, 0, u"owner", u"popup", "alice",
                 u"https://accounts.example.test/login?qvid=alice"},
        PageCase{"EnteredOwner", "Standard", "UserID_AccountID", kUrl, kEnterName, u"Ann Lee", u"popup", "alice",
                 u"https://accounts.example.test/login?qvid=Ann+Lee"},
        PageCase{"ToolsOwnerEncoded", "Standard", "UserID_AccountID", kUrl, kTool, u"J\u00f6rg & Co", u"popup", "alice",
                 u"https://accounts.example.test/login?qvid=J%C3%B6rg+%26+Co"},
        PageCase{"PopupOwnerFirst", "Standard", "UserID_AccountID", kUrl, kPopup | kTool, u"owner", u"Pop", "alice",
                 u"https://accounts.example.test/login?qvid=Pop"},
        PageCase{"UpperCaseScheme", "Standard", "UserID_AccountID", "HTTP://acct.test/", 0, u"", u"", "bob",
                 u"HTTP://acct.test/?qvid=bob"},
        PageCase{"UnknownUser", "Standard", "UserID_AccountID", kUrl, 0, u"", u"", "UnknownUser", nullptr},
        PageCase{"EmptyOwner", "Standard", "UserID_AccountID", kUrl, kEnterName, u"", u"", "alice", nullptr},
        PageCase{"NoAccounting", "None", "UserID_AccountID", kUrl, 0, u"", u"", "alice", nullptr},
        PageCase{"BillingIds", "Standard", "BillingID", kUrl, 0, u"", u"", "alice", nullptr},
        // Only a web page is opened from the setting.
        PageCase{"FileAddress", "Standard", "UserID_AccountID", "file:///etc/passwd", 0, u"", u"", "alice", nullptr},
        PageCase{"ProgramPath", "Standard", "UserID_AccountID", "C:\\Windows\\System32\\calc.exe", 0, u"", u"", "alice",
                 nullptr},
        PageCase{"SchemeAlone", "Standard", "UserID_AccountID", "https://", 0, u"", u"", "alice", nullptr}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
