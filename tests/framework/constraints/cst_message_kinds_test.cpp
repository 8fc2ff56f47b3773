// The message kinds that pages and dialogs show: for each, the caption and
// the body the box loads, the values inserted in their order, the further
// lines, the buttons and icon, and what the page gets back, as the box
// automation sees them. Every string echoes its id and inserts.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "cst_message_data_mgr.h"
#include "framework/constraints/cst_message_kinds.h"

namespace {

using qvtest::MessageDataMgr;
using namespace Qvpf;

constexpr const char16_t* kModule = MessageDataMgr::kModule;

// Unused inserts keep their marks: Echo(4031, {u"Copies ", u"1", u"9"}) reads #4031{Copies
// |1|9|%4}. A kind that inserts too many or too few values, or in another order, therefore gives a
// different text.
std::u16string Echo(UINT id, const std::vector<std::u16string>& values = {}) {
  return MessageDataMgr::Echo(id, values);
}

// What a case expects of its box. Owner and check box are left out because they are the same for
// every case and the test body checks them itself.
struct MessageBoxSeen {
  std::u16string caption;
  std::u16string text;
  UINT type;
};

// Without an answer none is queued and the box is expected to come back with IDOK; without a box
// the call must not show one. Kinds that return bool are wrapped in int{} to share the result
// field, where true and IDOK are both 1.
struct KindCase {
  const char* name;
  std::function<int(IDataMgr*, HWND)> show;
  std::optional<int> answer;
  std::optional<MessageBoxSeen> box;
  int result;
};

// The type is compared as a whole, so an added default button or modality flag fails a case just
// as a wrong icon does.
constexpr UINT kWarning = MB_OK | MB_ICONEXCLAMATION;
constexpr UINT kOkCancel = MB_OKCANCEL | MB_ICONINFORMATION;
constexpr UINT kYesNo = MB_YESNO | MB_ICONINFORMATION;

// Hidden has an empty display name, so it must leave no line in the body; only Staple shows up.
const CstEntries kBroughtAlong = {{"Staple", "On", 0}, {"Hidden", "On", 0}};

// The lambdas receive the fixture's data and owner, which do not exist yet when this table is
// built. In the 01 cases the label is cut at its bracket, which leaves the space before it, and
// only the first line end becomes a space. The 24 and 48 cases halve the maximum and drop the
// remainder, 63 to 31 and 259 to 129; Duplex has no maximum, which gives an empty text and a half
// of 0.
const KindCase kKindCases[] = {
    {"01 range cut from the label",
     [](IDataMgr* d, HWND o) { return CCstMessage_01(d, kModule, o).ShowWithValues(u"Number of\nCopies [1～999]", u"1", u"999"); },
     {},
     MessageBoxSeen{Echo(4030), Echo(4031, {u"Number of Copies ", u"1", u"999"}), kWarning},
     IDOK},
    {"01 second line end kept",
     [](IDataMgr* d, HWND o) { return CCstMessage_01(d, kModule, o).ShowWithValues(u"Copies\nper\nset", u"1", u"9"); },
     {},
     MessageBoxSeen{Echo(4030), Echo(4031, {u"Copies per\nset", u"1", u"9"}), kWarning},
     IDOK},
    {"05",
     [](IDataMgr* d, HWND o) { return CCstMessage_05(d, kModule, o, "JobPassword").ShowWithValues(u"12"); },
     {},
     MessageBoxSeen{Echo(4125), Echo(4126, {u"12", u"4", u"8"}), kWarning},
     IDOK},
    {"10",
     [](IDataMgr* d, HWND o) { return CCstMessage_10(d, kModule, o, u"a/b").ShowWithValues(4087, 4088); },
     {},
     MessageBoxSeen{Echo(4087), Echo(4088, {u"a/b"}), kWarning},
     IDOK},
    {"10 in the caller's style",
     [](IDataMgr* d, HWND o) { return CCstMessage_10(d, kModule, o, u"a/b", kCstStyleOkCancel).ShowWithValues(4091, 4092); },
     IDCANCEL,
     MessageBoxSeen{Echo(4091), Echo(4092, {u"a/b"}), kOkCancel},
     IDCANCEL},
    {"24 with half the maximum",
     [](IDataMgr* d, HWND o) { return CCstMessage_24(d, kModule, o, "UserName").Show(); },
     {},
     MessageBoxSeen{Echo(4016), Echo(4017, {u"User Name", u"0", u"63", u"31"}), kWarning},
     IDOK},
    {"24 without a maximum",
     [](IDataMgr* d, HWND o) { return CCstMessage_24(d, kModule, o, "Duplex").Show(); },
     {},
     MessageBoxSeen{Echo(4016), Echo(4017, {u"2-Sided", u"0", u"", u"0"}), kWarning},
     IDOK},
    {"29",
     [](IDataMgr* d, HWND o) { return CCstMessage_29(d, kModule, o, "UserName", -5).Show(); },
     {},
     MessageBoxSeen{Echo(4018), Echo(4019, {u"User Name", u"-5"}), kWarning},
     IDOK},
    {"30",
     [](IDataMgr* d, HWND o) { return CCstMessage_30(d, kModule, o, "UserName", u"Bob").Show(); },
     IDCANCEL,
     MessageBoxSeen{Echo(4020), Echo(4021, {u"User Name", u"Bob"}), kOkCancel},
     IDCANCEL},
    {"32", [](IDataMgr* d, HWND o) { return CCstMessage_32(d, kModule, o).ShowWithValues(4063, 4064); }, {},
     MessageBoxSeen{Echo(4063), Echo(4064), kWarning}, IDOK},
    {"36 asks about the current value",
     [](IDataMgr* d, HWND o) { return CCstMessage_36(d, kModule, o, "UserName").Show(); },
     IDOK,
     MessageBoxSeen{Echo(4022), Echo(4023, {u"alice"}), kOkCancel},
     IDOK},
    {"36 asks about the value given",
     [](IDataMgr* d, HWND o) { return CCstMessage_36(d, kModule, o, "UserName").ShowWithValues(u"bob"); },
     IDCANCEL,
     MessageBoxSeen{Echo(4022), Echo(4023, {u"bob"}), kOkCancel},
     IDCANCEL},
    {"41",
     [](IDataMgr* d, HWND o) { return CCstMessage_41(d, kModule, o, "JobPassword").Show(); },
     {},
     MessageBoxSeen{Echo(4067), Echo(4068, {u"Password", u"4", u"8"}), kWarning},
     IDOK},
    {"48", [](IDataMgr* d, HWND o) { return CCstMessage_48(d, kModule, o).Show(); }, {},
     MessageBoxSeen{Echo(4069), Echo(4070, {u"1", u"259", u"129", u"31"}), kWarning}, IDOK},
    {"54",
     [](IDataMgr* d, HWND o) { return CCstMessage_54(d, kModule, o, "JobPassword").Show(); },
     {},
     MessageBoxSeen{Echo(4024), Echo(4025, {u"Password", u"4", u"8"}), kWarning},
     IDOK},
    {"55",
     [](IDataMgr* d, HWND o) { return CCstMessage_55(d, kModule, o).ShowWithValues("UserName", 70); },
     {},
     MessageBoxSeen{Echo(4026), Echo(4027, {u"User Name", u"70", u"63"}), kWarning},
     IDOK},
    {"57",
     [](IDataMgr* d, HWND o) { return CCstMessage_57(d, kModule, o, "UserName", u"x y").Show(); },
     {},
     MessageBoxSeen{Echo(4099), Echo(4105, {u"User Name", u"x y"}), kWarning},
     IDOK},
    {"59 accepted",
     [](IDataMgr* d, HWND o) {
       // The body is three strings in a row: 4140 with feature and value, one 4106 line for
       // Staple, and 4141, which repeats the value.
       return int{CCstMessage_59(d, kModule, o, "Duplex", u"Long Edge").ShowWithContext(kBroughtAlong)};
     },
     IDOK,
     MessageBoxSeen{Echo(4139),
         Echo(4140, {u"2-Sided", u"Long Edge"}) + Echo(4106, {u"Staple", u"On"}) + Echo(4141, {u"Long Edge"}),
         kOkCancel},
     true},
    {"59 cancelled",
     [](IDataMgr* d, HWND o) {
       return int{CCstMessage_59(d, kModule, o, "Duplex", u"Long Edge").ShowWithContext(kBroughtAlong)};
     },
     IDCANCEL,
     MessageBoxSeen{Echo(4139),
         Echo(4140, {u"2-Sided", u"Long Edge"}) + Echo(4106, {u"Staple", u"On"}) + Echo(4141, {u"Long Edge"}),
         kOkCancel},
     false},
    {"60",
     [](IDataMgr* d, HWND o) { return int{CCstMessage_60(d, kModule, o, "Duplex", u"Off").ShowWithContext(kBroughtAlong)}; },
     {},
     MessageBoxSeen{Echo(4142), Echo(4143, {u"2-Sided", u"Off"}) + Echo(4106, {u"Staple", u"On"}), kWarning},
     true},
    {"61",
     [](IDataMgr* d, HWND o) { return int{CCstMessage_61(d, kModule, o, "Duplex", u"Off").ShowWithContext({})}; },
     {},
     MessageBoxSeen{Echo(4146), Echo(4147, {u"2-Sided", u"Off"}), kWarning},
     true},
    {"86",
     [](IDataMgr* d, HWND o) { return CCstMessage_86(d, kModule, o).ShowWithValues("UserName", u"ab", u"abc"); },
     {},
     MessageBoxSeen{Echo(4097), Echo(4098, {u"User Name"}) + Echo(4106, {u"ab", u"abc"}), kWarning},
     IDOK},
    {"90",
     [](IDataMgr* d, HWND o) { return CCstMessage_90(d, kModule, o, "UserName").ShowWithValues(4049, 4050); },
     {},
     MessageBoxSeen{Echo(4049), Echo(4050, {u"User Name"}), kWarning},
     IDOK},
    {"94", [](IDataMgr* d, HWND o) { return CCstMessage_94(d, kModule, o).ShowWithValues(4057, 4058); }, IDNO,
     MessageBoxSeen{Echo(4057), Echo(4058), kYesNo}, IDNO},
    {"96",
     [](IDataMgr* d, HWND o) { return CCstMessage_96(d, kModule, o).ShowWithValues("UserName"); },
     {},
     MessageBoxSeen{Echo(4095), Echo(4096, {u"User Name", u"63"}), kWarning},
     IDOK},
    {"97",
     [](IDataMgr* d, HWND o) { return CCstMessage_97(d, kModule, o).ShowWithValues(4075, 4076, u"Form A"); },
     IDYES,
     MessageBoxSeen{Echo(4075), Echo(4076, {u"Form A"}), kYesNo},
     IDYES},
    {"98",
     [](IDataMgr* d, HWND o) { return CCstMessage_98(d, kModule, o).ShowWithValues(u"Form A"); },
     {},
     MessageBoxSeen{Echo(4077), Echo(4078, {u"Form A"}), kWarning},
     IDOK},
    {"99 cancelled",
     [](IDataMgr* d, HWND o) { return int{CCstMessage_99(d, kModule, o).ShowWithConflicts("", "", {})}; },
     IDCANCEL,
     MessageBoxSeen{Echo(4079), Echo(4080, {u"20"}), kOkCancel},
     false},
    {"100 shared forms",
     [](IDataMgr* d, HWND o) { return int{CCstMessage_100(d, kModule, o).ShowWithConflicts("", "", {})}; },
     {},
     MessageBoxSeen{Echo(4081), Echo(4082, {u"20"}), kWarning},
     true},
    {"102", [](IDataMgr* d, HWND o) { return CCstMessage_102(d, kModule, o).ShowWithValues(4085, 4086); }, IDCANCEL,
     MessageBoxSeen{Echo(4085), Echo(4086), kOkCancel}, IDCANCEL},
    {"Completed",
     [](IDataMgr* d, HWND o) { return CCstMessage_Completed(d, kModule, o).ShowWithValues(u"Form A"); },
     IDOK,
     MessageBoxSeen{Echo(23084), Echo(23085, {u"Form A"}), kOkCancel},
     IDOK},
    {"07 for a missing user ID",
     [](IDataMgr* d, HWND o) {
       // String 4040 is inserted where a value would stand. Its own marks must survive, so the
       // line reads #4106{User ID|#4040{%1|%2|%3|%4}|%3|%4}: inserted text is not formatted a
       // second time.
       return int{CCstMessage_07_forNullUserID(d, kModule, o).ShowWithValues("JobType", "SecurePrint")};
     },
     IDOK,
     MessageBoxSeen{Echo(4011),
         Echo(4012, {u"Job Type", u"Secure Print"}) + Echo(4106, {u"User ID", Echo(4040)}),
         kWarning},
     true},
    {"07 for a setting that cannot be named",
     [](IDataMgr* d, HWND o) { return int{CCstMessage_07_forNullUserID(d, kModule, o).ShowWithValues("Hidden", "On")}; },
     {},
     {},
     false},
    {"42 for a missing mailbox number",
     [](IDataMgr* d, HWND o) {
       return int{CCstMessage_42_forNullMailboxNumber(d, kModule, o).ShowWithValues("JobType", "SecurePrint")};
     },
     IDOK,
     MessageBoxSeen{Echo(4038),
         Echo(4039, {u"Job Type", u"Secure Print"}) + Echo(4106, {u"Mailbox", Echo(4041)}),
         kWarning},
     true},
    {"42 for a missing document name",
     [](IDataMgr* d, HWND o) {
       // The first argument is a string id, so string 4043 takes the place of a feature's display
       // name. RetrieveDocType is inserted as Type, the last of its parts separated by carriage
       // returns, with the ampersand removed.
       return int{CCstMessage_42_forNullDocName(d, kModule, o).ShowWithValues(4043, "RetrieveDocType")};
     },
     IDOK,
     MessageBoxSeen{Echo(4038),
         Echo(4039, {Echo(4043), u"Type"}) + Echo(4106, {u"Document Name", Echo(4042)}),
         kWarning},
     true},
    {"made by a creator",
     [](IDataMgr* d, HWND o) { return CCstMessageCreator(d, kModule, o).Make<CCstMessage_29>("UserName", 7)->Show(); },
     {},
     MessageBoxSeen{Echo(4018), Echo(4019, {u"User Name", u"7"}), kWarning},
     IDOK},
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the namespace of KindCase; without it a failing case would show as raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

// Serves TEST_P and TEST_F alike. The TEST_F tests have no parameter, so they must not call
// GetParam().
class MessageKinds : public testing::TestWithParam<KindCase> {
 protected:
  MessageKinds() {
    // The box log is shared between tests, and each test counts on finding just its own boxes in
    // it, so the reset comes before and after.
    qvtest::ui::ResetUi();
    owner_ = qvtest::CreateTestWindow(nullptr, nullptr, u"Printing Preferences");
    // The strings table stays empty, so without echoing every loaded string would be empty and the
    // cases could not tell one id from another.
    data_.echo_ids = true;
    // The ampersands must be gone from the texts shown, as in User Name. Hidden is found but has
    // an empty name; the case that asks about it expects no box and false.
    data_.features = {{"UserName", u"User &Name"},
                      {"JobPassword", u"Pass&word"},
                      {"Duplex", u"2-&Sided"},
                      {"Staple", u"Staple"},
                      {"Hidden", u""},
                      {"JobType", u"Job Type"},
                      {"SecurePrintUserID", u"User ID"},
                      {"MailboxNumber", u"Mailbox"},
                      {"RetrieveDocType", u"Stored Document Name\rCMB_D005_RetrieveDocType\r&Type"},
                      {"RetrieveDocName", u"Stored Document\rEDT_D005_RetrieveDocName\rDocument &Name"}};
    data_.options = {{{"Staple", "On"}, u"On"}, {{"JobType", "SecurePrint"}, u"Secure &Print"}};
    // FormFolder and FormName supply the numbers of the 48 case: 1, 259, its half 129, and 31.
    data_.attributes = {{{"UserName", "*MaxLength:"}, {"63"}},    {{"JobPassword", "*MinLength:"}, {"4"}},
                        {{"JobPassword", "*MaxLength:"}, {"8"}},  {{"FormFolder", "*MinLength:"}, {"1"}},
                        {{"FormFolder", "*MaxLength:"}, {"259"}}, {{"FormName", "*MaxLength:"}, {"31"}}};
    // The local limit has a leading blank and a trailing word, and has to be read as 5.
    data_.globals = {{"*MaxCommonForm:", "20"}, {"*MaxLocalForm:", " 5 forms"}};
    data_.wide_options = {{"UserName", u"alice"}};
    // With sharing On the form limit shown is the common one, 20, which the 99 and 100 cases
    // depend on.
    data_.current_options = {{"ShareCustomForm", "On"}};
  }
  ~MessageKinds() override { qvtest::ui::ResetUi(); }

  MessageDataMgr data_;
  HWND owner_ = nullptr;
};

TEST_P(MessageKinds, ShowTheirStringsWithTheirInsertsAndAnswer) {
  const KindCase& c = GetParam();
  // The answer has to be queued before the kind runs, since the call comes back only after the box
  // is closed.
  if (c.answer) qvtest::ui::AnswerNextMessageBox(*c.answer);
  EXPECT_EQ(c.show(&data_, owner_), c.result);
  const std::vector<qvtest::ui::MessageBoxRecord> boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
  if (!c.box) return;
  EXPECT_EQ(boxes[0].owner, owner_);
  EXPECT_EQ(boxes[0].caption, c.box->caption);
  EXPECT_EQ(boxes[0].text, c.box->text);
  EXPECT_EQ(boxes[0].type, c.box->type);
  EXPECT_FALSE(boxes[0].check_box);
}

std::string KindCaseName(const testing::TestParamInfo<KindCase>& info) {
  std::string name;
  // GoogleTest accepts only letters, digits and underscores here, so "24 without a maximum"
  // becomes 24_without_a_maximum. Names must still differ after the replacement. The cast keeps
  // isalnum away from negative values, for which its behaviour is undefined.
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// A test filter has to match the combined name, such as
// PageKinds/MessageKinds.ShowTheirStringsWithTheirInsertsAndAnswer/05.
INSTANTIATE_TEST_SUITE_P(PageKinds, MessageKinds, testing::ValuesIn(kKindCases), KindCaseName);

TEST_F(MessageKinds, TheFormLimitFollowsTheSharingAndNeedsIt) {
  // Off switches the limit from *MaxCommonForm: to *MaxLocalForm:, so the body shows 5 instead of
  // 20.
  data_.current_options["ShareCustomForm"] = "Off";
  EXPECT_TRUE(CCstMessage_100(&data_, kModule, owner_).ShowWithConflicts("", "", {}));
  ASSERT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(qvtest::ui::MessageBoxLog()[0].text, Echo(4082, {u"5"}));

  // With no sharing setting to read, neither limit can be chosen: the kind returns false, and the
  // count of 1 below is the box from before.
  data_.current_options.erase("ShareCustomForm");
  EXPECT_FALSE(CCstMessage_100(&data_, kModule, owner_).ShowWithConflicts("", "", {}));
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);
}

TEST_F(MessageKinds, AKindKeepsItsOwnCopyOfTheCallersTexts) {
  std::string feature = "UserName";
  std::u16string value = u"Bob";
  CCstMessage_30 message(&data_, kModule, owner_, feature, value);
  // Changed between construction and Show. A kind that kept references would now insert 2-Sided
  // and a row of x in place of User Name and Bob.
  feature = "Duplex";
  value.assign(100, u'x');
  message.Show();
  ASSERT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(qvtest::ui::MessageBoxLog()[0].text, Echo(4021, {u"User Name", u"Bob"}));
}

}  // namespace
