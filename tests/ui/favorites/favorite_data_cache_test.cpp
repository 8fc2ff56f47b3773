// The edit dialog's working copy of the saved entries and the name list of
// the PostScript dialogs, both over the sample printer's real store.
#include "ui/favorites/favorite_data_cache.h"

#include <gtest/gtest.h>

#include "favorite_test_support.h"
#include "ui/favorites/favorite_reg_info.h"

namespace {

using Qvpf::CFavoriteDataCache;
using Qvpf::CFavoriteRegInfo;
using Qvpf::CUICmd_Favorite;
using Qvpf::FavoriteCacheEntry;

class FavoriteCache : public qvtest::FavoriteFixture {
 protected:
  // Gives an entry that exists only in memory, as nothing here writes it to the store. A test can
  // therefore tell values the cache holds from values it reads out of the registry.
  static std::unique_ptr<FavoriteCacheEntry> Imported(const std::u16string& name,
                                                      std::map<std::string, std::u16string> settings) {
    auto entry = std::make_unique<FavoriteCacheEntry>();
    // Equal names mark an entry that has not been renamed.
    entry->storedName = entry->name = name;
    entry->settings = std::move(settings);
    return entry;
  }
  static std::u16string Names(const CFavoriteDataCache& cache) {
    std::vector<std::u16string> names;
    cache.GetEntryNames(names);
    // This class's own overload hides the fixture's, so the call has to be qualified to reach the
    // one that joins a list.
    return FavoriteFixture::Names(names);
  }
};

TEST_F(FavoriteCache, LoadsTheStoreInOrderWithTheComments) {
  CUICmd_Favorite store(&data());
  // The entry must be in the store before Load, which takes the list from there.
  SaveUserEntry(store, u"Office", u"A4 two-sided");
  CFavoriteDataCache cache(&data());
  cache.Load();
  EXPECT_EQ(Names(cache), u"Standard,Previous Settings,Office");
  EXPECT_EQ(cache.GetEntry(0)->comment, u"One-sided, as the printer starts.");
  EXPECT_EQ(cache.GetEntry(2)->comment, u"A4 two-sided");
  // SaveUserEntry stored a "Duplex" value, yet the loaded entry carries no settings: Load brings
  // names and comments, and a stored entry's values are read when asked for.
  EXPECT_TRUE(cache.GetEntry(2)->settings.empty());
}

// An import of a listed name is appended and becomes current; look-ups by
// name still find the first.
TEST_F(FavoriteCache, AnImportedEntryOfAListedNameBecomesCurrent) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  CFavoriteDataCache cache(&data());
  cache.Load();
  // "Home" is a new name, so it goes to index 3 and the selection stays at 0.
  cache.AddEntry(Imported(u"Home", {}));
  EXPECT_EQ(cache.GetCurrentIndex(), 0);
  // "Office" is already at index 2; the second one lands at index 4 and is selected.
  cache.AddEntry(Imported(u"Office", {{"Orientation", u"Landscape"}}));
  EXPECT_EQ(cache.GetCurrentIndex(), 4);
  EXPECT_EQ(cache.IndexOfEntry(u"Office"), 2);
  // An unknown name also gives 0, so this result alone does not tell a missing entry from the
  // first one.
  EXPECT_EQ(cache.IndexOfEntry(u"None"), 0);
}

