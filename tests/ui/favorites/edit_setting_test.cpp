// The edit dialog's rules over the sample printer's real store: which of
// its controls are dimmed, the export's proposed file name, and the commit
// of the working copy.
#include <gtest/gtest.h>
#include <win/wingdi.h>

#include <algorithm>

#include "favorite_test_support.h"
#include "framework/base/encodings.h"
#include "framework/base/text_cleanup.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/favorites/dlg_edit_setting.h"
#include "ui/favorites/edit_setting_controls.h"
#include "ui/favorites/favorite_data_cache.h"
#include "ui/favorites/favorite_file_buttons.h"
#include "ui/favorites/favorite_tree_view.h"

namespace {

using Qvpf::CFavoriteDataCache;
using Qvpf::CUICmd_Favorite;
using Qvpf::FavoriteCacheEntry;

class EditSetting : public qvtest::FavoriteFixture {
 protected:
  static std::unique_ptr<FavoriteCacheEntry> Imported(const std::u16string& name) {
    auto entry = std::make_unique<FavoriteCacheEntry>();
    entry->storedName = entry->name = name;
    entry->comment = u"from a file";
    entry->settings = {{"MediaType", u"Thick"}, {"Duplex", u"None"}};
    return entry;
  }
  std::u16string DisplayName(const char* keyword) {
    std::u16string label;
    EXPECT_TRUE(data().GetFeatureDisplayNameW(keyword, label)) << keyword;
    return label;
  }
  static bool Dimmed(Qvpf::CCstHandler_EditSetting& rules, const char* keyword) {
    return rules.GetFeatureConstraintLevel(keyword) == Qvpf::kCstDimout;
  }
};

TEST_F(EditSetting, ControlsAreDimmedByTheEntryShownAndItsPlace) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  SaveUserEntry(store, u"Home1", u"");
  CFavoriteDataCache cache(&data());
  cache.Load();
  Qvpf::CCstHandler_EditSetting rules(data().GetCstHandler(), &data(), cache);
  // A predefined entry, first: nothing of it may change, and it cannot go up.
  cache.SetCurrentIndex(0);
  for (const char* keyword :
       {"FavoriteNameEdit", "FavoriteCommentEdit", "FavoriteDelete", "OpenFavoriteFileSave", "FavoriteUp"})
    EXPECT_TRUE(Dimmed(rules, keyword)) << keyword;
  EXPECT_FALSE(Dimmed(rules, "FavoriteDown"));
  EXPECT_FALSE(Dimmed(rules, "OpenFavoriteFileRead"));
  // A user's entry, last.
  cache.SetCurrentIndex(3);
  for (const char* keyword :
       {"FavoriteNameEdit", "FavoriteCommentEdit", "FavoriteDelete", "OpenFavoriteFileSave", "FavoriteUp"})
    EXPECT_FALSE(Dimmed(rules, keyword)) << keyword;
  EXPECT_TRUE(Dimmed(rules, "FavoriteDown"));
  // "SelectFavoriteName" has three options: a third user entry stops imports.
  cache.AddEntry(Imported(u"Third"));
  EXPECT_TRUE(Dimmed(rules, "OpenFavoriteFileRead"));
}

// The tree's texts in the forms the property pages show.
TEST_F(EditSetting, TreeTextsShowTimesLengthsInTheUnitAndNoSecret) {
  CFavoriteDataCache cache(&data());
  cache.Load();
  Qvpf::CFavNodeCreator creator(data(), cache);
  ASSERT_EQ(data().SetCurrentOptionA("Units", "Inches"), S_OK);
  std::u16string label;
  ASSERT_TRUE(data().GetFeatureDisplayNameW("DelayedPrintTime", label));
  EXPECT_EQ(creator.SettingText("DelayedPrintTime", u"3590"), label + u" : 14:6");
  const std::u16string shift = creator.SettingText("TabMarginShiftValue", u"25");
  EXPECT_TRUE(shift.ends_with(u" : 2.5")) << Qvpf::WideToUtf8(shift);
  const std::u16string width = creator.SettingText("CenterMarginWidth", u"254");
  EXPECT_TRUE(width.ends_with(u" : 1.0")) << Qvpf::WideToUtf8(width);
  const std::u16string secret = creator.SettingText("SecurePrintPasscode", u"1234");
  EXPECT_TRUE(secret.ends_with(u" : ****")) << Qvpf::WideToUtf8(secret);
  // An option shows its display name.
  std::u16string landscape;
  ASSERT_TRUE(data().GetOptionDisplayNameW("Orientation", "Landscape", landscape));
  EXPECT_TRUE(creator.SettingText("Orientation", u"Landscape").ends_with(u" : " + Qvpf::StripAccessKeys(landscape)));
}

