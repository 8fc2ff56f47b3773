// The saved-settings store in the user's registry: its layout (which other
// versions of the driver read), the predefined entries of the description,
// the values an entry keeps, and the repairs of an old or damaged store.
#include "ui/favorites/ui_cmd_favorite.h"

#include <gtest/gtest.h>

#include "favorite_test_support.h"
#include "framework/base/current_user_reg_access.h"
#include "framework/base/encodings.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/final_solutions_info.h"

namespace {

using Qvpf::CCurrentUserRegAccess;
using Qvpf::CUICmd_Favorite;
using Qvpf::FavoriteNames;

using Values = std::map<std::u16string, std::u16string>;

class FavoriteStore : public qvtest::FavoriteFixture {};

TEST_F(FavoriteStore, FirstUseMakesTheStoreWithThePredefinedEntriesInOrder) {
  CUICmd_Favorite store(&data());
  EXPECT_NE(store.GetKeyPath().find(u"Software\\QV\\Print Driver Data\\"), std::u16string::npos);
  EXPECT_TRUE(store.GetKeyPath().ends_with(u"\\Favorite"));
  EXPECT_EQ(Version(), u"6.4.1.1");
  EXPECT_EQ(EntryValues(u"Standard"), (Values{{u"Order", u"0"}}));
  EXPECT_EQ(EntryValues(u"Previous Settings"), (Values{{u"Order", u"1"}}));
  std::vector<std::u16string> keys = EntryKeys();
  EXPECT_NE(std::find(keys.begin(), keys.end(), u"005300740061006e0064006100720064"), keys.end());
  FavoriteNames names;
  store.GetFavoriteNames(names);
  EXPECT_EQ(Names(names), u"Standard,Previous Settings");
  store.GetUserFavoriteNames(names);
  EXPECT_TRUE(names.empty());
}

// Names are kept as four hexadecimal digits a UTF-16 unit, whatever they
// hold; look-ups compare exactly.
TEST_F(FavoriteStore, EntryKeysAreNamedByTheHexOfTheirName) {
  CUICmd_Favorite store(&data());
  const struct {
    std::u16string name;
    std::u16string key;
  } cases[] = {{u"Ab", u"00410062"}, {u"abc", u"006100620063"}, {u"a\\b", u"0061005c0062"}, {u"\u65e5", u"65e5"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(store.AddFavorite(c.name));
    std::vector<std::u16string> keys = EntryKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), c.key), keys.end()) << Qvpf::HexEncodeWide(c.name).size();
    EXPECT_TRUE(store.FavoriteExists(c.name));
  }
  EXPECT_FALSE(store.FavoriteExists(u"AB"));
  EXPECT_FALSE(store.AddFavorite(u"Ab"));
  EXPECT_EQ(EntryValues(u"abc")[u"Order"], u"3");
}

// Only settings away from their default are kept, "Duplex" always; a
// reading falls back to the default and says so.
TEST_F(FavoriteStore, AnEntryKeepsOnlyWhatDiffersFromTheDefaultAndAlwaysDuplex) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"A4 two-sided");
  const std::u16string paperDefault = store.GetDefaultValue("PaperSize");
  ASSERT_FALSE(paperDefault.empty());
  EXPECT_TRUE(store.SetFavoriteValue(u"Office", "PaperSize", u"A3"));
  EXPECT_TRUE(store.SetFavoriteValue(u"Office", "Orientation", store.GetDefaultValue("Orientation")));
  // A real number as the settings give it equals its default.
  EXPECT_TRUE(store.SetFavoriteValue(u"Office", "ColorGamma", u"2.200000"));
  EXPECT_EQ(EntryValues(u"Office"),
            (Values{{u"Order", u"2"}, {u"Comment", u"A4 two-sided"}, {u"Duplex", u"None"}, {u"PaperSize", u"A3"}}));
  // Setting a kept value back to its default removes it.
  EXPECT_TRUE(store.SetFavoriteValue(u"Office", "PaperSize", paperDefault));
  EXPECT_EQ(EntryValues(u"Office").count(u"PaperSize"), 0u);

  std::u16string value;
  bool isDefault = false;
  EXPECT_FALSE(store.GetFavoriteValue(u"Office", "Orientation", value, isDefault));
  EXPECT_EQ(value, store.GetDefaultValue("Orientation"));
  EXPECT_TRUE(isDefault);
  ASSERT_TRUE(store.AddFavorite(u"Empty"));
  ASSERT_TRUE(store.SetFavoriteComment(u"Empty", u""));
  EXPECT_TRUE(store.GetFavoriteValue(u"Empty", "Duplex", value, isDefault));
  EXPECT_EQ(value, u"None");
  EXPECT_EQ(isDefault, store.GetDefaultValue("Duplex") == u"None");
  // An empty comment still makes a user entry.
  EXPECT_TRUE(store.HasComment(u"Empty"));
}

