// The message boxes of the constraint messages: how parts are formatted,
// how settings are named, which entries a kind lists, and what the creator
// makes, and the box the user may suppress. The facade is a table: the user
// interface's own is not built yet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "cst_message_data_mgr.h"
#include "framework/constraints/cst_message.h"
#include "support/machine_root.h"

namespace {

using Qvpf::CstEntries;
using Qvpf::CstInserts;

// Checks the message boxes from end to end: a fixed table of names and strings goes in through
// data_, and what would have been displayed is read back from the log of the faked user interface.
// A test builds a message over &data_, sets the answer of the next box where it matters, shows the
// message and compares caption, text, type and result. Log and answers are shared by the process,
// so the fixture resets them before and after a test, and a test that calls OnlyBox() again must
// reset them in between.
class CstMessages : public testing::Test {
 protected:
  CstMessages() {
    qvtest::ui::ResetUi();
    // The marks in these names are there to be removed: "2-&Sided" must come out as "2-Sided", and
    // of "Staple\rCMB_X\rStapling" the part before the first \r remains. "Hidden" has an entry
    // with an empty name, which has to count as no name.
    data_.features = {{"Duplex", u"2-&Sided"},     {"Staple", u"Staple\rCMB_X\rStapling"},
                      {"Watermark", u"Watermark"}, {"HFDatePosition", u"Date"},
                      {"HFFont", u"Font"},         {"Hidden", u""},
                      {"Secret", u"Secret"},       {"UserName", u"User Name"}};
    // In "(&N)1-Sided" the whole bracketed access key has to go, not just the ampersand.
    data_.options = {{{"Duplex", "None"}, u"(&N)1-Sided"},
                     {{"Duplex", "Long"}, u"Long Edge"},
                     {{"Staple", "On"}, u"On"},
                     {{"Watermark", "None"}, u"No Watermark"},
                     {{"HFUserIDToPrint", "Off"}, u"Off"},
                     {{"HFDatePosition", "TopLeft"}, u"Top Left"}};
    // 4106 is the line of one listed entry, so a setting appears as " 2-Sided=Long Edge" with its
    // leading space. 4012 and 4014 hold the same words, so a comparison of text cannot tell which
    // of them was loaded.
    data_.strings = {{4011, u"Conflict"},    {4012, u"%1: %2 conflicts with:\n"},
                     {4013, u"Will Change"}, {4014, u"%1: %2 conflicts with:\n"},
                     {4015, u"Changes:\n"},  {4106, u" %1=%2\n"},
                     {4127, u"Changed"},     {4128, u"Changed to avoid a conflict:\n"},
                     {4158, u"Locked"},      {4159, u"Locked by the administrator."}};
    data_.attributes = {{{"UserName", "*MaxLength:"}, {"63"}}};
  }
  ~CstMessages() override { qvtest::ui::ResetUi(); }

  // An empty result means that the setting could not be named. The check inside ties the returned
  // flag to the inserts, so a name without values, or values without a name, fails in whichever
  // test calls this.
  CstInserts Build(const std::string& feature, const std::string& option) {
    Qvpf::CCstMessage message(&data_, u"strings.dll", nullptr);
    CstInserts values;
    const bool named = message.BuildText(feature, option, values);
    EXPECT_EQ(named, !values.empty());
    return values;
  }
  // With an empty log a default record is returned, so front() is not called on an empty vector
  // and the test goes on to report its own mismatches.
  static qvtest::ui::MessageBoxRecord OnlyBox() {
    const auto boxes = qvtest::ui::MessageBoxLog();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? qvtest::ui::MessageBoxRecord{} : boxes.front();
  }