// A renamed entry keeps showing (and exporting) its values before OK.
// A colour's rows and a font's rows, marked where the entry's value differs
// from the default.
TEST_F(EditSetting, TreeShowsColourAndFontRows) {
  CFavoriteDataCache cache(&data());
  cache.Load();
  Qvpf::CFavNodeCreator creator(data(), cache);
  const auto texts = [](const Qvpf::FavoriteTreeNode& node) {
    std::vector<std::string> rows = {Qvpf::WideToUtf8(node.text)};
    for (const Qvpf::FavoriteTreeNode& child : node.children) rows.push_back(Qvpf::WideToUtf8(child.text));
    return rows;
  };
  const std::string colour = Qvpf::WideToUtf8(Qvpf::StripAccessKeys(DisplayName("wmColor")));
  // Red 255, green 0 as the default's, blue 51.
  EXPECT_EQ(texts(creator.SettingNode("wmColor", u"3342591", false)),
            (std::vector<std::string>{"*" + colour, "*R : 255", "G : 0", "*B : 51"}));
  EXPECT_EQ(texts(creator.SettingNode("wmColor", u"0", true)),
            (std::vector<std::string>{colour, "R : 0", "G : 0", "B : 0"}));

  // The default font, made bold and italic in another face; the size stays.
  const std::u16string fallback = cache.GetStore().GetDefaultValue("wmLogfont");
  LOGFONTW font{};
  DWORD size = sizeof font;
  ASSERT_EQ(Qvpf::HexDecodeBytes(Qvpf::WideToUtf8(fallback), reinterpret_cast<BYTE*>(&font), size), S_OK);
  const std::string height = std::to_string(font.lfHeight);
  const std::string name = Qvpf::WideToUtf8(Qvpf::StripAccessKeys(DisplayName("wmLogfont")));
  const std::vector<std::string> rows = texts(creator.SettingNode("wmLogfont", fallback, true));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], name);
  EXPECT_EQ(rows[2], "Style : Regular");
  EXPECT_EQ(rows[3], "Size : " + height);
  font.lfWeight = 700;
  font.lfItalic = 1;
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  std::copy_n(u"Serif", 5, font.lfFaceName);
  const std::string hex = Qvpf::HexEncodeBytes(reinterpret_cast<const BYTE*>(&font), sizeof font);
  EXPECT_EQ(texts(creator.SettingNode("wmLogfont", Qvpf::Utf8ToWide(hex), false)),
            (std::vector<std::string>{"*" + name, "*Font : Serif", "*Style : Bold Italic", "Size : " + height}));
  // A damaged font reads as an empty one, with no face, style or size.
  EXPECT_EQ(texts(creator.SettingNode("wmLogfont", u"zz", false)),
            (std::vector<std::string>{"*" + name, "*Font : ", "*Style : Regular", "*Size : 0"}));
}

TEST_F(EditSetting, ARenamedEntryKeepsItsValuesUntilTheCommit) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Alpha", u"");
  ASSERT_TRUE(store.SetFavoriteValue(u"Alpha", "MediaType", u"Thick"));
  CFavoriteDataCache cache(&data());
  cache.Load();
  cache.SetCurrentIndex(2);
  cache.GetEntry(2)->name = u"Renamed";
  std::map<std::string, std::u16string> settings;
  ASSERT_TRUE(cache.GetCurrentSettings(settings));
  EXPECT_EQ(settings["MediaType"], u"Thick");
  std::u16string value;
  bool isDefault = true;
  ASSERT_TRUE(cache.GetValue("MediaType", value, isDefault));
  EXPECT_EQ(value, u"Thick");
  EXPECT_FALSE(isDefault);
}

TEST(FavoriteFileName, OuterSpacesAndUnsafeCharactersGo) {
  const struct {
    std::u16string name;
    std::u16string expected;
  } cases[] = {{u"  A/B:C  ", u"ABC"},
               {u"Office", u"Office"},
               {u"a\\b,c;d*e?f\"g<h>i|j", u"abcdefghij"},
               {u" Büro 東京 ", u"Büro 東京"},
               {u"   ", u""}};
  for (const auto& c : cases) {
    std::u16string name = c.name;
    Qvpf::MakeFavoriteFileName(name, u"\\/:,;*?\"<>|");
    EXPECT_EQ(name, c.expected);
  }
}

// An imported entry becomes a stored one at the end of the list's order
// with its settings and comment; a rename onto a name another rename
// frees keeps both entries' values.
TEST_F(EditSetting, TheCommitWritesImportsRenamesAndTheListsOrder) {
  CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Alpha", u"first");
  SaveUserEntry(store, u"Bravo", u"second");
  ASSERT_TRUE(store.SetFavoriteValue(u"Bravo", "MediaType", u"Thick"));
  ASSERT_EQ(data().SetCurrentOptionW("FavoriteCurrentSelName", u"Bravo"), S_OK);
  CFavoriteDataCache cache(&data());
  cache.Load();
  cache.GetEntry(3)->name = u"Charlie";
  cache.GetEntry(2)->name = u"Bravo";
  cache.AddEntry(Imported(u"Delta"));
  cache.SwapEntries(2, 3);
  ASSERT_TRUE(Qvpf::CommitFavoriteCache(cache));

  Qvpf::FavoriteNames names;
  store.GetFavoriteNames(names);
  EXPECT_EQ(Names(names), u"Standard,Previous Settings,Charlie,Bravo,Delta");
  EXPECT_EQ(EntryValues(u"Charlie")[u"MediaType"], u"Thick");
  EXPECT_EQ(EntryValues(u"Charlie")[u"Comment"], u"second");
  EXPECT_EQ(EntryValues(u"Bravo").count(u"MediaType"), 0u);
  EXPECT_EQ(EntryValues(u"Bravo")[u"Comment"], u"first");
  EXPECT_EQ(EntryValues(u"Delta")[u"MediaType"], u"Thick");
  EXPECT_EQ(EntryValues(u"Delta")[u"Comment"], u"from a file");
  EXPECT_EQ(EntryKeys().size(), 5u);
  // The chosen entry is chosen by its new name.
  std::u16string chosen;
  ASSERT_EQ(data().GetCurrentOptionW("FavoriteCurrentSelName", chosen), S_OK);
  EXPECT_EQ(chosen, u"Charlie");
}

}  // namespace
