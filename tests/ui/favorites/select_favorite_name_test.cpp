// The saved-settings selector of the Paper/Output page over the sample's
// store: its entries in stored order, the chosen entry applied, and the
// changed mark that follows the compared settings.
#include <gtest/gtest.h>

#include <win/testing.h>

#include <memory>
#include <string>

#include "framework/constraints/cst_handler.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/controls/control_dialog.h"
#include "ui/favorites/select_favorite_name.h"
#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/page_predicates.h"

namespace {

// The sample's rules, but opening the sheet's settings also changes the
// duplex, as a rule of another model would.
class OpeningChangesDuplex : public Qvpf::ICstHandler {
 public:
  // Only a reference is kept, so the wrapped rules must outlive this object. The test passes the
  // handler it got from the data, and uses the wrapper only while that handler stays in place.
  explicit OpeningChangesDuplex(Qvpf::ICstHandler& rules) : rules_(rules) {}
  bool CollectConstrainedFeatures(DWORD_PTR a, DWORD_PTR b, Qvpf::CCstFeaturesInfo& features) override {
    return rules_.CollectConstrainedFeatures(a, b, features);
  }
  bool CollectConstrainedOptionsFor(DWORD_PTR a, DWORD_PTR b, const std::string& feature,
                                    Qvpf::CCstOptionsInfo& options) override {
    return rules_.CollectConstrainedOptionsFor(a, b, feature, options);
  }
  bool CheckChange(DWORD_PTR a, DWORD_PTR b, const std::string& feature, const std::string& value,
                   Qvpf::CWhyCstInfo& why, bool clear) override {
    return rules_.CheckChange(a, b, feature, value, why, clear);
  }
  bool CheckChangeWithSwitchMap(DWORD_PTR a, DWORD_PTR b, const std::string& feature, const std::string& value,
                                Qvpf::CWhyCstInfo& why) override {
    return rules_.CheckChangeWithSwitchMap(a, b, feature, value, why);
  }
  // Everything but "DocProp" goes to the wrapped rules unchanged. For "DocProp" they are not asked
  // at all: the answer is the requested value plus a second solution for a feature nobody asked
  // about, which is the side effect the selector has to report.
  bool ResolveChange(DWORD_PTR a, DWORD_PTR b, const std::string& feature, const std::string& value,
                     Qvpf::CFinalSolutionsInfo& solutions) override {
    if (feature != "DocProp") return rules_.ResolveChange(a, b, feature, value, solutions);
    solutions.SetSolution("DocProp", value);
    solutions.SetSolution("Duplex", "DuplexShortEdge");
    // True together with the two solutions stands for a change that could be resolved, so the
    // choice goes on instead of being refused.
    return true;
  }
  void RefreshConstrainedFeatures() override { rules_.RefreshConstrainedFeatures(); }
  DWORD GetFeatureConstraintLevel(const std::string& feature) override {
    return rules_.GetFeatureConstraintLevel(feature);
  }
  bool EvaluateMacro(const std::string& text, const std::string& feature, std::vector<std::string>& options) override {
    return rules_.EvaluateMacro(text, feature, options);
  }
  Qvpf::CCstDMM* GetEngineView() override { return rules_.GetEngineView(); }
  bool IsSelectableAction(DWORD level) override { return rules_.IsSelectableAction(level); }

 private:
  Qvpf::ICstHandler& rules_;
};

// Opens the Paper/Output page and fills the user's store with two entries before the selector
// exists. The tests address entries by list position: the two predefined ones take 0 and 1, so
// "Office" is 2 and "Home Work" is 3.
class Selector : public qvtest::ControlDialog {
 protected:
  Selector() : store_(&data()) {
    Open("TAB_T003_PaperOutput");
    for (const char16_t* name : {u"Office", u"Home Work"}) {
      EXPECT_TRUE(store_.AddFavorite(name));
      // A comment is what makes an entry the user's own; a predefined entry refuses one.
      EXPECT_TRUE(store_.SetFavoriteComment(name, std::u16string(u"about ") + name));
    }
    // Only "Office" gets values, and both differ from the defaults "None" and "Plain". "Home Work"
    // stays without any, so choosing it after "Office" shows the fall-back to the defaults.
    EXPECT_TRUE(store_.SetFavoriteValue(u"Office", "Duplex", u"DuplexLongEdge"));
    EXPECT_TRUE(store_.SetFavoriteValue(u"Office", "MediaType", u"Thick"));
  }
  // One test switches the ANSI code page to 932; putting 1252 back here keeps that from reaching
  // the tests that run after it.
  ~Selector() override { qvtest::SetAnsiCodePage(1252); }