  qvtest::MessageDataMgr data_;
};

TEST_F(CstMessages, PartsWithValuesAreFormattedAndPartsWithoutKeepTheirMarks) {
  Qvpf::CMessage box(&data_, u"strings.dll", nullptr, MB_OK);
  box.SetCaption(u"Title");
  // Without inserts a part skips formatting, so both "%%" and "%1" stay as written.
  box.AddText(u"100%% of %1 ", {});
  // One insert turns formatting on: "%%" becomes "%", "%1" becomes "A4", and "%3", which has no
  // value, stays.
  box.AddText(u"100%% of %1, not %3", {u"A4"});
  box.AddTextById(4012, {u"Duplex", u"On"});
  // No string has the number 9999, so this part adds nothing to the text.
  box.AddTextById(9999, {});
  EXPECT_EQ(box.Show(), IDOK);
  const auto shown = OnlyBox();
  EXPECT_EQ(shown.caption, u"Title");
  EXPECT_EQ(shown.text, u"100%% of %1 100% of A4, not %3Duplex: On conflicts with:\n");
  EXPECT_EQ(shown.type, static_cast<UINT>(MB_OK));
}

TEST_F(CstMessages, SettingsAreNamedByTheirDefaultPartWithoutAccessKeys) {
  data_.wide_options["wmName"] = u"Draft";
  // Rows worth tracing: "wmName" takes its option name from the stored text "Draft", whatever
  // option is passed, but an empty option gives the "None" name of "Watermark". An empty
  // "HFDatePosition" borrows "Off" from "HFUserIDToPrint". "Mincho" has no display name and is
  // shown as it is.
  const struct {
    std::string feature, option;
    CstInserts names;
  } cases[] = {
      {"Duplex", "None", {u"2-Sided", u"1-Sided"}},
      {"Staple", "On", {u"Staple", u"On"}},
      {"wmName", "", {u"Watermark", u"No Watermark"}},
      {"wmName", "Other", {u"Watermark", u"Draft"}},
      {"HFDatePosition", "", {u"Date", u"Off"}},
      {"HFDatePosition", "TopLeft", {u"Date", u"Top Left"}},
      {"HFFont", "Mincho", {u"Font", u"Mincho"}},
      {"Hidden", "On", {}},
      {"Unknown", "On", {}},
  };
  data_.features["wmName"] = u"Watermark";
  for (const auto& c : cases) EXPECT_EQ(Build(c.feature, c.option), c.names) << c.feature << "=" << c.option;

  // "Secret" has a display name, so its empty result comes from the exclusion list; "Duplex" is
  // not on the list and keeps its name.
  data_.has_exclusion_macro = true;
  data_.excluded = {"Secret"};
  EXPECT_TRUE(Build("Secret", "On").empty());
  EXPECT_EQ(Build("Duplex", "Long"), (CstInserts{u"2-Sided", u"Long Edge"}));
}

TEST_F(CstMessages, TextLengthLimitsDefaultTheMinimumAndNeedTheMaximum) {
  Qvpf::CCstMessage message(&data_, u"strings.dll", nullptr);
  // The "?" start values prove that the "0" was written by the call, since the data gives
  // "UserName" a maximum but no minimum.
  std::u16string minimum = u"?", maximum = u"?";
  EXPECT_TRUE(message.GetTextLengthLimits("UserName", minimum, maximum));
  EXPECT_EQ(minimum, u"0");
  EXPECT_EQ(maximum, u"63");
  maximum = u"kept";
  EXPECT_FALSE(message.GetTextLengthLimits("Duplex", minimum, maximum));
  EXPECT_EQ(maximum, u"kept");
}

TEST_F(CstMessages, TheRefusalListsEachConflictingFeatureOnce) {
  Qvpf::CCstMessage_07 message(&data_, u"strings.dll", nullptr);
  qvtest::ui::AnswerNextMessageBox(IDOK);
  // Of the two "Duplex" entries the first one wins, so "Long Edge" is listed and "1-Sided" is not.
  // "Hidden" has no name and gets no line.
  EXPECT_TRUE(message.ShowWithConflicts("Staple", "On",
                                        CstEntries{{"Duplex", "Long", 5}, {"Duplex", "None", 5}, {"Hidden", "On", 5}}));
  const auto shown = OnlyBox();
  EXPECT_EQ(shown.caption, u"Conflict");
  EXPECT_EQ(shown.text, u"Staple: On conflicts with:\n 2-Sided=Long Edge\n");
  EXPECT_EQ(shown.type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));

  // A changed setting that cannot be named shows nothing.
  qvtest::ui::ResetUi();
  EXPECT_FALSE(message.ShowWithConflicts("Hidden", "On", {}));
  EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty());
}

TEST_F(CstMessages, TheQuestionLeavesOutTheChangedFeatureAndTheChangeNoticeOnlyTheChangeItself) {
  Qvpf::CCstMessage_08 question(&data_, u"strings.dll", nullptr);
  qvtest::ui::AnswerNextMessageBox(IDNO);
  // "Duplex" is the feature being changed, so its entry drops out of both lists even where the
  // option differs, as with "None" in the first. IDNO makes the result false.
  EXPECT_FALSE(question.ShowWithValues("Duplex", "Long", CstEntries{{"Staple", "On", 0}, {"Duplex", "None", 0}},
                                       CstEntries{{"Duplex", "Long", 0}, {"Staple", "On", 0}}));
  auto shown = OnlyBox();
  EXPECT_EQ(shown.text, u"2-Sided: Long Edge conflicts with:\n Staple=On\nChanges:\n Staple=On\n");
  EXPECT_EQ(shown.type, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));

  qvtest::ui::ResetUi();
  Qvpf::CCstMessage_16 notice(&data_, u"strings.dll", nullptr);
  qvtest::ui::AnswerNextMessageBox(IDCANCEL);
  // Here the entry must match feature and option to be left out: "Duplex=Long" goes, "Duplex=None"
  // stays. The result is true although the box was answered with IDCANCEL, because a notice asks
  // nothing.
  EXPECT_TRUE(notice.ShowWithConflicts("Duplex", "Long", CstEntries{{"Duplex", "Long", 0}, {"Duplex", "None", 0}}));
  shown = OnlyBox();
  EXPECT_EQ(shown.caption, u"Changed");
  EXPECT_EQ(shown.text, u"Changed to avoid a conflict:\n 2-Sided=1-Sided\n");
}