// Values of an entry only the cache holds: the file's, else the default;
// a feature kept outside the entries reads the current setting.
TEST_F(FavoriteCache, AnImportedEntryReadsItsOwnValuesElseTheDefault) {
  CFavoriteDataCache cache(&data());
  // Without a Load the import is the sole entry, at index 0.
  cache.AddEntry(Imported(
      u"File", {{"Orientation", u"Landscape"}, {"SeparatorLocation02", u"7"}, {"SeparatorLocation04", u"15"}}));
  cache.SetCurrentIndex(0);
  std::u16string value;
  bool isDefault = true;
  ASSERT_TRUE(cache.GetValue("Orientation", value, isDefault));
  EXPECT_EQ(value, u"Landscape");
  EXPECT_FALSE(isDefault);
  ASSERT_TRUE(cache.GetValue("PaperSize", value, isDefault));
  EXPECT_EQ(value, cache.GetStore().GetDefaultValue("PaperSize"));
  EXPECT_TRUE(isDefault);
  std::u16string joined;
  Qvpf::JoinFavoriteNumbers(
      joined, {"SeparatorLocation01", "SeparatorLocation02", "SeparatorLocation03", "SeparatorLocation04"}, cache);
  // Locations 01 and 03 are not in the entry and add neither a number nor a comma.
  EXPECT_EQ(joined, u"7,15");
  std::map<std::string, std::u16string> settings;
  EXPECT_TRUE(cache.GetCurrentSettings(settings));
  // Reading the default of "PaperSize" above did not add it to the entry's settings.
  EXPECT_EQ(settings.size(), 3u);
  // Index 1 is past the single entry, so there is nothing to read a value from.
  cache.SetCurrentIndex(1);
  EXPECT_FALSE(cache.GetValue("PaperSize", value, isDefault));
}

TEST_F(FavoriteCache, DeletingKeepsPredefinedEntriesAndGivesTheSelectionBack) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  Set("FavoriteCurrentSelName", "Office");
  CFavoriteDataCache cache(&data());
  cache.Load();
  cache.SetCurrentIndex(0);
  // True does not mean that something was removed: a predefined entry stays and the call still
  // succeeds.
  EXPECT_TRUE(cache.DeleteCurrentEntry());
  EXPECT_EQ(Names(cache), u"Standard,Previous Settings,Office");
  cache.SetCurrentIndex(2);
  EXPECT_TRUE(cache.DeleteCurrentEntry());
  EXPECT_EQ(Names(cache), u"Standard,Previous Settings");
  // The deletion reaches the store at once, without a commit.
  EXPECT_FALSE(store.FavoriteExists(u"Office"));
  // The deleted entry was the chosen one, so the choice falls back to the first entry, in the
  // feature as in the cache.
  EXPECT_EQ(Current("FavoriteCurrentSelName"), "Standard");
  EXPECT_EQ(cache.GetCurrentIndex(), 0);
}

// A stored entry's settings are what its key holds, a predefined one's
// what its option gives; an entry that lost a value answers nothing.
TEST_F(FavoriteCache, TheCurrentSettingsComeFromTheStore) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  ASSERT_TRUE(store.SetFavoriteValue(u"Office", "PaperSize", u"A3"));
  CFavoriteDataCache cache(&data());
  cache.Load();
  std::map<std::string, std::u16string> settings;
  // Load leaves index 0 current, the predefined "Standard".
  ASSERT_TRUE(cache.GetCurrentSettings(settings));
  EXPECT_EQ(settings, (std::map<std::string, std::u16string>{{"Duplex", u"None"}}));
  cache.SetCurrentIndex(2);
  ASSERT_TRUE(cache.GetCurrentSettings(settings));
  // The comment SaveUserEntry wrote to the same key is not among the settings.
  EXPECT_EQ(settings, (std::map<std::string, std::u16string>{{"Duplex", u"None"}, {"PaperSize", u"A3"}}));
}

TEST_F(FavoriteCache, TheNameListFindsExactlyAndDeletesTwice) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"abc", u"");
  CFavoriteRegInfo names(machine_.printer());
  EXPECT_EQ(names.GetCount(), 3u);
  // A start value outside the list shows that Find really sets the index.
  DWORD index = 99;
  ASSERT_TRUE(names.Find(u"abc", index));
  EXPECT_EQ(names.GetName(index), u"abc");
  // The match is case-sensitive.
  EXPECT_FALSE(names.Find(u"ABC", index));
  // An index past the end gives an empty name.
  EXPECT_EQ(names.GetName(40), u"");
  EXPECT_TRUE(names.Delete(u"abc"));
  // Deleting a name that is already gone counts as success.
  EXPECT_TRUE(names.Delete(u"abc"));
  EXPECT_EQ(names.GetCount(), 2u);
  EXPECT_FALSE(store.FavoriteExists(u"abc"));
}

}  // namespace