  // The control is made on first use, after the constructor has filled the store, and then reused.
  // The cast is unchecked and relies on the factory making this class for this control name.
  Qvpf::CComboBox_SelectFavoriteName& Box() {
    if (!box_) box_ = Make("CMB_T003_SelectFavoriteName");
    return *static_cast<Qvpf::CComboBox_SelectFavoriteName*>(box_.get());
  }
  // Reads the texts from the window itself rather than from the control's data, joined by commas
  // in list order. CB_GETLBTEXT takes no buffer size, so an entry has to fit in 63 characters and
  // the closing zero.
  std::u16string Items() {
    HWND box = Box().GetHwnd();
    std::u16string items;
    const auto count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items += (items.empty() ? u"" : u",") + std::u16string(text);
    }
    return items;
  }
  // The user's choice of the list position.
  void Choose(int position) {
    // CB_SETCURSEL sends no selection notification to the parent, so the handler is called by
    // hand, followed by the refresh.
    SendMessageW(Box().GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    Box().OnSelChange(nullptr);
    Box().RefreshFromSetting(nullptr);
  }

  // Declared before the control, so the control is destroyed first and the store is still there
  // while that happens.
  Qvpf::CUICmd_Favorite store_;
  std::unique_ptr<Qvpf::CCtrlBase> box_;
};

TEST_F(Selector, TheEntriesShowInStoredOrderAndTheDefaultEntryIsChosenFirst) {
  EXPECT_EQ(Items(), u"Standard,Previous Settings,Office,Home Work");
  EXPECT_EQ(Current("FavoriteCurrentSelName"), "Standard");
  EXPECT_EQ(SendMessageW(Box().GetHwnd(), CB_GETCURSEL, 0, 0), 0);

  EXPECT_FALSE(Box().GetDspInfo()->ReadOptionStates()) << "an unchanged store keeps the list";
  // A rename leaves the number and the order of the entries as they were, so the refresh has to
  // notice a changed name, not just a changed count.
  ASSERT_TRUE(store_.RenameFavorite(u"Office", u"Office 2"));
  Box().RefreshFromSetting(nullptr);
  EXPECT_EQ(Items(), u"Standard,Previous Settings,Office 2,Home Work");
}

TEST_F(Selector, ChoosingAnEntryAppliesItsValuesAndMakesItTheCurrentOne) {
  Choose(2);
  EXPECT_EQ(Current("Duplex"), "DuplexLongEdge");
  EXPECT_EQ(Current("MediaType"), "Thick");
  EXPECT_EQ(Current("FavoriteCurrentSelName"), "Office");
  // The settings have just been taken from the entry, so nothing differs from it yet.
  EXPECT_EQ(Current("IsFavoriteChanged"), "False");
  // An entry without a value for a setting brings the setting's default.
  Choose(3);
  EXPECT_EQ(Current("Duplex"), "None");
  EXPECT_EQ(Current("MediaType"), "Plain");
}

// Settings the job alone decides or the driver derives never mark the
// entry changed; any other difference does.
TEST_F(Selector, OnlyACompareSettingMarksTheEntryChanged) {
  const struct {
    const char* feature;
    const char* option;
    const char* changed;
  } cases[] = {
      {"PrinterPreference", "True", "False"},
      {"DocPropFileName", "C:\\Temp\\job.tmp", "False"},
      {"FavoriteCurrentSelName", "Office", "False"},
      {"Duplex", "DuplexShortEdge", "True"},
      {"MediaType", "Plain", "True"},
  };
  // Each round chooses "Office" again, which undoes the difference the round before left behind.
  // Without that, the "Duplex" round would already mark the entry when "MediaType" is tried.
  for (const auto& c : cases) {
    Choose(2);
    Set(c.feature, c.option);
    Box().CheckFavoriteChanged();
    EXPECT_EQ(Current("IsFavoriteChanged"), c.changed) << c.feature;
  }
}

// The marker counts towards the limit: "* " takes 2 bytes, "Accounting " 11 and "Departm" 7, which
// makes 20.
TEST_F(Selector, TheChangedFieldShowsTheMarkerCutToTheNamesLength) {
  Choose(2);
  EXPECT_EQ(Box().BuildEditText(u"Office"), u"Office");
  Set("Duplex", "None");
  Box().CheckFavoriteChanged();
  EXPECT_EQ(Box().BuildEditText(u"Office"), u"* Office");
  // "*MaxLength:" 20 bytes of the ANSI code page.
  EXPECT_EQ(Box().BuildEditText(u"Accounting Department"), u"* Accounting Departm");
  // The marker takes 2 bytes and three characters take 6, together 8; a fourth would need 10 where
  // 9 are allowed, so the result is one byte short of the limit.
  qvtest::SetAnsiCodePage(932);
  // Two bytes each: the cut leaves no half character.
  EXPECT_EQ(Qvpf::CutToAnsiLength(u"* \u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e", 9),
            u"* \u65e5\u672c\u8a9e");
  EXPECT_EQ(Qvpf::CutToAnsiLength(u"short", 9), u"short");
}

// What the opening rules change is told: a user's entry takes the change
// when the user agrees, a predefined one only tells.
TEST_F(Selector, WhatTheRulesChangeIsToldAndAUsersEntryTakesItWhenAgreed) {
  Qvpf::ICstHandler* rules = data().GetCstHandler();
  ASSERT_NE(rules, nullptr);
  OpeningChangesDuplex opening(*rules);
  data().SetCstHandler(&opening);
  const auto stored = [&](const char16_t* name) {
    std::u16string value;
    bool isDefault = true;
    store_.GetFavoriteValue(name, "Duplex", value, isDefault);
    return value;
  };
  // Cancel has to come first: once OK has stored "DuplexShortEdge" in "Office", the rule no longer
  // changes anything against the entry.
  const struct {
    int answer;
    const char16_t* kept;
  } cases[] = {{IDCANCEL, u"DuplexLongEdge"}, {IDOK, u"DuplexShortEdge"}};
  const auto lastBox = [] {
    const auto log = qvtest::ui::MessageBoxLog();
    return log.empty() ? qvtest::ui::MessageBoxRecord{} : log.back();
  };
  // Counting starts from what the log already holds, and each choice must add exactly one box.
  size_t shown = qvtest::ui::MessageBoxLog().size();
  for (const auto& c : cases) {
    // The box comes up inside Choose, so its answer has to be waiting beforehand.
    qvtest::ui::AnswerNextMessageBox(c.answer);
    Choose(2);
    ASSERT_EQ(qvtest::ui::MessageBoxLog().size(), ++shown);
    // The low four bits of the type hold the button set; the icon and other flags are masked off.
    EXPECT_EQ(lastBox().type & 0xF, static_cast<UINT>(MB_OKCANCEL));
    EXPECT_NE(lastBox().text.find(u"Office"), std::u16string::npos);
    // The sheet takes the rule's value with either answer; the answer decides only what the store
    // keeps.
    EXPECT_EQ(Current("Duplex"), "DuplexShortEdge");
    EXPECT_EQ(stored(u"Office"), c.kept);
  }
  // The Standard entry only tells (OK alone).
  Choose(0);
  ASSERT_EQ(qvtest::ui::MessageBoxLog().size(), ++shown);
  EXPECT_EQ(lastBox().type & 0xF, static_cast<UINT>(MB_OK));
  EXPECT_EQ(Current("Duplex"), "DuplexShortEdge");
  // The wrapper is a local object, so the data gets its own handler back before the wrapper goes
  // out of scope.
  data().SetCstHandler(rules);
}

TEST(FavoriteFeatures, AFewSettingsAreNeverReportedAsChangedByTheConstraints) {
  for (const char* never :
       {"DocProp", "PrintPositionBitmap", "PJLOutputBin", "OpenAdvancedPaperSelection", "PageLayout_Poster"})
    EXPECT_FALSE(Qvpf::IsFavoriteFeature(never)) << never;
  // The names are compared whole and by case: "docprop" is not "DocProp", and "OutputBin" does not
  // match as a part of "PJLOutputBin". An empty name counts as reported.
  for (const char* reported : {"Duplex", "docprop", "OutputBin", ""}) EXPECT_TRUE(Qvpf::IsFavoriteFeature(reported));
}

}  // namespace