TEST_F(CstMessages, TheCreatorMakesTheKindOfTheLevelAndOfTheWarningName) {
  Qvpf::CCstMessageCreator creator(&data_, u"strings.dll", nullptr);
  // The created message is a temporary that lives to the end of the statement, long enough for the
  // comparison with null.
  EXPECT_NE(dynamic_cast<Qvpf::CCstMessage_07*>(creator.Create(Qvpf::kCstNotAllow, "MSG").get()), nullptr);
  EXPECT_NE(dynamic_cast<Qvpf::CCstMessage_08_WithCheck*>(creator.Create(Qvpf::kCstSelectionChange, "").get()),
            nullptr);
  const auto selection = creator.Create(Qvpf::kCstSelection, "");
  EXPECT_NE(dynamic_cast<Qvpf::CCstMessage_08*>(selection.get()), nullptr);
  // This second cast tells the plain question from the suppressible one.
  EXPECT_EQ(dynamic_cast<Qvpf::CCstMessage_08_WithCheck*>(selection.get()), nullptr);
  EXPECT_NE(dynamic_cast<Qvpf::CCstMessage_16*>(creator.Create(Qvpf::kCstChange, "").get()), nullptr);
  // Levels without a box still yield an object, so a caller needs no null test: Show() gives 0 and
  // ShowWithConflicts() gives true, which lets the change go on.
  for (const DWORD level : {Qvpf::kCstNormal, Qvpf::kCstSilentChange, Qvpf::kCstShow}) {
    const auto plain = creator.Create(level, "");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Show(), 0);
    EXPECT_TRUE(plain->ShowWithConflicts("Duplex", "Long", {}));
  }
  EXPECT_EQ(creator.CreateWarning("WARNING_999")->Show(), 0);
  EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty());

  EXPECT_EQ(creator.CreateWarning("WARNING_113")->Show(), IDOK);
  const auto shown = OnlyBox();
  EXPECT_EQ(shown.caption, u"Locked");
  EXPECT_EQ(shown.text, u"Locked by the administrator.");
}

TEST_F(CstMessages, TheSuppressibleBoxShowsUntilTickedThenAnswersTheDefaultOfTheLaterCall) {
  qvtest::TempMachineRoot root;  // the user's registry keeps the choice
  Qvpf::CMessage box(&data_, u"strings.dll", nullptr, MB_YESNO | MB_ICONINFORMATION);
  box.LoadCaption(4013);
  box.AddTextById(4015, {});
  qvtest::ui::AnswerNextMessageBox(IDYES, true);
  // The first call shows the box and returns the user's IDYES, not the IDOK passed as default.
  EXPECT_EQ(box.ShowWithCheck(IDOK, u"{printer-1}"), IDYES);
  const auto shown = OnlyBox();
  EXPECT_EQ(shown.caption, u"Will Change");
  EXPECT_EQ(shown.text, u"Changes:\n\n");
  EXPECT_EQ(shown.type, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
  EXPECT_TRUE(shown.check_box);

  // The tick is now stored under "{printer-1}". What comes back is the default of the current
  // call, IDOK and then IDNO, and not the remembered IDYES; the log stays at one box.
  EXPECT_EQ(box.ShowWithCheck(IDOK, u"{printer-1}"), IDOK);
  EXPECT_EQ(box.ShowWithCheck(IDNO, u"{printer-1}"), IDNO);
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);
  // Another name, and the plain box, still show; the plain box has no
  // line end of its own.
  qvtest::ui::AnswerNextMessageBox(IDNO);
  EXPECT_EQ(box.ShowWithCheck(IDOK, u"{printer-2}"), IDNO);
  EXPECT_EQ(box.Show(), IDYES);
  const auto boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_FALSE(boxes[2].check_box);
  EXPECT_EQ(boxes[2].text, u"Changes:\n");
}

TEST_F(CstMessages, ASuppressibleQuestionOnAPrinterWithoutIdentityIsThePlainBoxEveryTime) {
  // The facade answers no printer, so no identity names the choice.
  Qvpf::CCstMessage_08_WithCheck question(&data_, u"strings.dll", nullptr);
  // The first round ticks the box, so a stored choice would silence the second. Two logged boxes
  // without a check box show that nothing was stored.
  for (int round = 0; round < 2; ++round) {
    qvtest::ui::AnswerNextMessageBox(IDYES, true);
    EXPECT_TRUE(question.ShowWithValues("Duplex", "Long", {}, {}));
  }
  const auto boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_FALSE(box.check_box);
    EXPECT_EQ(box.text, u"2-Sided: Long Edge conflicts with:\nChanges:\n");
  }
}

}  // namespace
