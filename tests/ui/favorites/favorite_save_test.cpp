// What the save dialog's OK writes: the entry of the typed name with its
// comment and the settings away from their default, or nothing at all.
#include "ui/favorites/dlg_favorite_save_setting.h"

#include <gtest/gtest.h>

#include "favorite_test_support.h"

namespace {

using Qvpf::CDlgFavoriteSaveSetting;
using Qvpf::CUICmd_Favorite;

class FavoriteSave : public qvtest::FavoriteFixture {};

TEST_F(FavoriteSave, SavingWritesTheChangedSettingsAndSelectsTheEntry) {
  Set("FavoriteNameSelect", "Office");
  ASSERT_EQ(data().SetCurrentOptionW("FavoriteCommentSave", u"A4 two-sided"), S_OK);
  Set("Orientation", "Landscape");
  Set("Duplex", "DuplexShortEdge");
  ASSERT_TRUE(CDlgFavoriteSaveSetting::SaveCurrentSettings(data()));
  const auto values = EntryValues(u"Office");
  EXPECT_EQ(values.at(u"Comment"), u"A4 two-sided");
  EXPECT_EQ(values.at(u"Orientation"), u"Landscape");
  EXPECT_EQ(values.at(u"Duplex"), u"DuplexShortEdge");
  EXPECT_EQ(values.count(u"ColorGamma"), 0u);
  EXPECT_EQ(values.count(u"MediaType"), 0u);
  EXPECT_EQ(Current("FavoriteCurrentSelName"), "Office");

  // Saving again under the name replaces what the entry held.
  Set("Orientation", "Portrait");
  ASSERT_EQ(data().SetCurrentOptionW("FavoriteCommentSave", u"upright"), S_OK);
  ASSERT_TRUE(CDlgFavoriteSaveSetting::SaveCurrentSettings(data()));
  EXPECT_EQ(EntryValues(u"Office").count(u"Orientation"), 0u);
  EXPECT_EQ(EntryValues(u"Office").at(u"Comment"), u"upright");
  EXPECT_EQ(EntryValues(u"Office").at(u"Order"), u"2");
}

// A save the registry refuses reports it and leaves the selection alone.
TEST_F(FavoriteSave, AFailedSaveIsReportedAndSelectsNothing) {
  Set("FavoriteCurrentSelName", "Standard");
  Set("FavoriteNameSelect", "Office");
  // Without a printer there is no store to write to.
  data().SetPrinterHandle(nullptr);
  EXPECT_FALSE(CDlgFavoriteSaveSetting::SaveCurrentSettings(data()));
  EXPECT_EQ(Current("FavoriteCurrentSelName"), "Standard");
  data().SetPrinterHandle(machine_.printer());
  EXPECT_FALSE(CUICmd_Favorite(&data()).FavoriteExists(u"Office"));
}

}  // namespace
