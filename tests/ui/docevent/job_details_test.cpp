// The details a job must carry before it prints when nobody is asked for
// them at print time: the mailbox and retrieval names of a mailbox job, the
// form of a fixed form job, the job owner and the billing password.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "support/model_managers.h"
#include "ui/docevent/doc_event.h"

namespace {

using Qvpf::JobDetailMessage;

// A text feature that starts empty, which is how a row that does not mention it leaves that detail
// missing.
std::string DetailsTextFeature(const std::string& name) {
  return "*Feature: " + name + "\n{\n    *InputType: Text\n    *DefaultOption: \"\"\n}\n";
}

// Two options with the first as default. The names go into the text as they are, so they must be
// plain identifiers.
std::string PickOneFeature(const std::string& name, const std::string& first, const std::string& second) {
  return "*Feature: " + name + "\n{\n    *DefaultOption: " + first + "\n    *Option: " + first + "\n    {\n    }\n" +
         "    *Option: " + second + "\n    {\n    }\n}\n";
}

// Declares each feature that the rows set. A new row that uses another feature needs it added
// here, or the manager has nothing to set and the assertion on the setting stops the test.
std::string DetailsDescription() {
  std::string text = PickOneFeature("AccountMode", "User", "Administrator") +
                     PickOneFeature("AccountPopup_User", "Off", "On") +
                     PickOneFeature("AccountPopup_Admin", "Off", "On") +
                     PickOneFeature("SpecifyJobOwnerName_User", "LoginName", "EnterName") +
                     PickOneFeature("RetrieveDocType", "Auto", "Manual");
  for (const char* name :
       {"JobOwnerName_User", "JobOwnerName_LoginName", "AccountIDSelection", "SelectAccountingID", "BillingID_User",
        "BillingIDPassword_User", "MinDigitPasscode", "MailboxNumber", "RetrieveDocName", "FormName"})
    text += DetailsTextFeature(name);
  return text;
}

// One job and the message expected for it. The last two members have defaults so that rows about
// other details can leave them out; they are compared only when the billing password is the
// missing detail.
struct DetailCase {
  const char* name;
  std::string jobType;
  // True when the form is fixed for the user, which makes an empty form name a missing detail;
  // false when the user chooses the form.
  bool fixed;
  std::map<std::string, std::string> settings;
  JobDetailMessage missing;
  std::string passwordSetting{};
  LONG minimum = 0;
};
// Lets GoogleTest print the row's name in a failure message.
void PrintTo(const DetailCase& c, std::ostream* out) { *out << c.name; }

class JobDetails : public testing::TestWithParam<DetailCase> {};

TEST_P(JobDetails, NameTheFirstDetailMissing) {
  const DetailCase& c = GetParam();
  qvtest::TextModelManager model(DetailsDescription());
  // The model's stores start empty: each choice is set to its first option.
  std::map<std::string, std::string> settings = {{"AccountMode", "User"},
                                                 {"AccountPopup_User", "Off"},
                                                 {"AccountPopup_Admin", "Off"},
                                                 {"SpecifyJobOwnerName_User", "LoginName"},
                                                 {"RetrieveDocType", "Auto"}};
  // Overrides the base choices or adds text values, so a row lists only what differs from a user
  // who logs in by name and is not asked at print time.
  for (const auto& [feature, value] : c.settings) settings[feature] = value;
  for (const auto& [feature, value] : settings)
    ASSERT_EQ(model.manager().SetCurrentOptionA(feature, value), S_OK) << feature << "=" << value;
  // Filled by the call when the billing password is too short: the name of the setting to correct
  // and the number of digits it needs.
  std::string passwordSetting;
  LONG minimum = 0;
  EXPECT_EQ(Qvpf::FindMissingJobDetail(model.manager(), c.jobType, c.fixed, passwordSetting, minimum), c.missing);
  // For the other results the two outputs carry no expectation, so the test ends here.
  if (c.missing != JobDetailMessage::kBillingPassword) return;
  EXPECT_EQ(passwordSetting, c.passwordSetting);
  EXPECT_EQ(minimum, c.minimum);
}

// The smallest setting that satisfies the owner check under the base choices, where the login name
// is the one that counts.
const std::map<std::string, std::string> kOwner = {{"JobOwnerName_LoginName", "Ann"}};

// With EnterName chosen, the login name "Ann" does not help and the owner is missing. In
// administrator mode the user's pop-up setting does not count, so the owner is missing again.
// Password "12" has two digits against a minimum of 4 and is reported; "1234" just reaches it.
// With UserID_AccountID the billing password is not looked at, even when it is empty. The mailbox
// rows name no owner either, yet expect the mailbox messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobDetails,
    testing::Values(
        DetailCase{"owner_named", "NormalPrint", false, kOwner, JobDetailMessage::kNone},
        DetailCase{"no_owner", "NormalPrint", false, {}, JobDetailMessage::kOwnerName},
        DetailCase{"no_owner_but_asked_at_print_time",
                   "NormalPrint",
                   false,
                   {{"AccountPopup_User", "On"}},
                   JobDetailMessage::kNone},
        DetailCase{"no_owner_without_accounting_id",
                   "NormalPrint",
                   false,
                   {{"SelectAccountingID", "None"}},
                   JobDetailMessage::kNone},
        DetailCase{"no_owner_with_billing_id",
                   "NormalPrint",
                   false,
                   {{"AccountIDSelection", "BillingID"}},
                   JobDetailMessage::kNone},
        DetailCase{"entered_owner_empty",
                   "NormalPrint",
                   false,
                   {{"JobOwnerName_LoginName", "Ann"}, {"SpecifyJobOwnerName_User", "EnterName"}},
                   JobDetailMessage::kOwnerName},
        DetailCase{"administrator_asked_by_its_own_setting",
                   "NormalPrint",
                   false,
                   {{"AccountMode", "Administrator"}, {"AccountPopup_User", "On"}},
                   JobDetailMessage::kOwnerName},
        DetailCase{"short_billing_password",
                   "NormalPrint",
                   false,
                   {{"JobOwnerName_LoginName", "Ann"},
                    {"BillingID_User", "77"},
                    {"BillingIDPassword_User", "12"},
                    {"MinDigitPasscode", "4"}},
                   JobDetailMessage::kBillingPassword,
                   "BillingIDPassword_User",
                   4},
        DetailCase{"long_enough_billing_password",
                   "NormalPrint",
                   false,
                   {{"JobOwnerName_LoginName", "Ann"},
                    {"BillingID_User", "77"},
                    {"BillingIDPassword_User", "1234"},
                    {"MinDigitPasscode", "4"}},
                   JobDetailMessage::kNone},
        DetailCase{"billing_password_of_a_user_id_account",
                   "NormalPrint",
                   false,
                   {{"JobOwnerName_LoginName", "Ann"},
                    {"AccountIDSelection", "UserID_AccountID"},
                    {"BillingID_User", "77"},
                    {"MinDigitPasscode", "4"}},
                   JobDetailMessage::kNone},
        DetailCase{"mailbox_zero", "SaveToMailBox", false, {{"MailboxNumber", "0"}}, JobDetailMessage::kMailboxNumber},
        DetailCase{"manual_retrieval_without_name",
                   "SaveToMailBox",
                   false,
                   {{"MailboxNumber", "5"}, {"RetrieveDocType", "Manual"}},
                   JobDetailMessage::kRetrieveName},
        DetailCase{"fixed_form_without_name", "Form", true, kOwner, JobDetailMessage::kFormName},
        DetailCase{"form_chosen_by_the_user", "Form", false, kOwner, JobDetailMessage::kNone}),
    [](const testing::TestParamInfo<DetailCase>& info) { return std::string(info.param.name); });

}  // namespace