// A paper size goes with the form it names and the form's kind.
TEST_F(FavoriteStore, APaperSizeIsKeptWithItsForm) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  Set("SelectedFormType", "Local");
  ASSERT_TRUE(store.SetFavoritePaperSize(u"Office", "PaperSize", u"A3"));
  const Values values = EntryValues(u"Office");
  EXPECT_EQ(values.at(u"PaperSize"), u"A3");
  EXPECT_EQ(values.at(u"SelectedFormName"), u"A3");
  EXPECT_EQ(values.at(u"SelectedFormType"), u"Local");
  EXPECT_FALSE(store.SetFavoritePaperSize(u"Standard", "PaperSize", u"A3"));
}

// Passcodes and passwords would lie in the registry in the clear.
TEST_F(FavoriteStore, PasscodesAndPasswordsAreNeverWritten) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  for (const char* secret : {"SecurePrintPasscode", "JobOwnerNamePassword_Admin"}) {
    EXPECT_TRUE(store.SetFavoriteValue(u"Office", secret, u"1234")) << secret;
    EXPECT_EQ(EntryValues(u"Office").count(Qvpf::Utf8ToWide(secret)), 0u) << secret;
  }
}

TEST_F(FavoriteStore, PredefinedEntriesAreRefusedChangesExceptPreviousSettings) {
  CUICmd_Favorite store(&data());
  EXPECT_FALSE(store.SetFavoriteValue(u"Standard", "Duplex", u"DuplexShortEdge"));
  EXPECT_FALSE(store.ClearFavoriteValues(u"Standard"));
  EXPECT_FALSE(store.SetFavoriteComment(u"Standard", u"mine"));
  EXPECT_FALSE(store.SetFavoriteComment(u"Previous Settings", u"mine"));
  EXPECT_FALSE(store.RemoveFavorite(u"Standard"));
  EXPECT_FALSE(store.RenameFavorite(u"Standard", u"Mine"));
  EXPECT_TRUE(store.SetFavoriteValue(u"Previous Settings", "Duplex", u"DuplexShortEdge"));
  EXPECT_EQ(EntryValues(u"Previous Settings")[u"Duplex"], u"DuplexShortEdge");
  EXPECT_FALSE(store.HasComment(u"Previous Settings"));
  EXPECT_EQ(EntryValues(u"Standard"), (Values{{u"Order", u"0"}}));
}

// A predefined entry's settings and comment are its option's attributes.
TEST_F(FavoriteStore, APredefinedEntryReadsItsSettingsAndCommentFromTheDescription) {
  CUICmd_Favorite store(&data());
  std::u16string value;
  bool isDefault = true;
  EXPECT_TRUE(store.GetFavoriteValue(u"Standard", "Duplex", value, isDefault));
  EXPECT_EQ(value, u"None");
  std::u16string comment;
  EXPECT_TRUE(store.GetFavoriteComment(u"Standard", comment));
  EXPECT_EQ(comment, u"One-sided, as the printer starts.");
  Qvpf::FeatureList features;
  EXPECT_TRUE(store.GetFavoriteFeatures(u"Standard", features));
  EXPECT_EQ(features, (Qvpf::FeatureList{"Duplex"}));
  EXPECT_FALSE(store.GetFavoriteValue(u"Standard", "Orientation", value, isDefault));
  EXPECT_TRUE(isDefault);
  // Previous Settings keeps its settings in its key; an unsaved "Duplex"
  // reads the default.
  EXPECT_TRUE(store.GetFavoriteValue(u"Previous Settings", "Duplex", value, isDefault));
  EXPECT_EQ(value, store.GetDefaultValue("Duplex"));
  EXPECT_TRUE(store.IsDefaultFavorite(u"Previous Settings"));
  EXPECT_FALSE(store.IsDefaultFavorite(u"standard"));
}

