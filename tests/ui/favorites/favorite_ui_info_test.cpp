// The name rules of the PostScript dialogs over the sample, whose
// "SettingName" gives no limits, and the Delete button's dimming.
#include "ui/favorites/favorite_ui_info.h"

#include <gtest/gtest.h>

#include "favorite_test_support.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/favorites/favorite_ps_controls.h"

namespace {

using Qvpf::CFavoriteUIInfo;

class FavoriteRules : public qvtest::FavoriteFixture {};

TEST_F(FavoriteRules, MissingLimitsFallBackAndTheCountIsTheOptionsLessOne) {
  const CFavoriteUIInfo rules(&data(), 5182);
  EXPECT_EQ(rules.GetComboId(), 5182);
  EXPECT_EQ(rules.GetMaxLength(), 63);
  EXPECT_EQ(rules.GetMinLength(), 1);
  // "SettingNameSelect" has four options, the first the new name's.
  EXPECT_EQ(rules.GetMaxCount(), 3);
  EXPECT_EQ(rules.GetMaxCountUnsigned(), 3u);
  EXPECT_TRUE(rules.IsListDirty());
}

TEST_F(FavoriteRules, DeleteIsDimmedUnlessTheNameIsSaved) {
  Qvpf::CUICmd_Favorite store(&data());
  SaveUserEntry(store, u"Office", u"");
  Qvpf::CDspFavoriteInfo favorites(&data(), 5182, machine_.printer());
  Qvpf::CCstHandler_DeleteSetting handler(data().GetCstHandler(), favorites.GetRegInfo(), &data());
  for (const auto& [name, dimmed] : {std::pair{u"Office", false}, {u"office", true}, {u"", true}}) {
    ASSERT_EQ(data().SetCurrentOptionW("SettingName", name), S_OK);
    EXPECT_EQ(handler.GetFeatureConstraintLevel("DeleteSetting") == Qvpf::kCstDimout, dimmed) << Qvpf::WideToUtf8(name);
  }
}

}  // namespace
