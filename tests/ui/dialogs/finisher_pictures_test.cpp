// The pictures beside the finishing summary, chosen from the finishing
// settings of a small description that has every setting they read: fold,
// Z-fold, booklet, staples and collation in the first picture, the holes in
// the second, and the binding side of a Z-fold.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialogs/finisher_summary_bitmap.h"
#include "ui/host/described_data_mgr.h"

namespace {

// Writes one feature block of the description, with each option's keyword doubling as its display
// name. The first option becomes the default, so the list must not be empty: {"False", "True"}
// gives "*DefaultOption: False" followed by two option blocks.
std::string Feature(const char* name, std::initializer_list<const char*> options) {
  std::string text = std::string("*Feature: ") + name + "\n{\n    *DefaultOption: " + *options.begin() + "\n";
  for (const char* option : options)
    text += std::string("    *Option: ") + option + "\n    {\n        *Name: \"" + option + "\"\n    }\n";
  return text + "}\n";
}

// The order of the options matters: the first of each list is the neutral state the fixture starts
// from, such as "Off", "None" or collation "On". Without folding, the FoldingType feature is
// absent altogether, which is not the same as being set to "Off".
std::string FinishingDescription(bool withFolding) {
  std::string text =
      Feature("ZFoldHalfSheet", {"Off", "On"}) + Feature("ZFoldHalfSheetOrientation", {"LeftBind", "RightBind"}) +
      Feature("BookletFinishing", {"Off", "Fold", "FoldAndStaple"}) +
      Feature("StapleInMenu", {"Off", "Staple1", "Staple2", "Staple4"}) +
      Feature("PunchHoleInMenu", {"None", "Punch", "CoilPunch"}) + Feature("Collate", {"On", "Off"}) +
      Feature("1Staple", {"P_TL_L_TL", "P_TL_L_TR", "P_BL_L_TL", "P_TR_L_BR", "P_BR_L_BL"}) +
      Feature("2Staple", {"P_L_L_T", "P_T_L_R", "P_B_L_L", "P_R_L_B"}) +
      Feature("HolePunchingSettings", {"None", "2_Holes", "3_Holes", "2_3_Holes", "2_4_Holes"}) +
      Feature("pfsst_FeatureSet", {"Standard", "QV"}) + Feature("CoilPunch", {"False", "True"}) +
      Feature("EnableMixSizePrint", {"False", "True"}) + Feature("pfsst_MixSizeSettingPattern", {"First", "Second"}) +
      Feature("FitToOrientation", {"Off", "On"});
  if (withFolding) text += Feature("FoldingType", {"Off", "BiFoldSingleInside", "ZTriFoldSingleOutside"});
  return text;
}

using Settings = std::initializer_list<std::pair<const char*, const char*>>;

// Loads the description into dataMgr_, puts every feature on its first option, and asks both
// selection functions for their picture numbers. Settings stay in force from one Pictures() call
// to the next, so a test either resets them after each case or builds on them on purpose.
class FinisherPictures : public DescribedDataMgrTest {
 protected:
  // The default argument lets the test framework construct the fixture without arguments, while
  // the derived fixture passes false.
  explicit FinisherPictures(bool withFolding = true) : DescribedDataMgrTest(FinishingDescription(withFolding)) {
    std::vector<std::string> features;
    dataMgr_.GetFeatureKeywords(features);
    for (const std::string& feature : features) SetFirstOption(feature);
  }

  // Also undoes a case's setting afterwards. A feature that cannot be read or has no options is
  // passed over.
  void SetFirstOption(const std::string& feature) {
    std::vector<std::string> options;
    if (dataMgr_.GetOptionKeywords(feature, options) == S_OK && !options.empty()) Set(feature, options.front());
  }