TEST_F(FavoriteStore, RemovingAnEntryClosesTheGapInTheOrder) {
  CUICmd_Favorite store(&data());
  for (const char16_t* name : {u"One", u"Two", u"Three"}) SaveUserEntry(store, name, u"");
  ASSERT_TRUE(store.RemoveFavorite(u"Two"));
  EXPECT_FALSE(store.RemoveFavorite(u"Two"));
  FavoriteNames names;
  store.GetFavoriteNames(names);
  EXPECT_EQ(Names(names), u"Standard,Previous Settings,One,Three");
  EXPECT_EQ(EntryValues(u"Three")[u"Order"], u"3");
  ASSERT_TRUE(store.ReorderFavorites({u"Three", u"Standard", u"Previous Settings", u"One"}));
  EXPECT_FALSE(store.ReorderFavorites({u"Three", u"Standard"}));
  store.GetUserFavoriteNames(names);
  EXPECT_EQ(Names(names), u"Three,One");
}

// A rename copies every value; when one cannot be copied the new key goes
// again and the old entry stays whole.
TEST_F(FavoriteStore, ARenameMovesTheEntryOrLeavesItWhole) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"mine");
  ASSERT_TRUE(store.RenameFavorite(u"Office", u"Home"));
  EXPECT_FALSE(store.FavoriteExists(u"Office"));
  EXPECT_EQ(EntryValues(u"Home"), (Values{{u"Order", u"2"}, {u"Comment", u"mine"}, {u"Duplex", u"None"}}));

  ASSERT_TRUE(CCurrentUserRegAccess(store.EntryKeyPath(u"Home")).SetDword(u"Binary", 7));
  const Values before = EntryValues(u"Home");
  EXPECT_FALSE(store.RenameFavorite(u"Home", u"Work"));
  EXPECT_FALSE(store.FavoriteExists(u"Work"));
  EXPECT_EQ(EntryValues(u"Home"), before);
  FavoriteNames names;
  store.GetFavoriteNames(names);
  EXPECT_EQ(Names(names), u"Standard,Previous Settings,Home");
}

// A store of another version keeps its user entries and their settings,
// loses keys that are neither user nor predefined entries, and gets the
// predefined entries it lacks after them.
TEST_F(FavoriteStore, AnOlderStoreIsBroughtUpToDate) {
  const std::u16string path = StorePath();
  CCurrentUserRegAccess root(path);
  ASSERT_TRUE(root.DeleteKey(Qvpf::HexEncodeWide(u"Standard")));
  ASSERT_TRUE(root.DeleteKey(Qvpf::HexEncodeWide(u"Previous Settings")));
  ASSERT_TRUE(root.SetString(u"DriverVersion", u"6.2.0.0"));
  CCurrentUserRegAccess office(path + u"\\" + Qvpf::HexEncodeWide(u"Office"));
  ASSERT_TRUE(office.SetString(u"Order", u"1"));
  ASSERT_TRUE(office.SetString(u"Comment", u"old"));
  ASSERT_TRUE(office.SetString(u"Duplex", u"DuplexShortEdge"));
  ASSERT_TRUE(CCurrentUserRegAccess(path + u"\\" + Qvpf::HexEncodeWide(u"Stray")).SetString(u"Order", u"0"));

  CUICmd_Favorite store(&data());
  EXPECT_EQ(Version(), u"6.4.1.1");
  FavoriteNames names;
  store.GetFavoriteNames(names);
  EXPECT_EQ(Names(names), u"Office,Standard,Previous Settings");
  EXPECT_EQ(EntryValues(u"Office"), (Values{{u"Order", u"0"}, {u"Comment", u"old"}, {u"Duplex", u"DuplexShortEdge"}}));
  EXPECT_FALSE(store.FavoriteExists(u"Stray"));
}