  // The two pictures with the settings on top of the defaults.
  std::pair<DWORD, DWORD> Pictures(Settings settings) {
    for (const auto& [feature, option] : settings) Set(feature, option);
    // Mixed sizes count only when all three settings agree; one of them alone leaves the flag
    // false. Both pictures get the same flag, so they cannot disagree about it.
    const bool mixed = IsFeatureSet("pfsst_MixSizeSettingPattern", "Second") &&
                       IsFeatureSet("FitToOrientation", "On") && IsFeatureSet("EnableMixSizePrint", "True");
    return {Qvpf::SelectFinisherPictureA(dataMgr_, mixed), Qvpf::SelectFinisherPictureB(dataMgr_, mixed)};
  }
  bool IsFeatureSet(const char* feature, const char* option) {
    std::string value;
    // A setting that cannot be read counts as not set, so a description without the feature simply
    // gives false.
    return dataMgr_.GetCurrentOptionA(feature, value) == S_OK && value == option;
  }
};

class FinisherPicturesWithoutFolding : public FinisherPictures {
 protected:
  FinisherPicturesWithoutFolding() : FinisherPictures(false) {}
};

TEST_F(FinisherPictures, EachFinishingShowsItsPicture) {
  const struct {
    // The list does not own its pairs: they live in an array whose lifetime is tied to the table.
    // Copying the list somewhere that outlives the table would leave it dangling.
    Settings settings;
    DWORD first;
    DWORD second;
  } cases[] = {
      // No finishing: collation in the first picture, nothing in the second.
      {{}, 10022, 0},
      {{{"Collate", "Off"}}, 10023, 0},
      {{{"FoldingType", "ZTriFoldSingleOutside"}, {"StapleInMenu", "Staple2"}}, 55685, 0},
      {{{"BookletFinishing", "FoldAndStaple"}}, 55681, 0},
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "P_TR_L_BR"}}, 55123, 0},
      {{{"StapleInMenu", "Staple4"}, {"2Staple", "P_B_L_L"}}, 58004, 0},
      // Punching alone: only the second picture, the first shows nothing.
      {{{"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "3_Holes"}, {"2Staple", "P_R_L_B"}}, 0, 55192},
      {{{"PunchHoleInMenu", "Punch"},
        {"HolePunchingSettings", "2_4_Holes"},
        {"pfsst_FeatureSet", "QV"},
        {"2Staple", "P_T_L_R"}},
       0,
       55194},
      {{{"PunchHoleInMenu", "CoilPunch"}, {"HolePunchingSettings", "2_4_Holes"}, {"2Staple", "P_T_L_R"}}, 0, 55190},
      {{{"PunchHoleInMenu", "Punch"}, {"CoilPunch", "True"}, {"2Staple", "P_L_L_T"}}, 0, 55189},
      {{{"PunchHoleInMenu", "Punch"}}, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pictures(c.settings), std::make_pair(c.first, c.second)) << testing::PrintToString(c.first);
    // Puts back just the settings this case changed. Otherwise the staples of one row would still
    // be on in the punching rows, which expect 0 for the first picture.
    for (const auto& setting : c.settings) SetFirstOption(setting.first);
  }
}

// The second and fourth cases differ only in the mixed-size settings, since ZFoldHalfSheet and the
// staple carry over: stapled at P_BR_L_BL and bound on the right gives no picture, and turning
// mixed sizes on gives 55240. The order of the cases is therefore part of the test.
TEST_F(FinisherPictures, AZFoldShowsTheBindingSideUnlessMixedSizesDecide) {
  const struct {
    Settings settings;
    DWORD first;
    DWORD second;
  } cases[] = {
      {{{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "RightBind"}}, 55239, 0},
      {{{"ZFoldHalfSheet", "On"},
        {"StapleInMenu", "Staple1"},
        {"1Staple", "P_BR_L_BL"},
        {"ZFoldHalfSheetOrientation", "RightBind"}},
       0,
       0},
      {{{"ZFoldHalfSheetOrientation", "LeftBind"}}, 55243, 0},
      // Mixed sizes bind on the left whatever the orientation says.
      {{{"ZFoldHalfSheetOrientation", "RightBind"},
        {"EnableMixSizePrint", "True"},
        {"pfsst_MixSizeSettingPattern", "Second"},
        {"FitToOrientation", "On"}},
       55240,
       0},
      {{{"StapleInMenu", "Staple4"}}, 55246, 0},
      {{{"StapleInMenu", "Off"}, {"PunchHoleInMenu", "Punch"}, {"HolePunchingSettings", "2_4_Holes"}}, 0, 55250},
  };
  // Each case builds on the one before it.
  for (const auto& c : cases)
    EXPECT_EQ(Pictures(c.settings), std::make_pair(c.first, c.second)) << testing::PrintToString(c.first);
}

// With the same neutral settings the full description gives 10022 for collation; without
// FoldingType the first picture is 0, and a staple setting does not bring it back.
TEST_F(FinisherPicturesWithoutFolding, AModelWithoutFoldingShowsNoFirstPicture) {
  EXPECT_EQ(Pictures({}), std::make_pair(DWORD{0}, DWORD{0}));
  EXPECT_EQ(Pictures({{"StapleInMenu", "Staple2"}}).first, 0u);
}

}  // namespace