// An "Order" past the end or shared loses no entry: each goes
// after the entries before it and the store is numbered again.
TEST_F(FavoriteStore, AnOrderPastTheEndOrSharedKeepsEveryEntryRenumbered) {
  CUICmd_Favorite store(&data());
  for (const char16_t* name : {u"Office", u"Home"}) SaveUserEntry(store, name, u"");
  const struct {
    const char16_t* office;
    const char16_t* home;
    const char16_t* names;
  } cases[] = {{u"7", u"3", u"Standard,Previous Settings,Home,Office"},
               // Twins keep the store's order of their keys.
               {u"1", u"1", u"Standard,Home,Office,Previous Settings"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(CCurrentUserRegAccess(store.EntryKeyPath(u"Office")).SetString(u"Order", c.office));
    ASSERT_TRUE(CCurrentUserRegAccess(store.EntryKeyPath(u"Home")).SetString(u"Order", c.home));
    FavoriteNames names;
    store.GetFavoriteNames(names);
    EXPECT_EQ(Names(names), c.names);
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(EntryValues(names[i])[u"Order"], Qvpf::Utf8ToWide(std::to_string(i))) << i;
  }
  EXPECT_EQ(store.GetFavoriteCount(), 4u);
}

TEST_F(FavoriteStore, TheSavedFeaturesLeaveOutWhatNoEntryMayHold) {
  CUICmd_Favorite store(&data());
  const Qvpf::FeatureList& features = store.GetFeatureList();
  const auto holds = [&](const char* keyword) {
    return std::find(features.begin(), features.end(), keyword) != features.end();
  };
  EXPECT_TRUE(holds("PaperSize"));
  EXPECT_TRUE(holds("Duplex"));
  // Kept for the session, no data, or a button.
  for (const char* left : {"FavoriteNameSelect", "SettingName", "PDLKind", "SaveSetting", "Sealwise"})
    EXPECT_FALSE(holds(left)) << left;
}

// While the header and footer are kept, the saved ones give way to the
// current ones: each saved value that differs puts the current one into the
// solutions, and no empty option goes in.
TEST_F(FavoriteStore, KeptHeaderAndFooterGiveWayToTheCurrentOnes) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  CCurrentUserRegAccess entry(store.EntryKeyPath(u"Office"));
  ASSERT_TRUE(entry.SetString(u"HFFontSize", u"12"));
  ASSERT_TRUE(entry.SetString(u"HFDateToPrint", u"On"));
  Qvpf::CFavoriteFromReg saved(store, u"Office");
  const struct {
    const char* keep;
    bool changed;
  } cases[] = {{"False", false}, {"True", true}};
  for (const auto& c : cases) {
    Set("IsEnableChangeHF", c.keep);
    Qvpf::CFinalSolutionsInfo solutions;
    std::vector<std::string> changed;
    bool changedFlag = false;
    store.ReconcileHeaderFooter(saved, solutions, changed, changedFlag);
    EXPECT_EQ(changedFlag, c.changed) << c.keep;
    if (!c.changed) {
      EXPECT_TRUE(solutions.GetSolutions().empty());
      continue;
    }
    // The date prints where it prints now (the sample's right top).
    EXPECT_EQ(changed, (std::vector<std::string>{"HFDateToPrint", "HFFontSize"}));
    ASSERT_EQ(solutions.GetSolutions().size(), 2u);
    EXPECT_EQ(solutions.GetSolutions()[0].feature, "HFDatePosition");
    EXPECT_EQ(solutions.GetSolutions()[0].option, "RightTop");
    EXPECT_EQ(solutions.GetSolutions()[1].feature, "HFFontSize");
    EXPECT_EQ(solutions.GetSolutions()[1].option, "10");
  }
}

}  // namespace
