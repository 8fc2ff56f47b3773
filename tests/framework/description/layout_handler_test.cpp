// The layout of the sample printer's property sheets by name and keyword,
// and the rules of switches, duplicate names and resource references over
// small descriptions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/description/layout_handler.h"
#include "support/model_managers.h"

namespace {

using Qvpf::LayoutNames;

// gtest builds a new fixture object for each test, so a setting changed through model_ in one test
// is not carried over in this object to the next.
class SampleLayout : public testing::Test {
 protected:
  // A constructor cannot use the ASSERT macros, because they return from the function. A failed
  // Initialize is therefore reported, but the test body still runs.
  SampleLayout() { EXPECT_TRUE(layout_.Initialize(model_.description(), &model_.manager())); }

  // Declared before layout_ so that it is built first and destroyed last, because layout_ is
  // initialized with a pointer to its manager.
  qvtest::SampleModelManager model_;
  Qvpf::CLayoutHandler layout_;
};

TEST_F(SampleLayout, SheetsListTheirPagesAndDialogs) {
  LayoutNames tabs;
  ASSERT_TRUE(layout_.EnumTabs("DOCPROP", tabs));
  EXPECT_EQ(tabs, (LayoutNames{"TAB_T013_Basic", "TAB_T003_PaperOutput", "TAB_T004_Finishing", "TAB_T005_Graphics",
                               "TAB_T006_LayoutWatermark", "TAB_T010_SpecialPages", "TAB_T014_WatermarkForm",
                               "TAB_T007_Advanced", "TAB_T012_Fax"}));
  LayoutNames top;
  // Dialogs come ahead of pages in this result, and the comparison depends on that order.
  ASSERT_TRUE(layout_.EnumTopLevels("DEVPROP", top));
  EXPECT_EQ(top,
            (LayoutNames{"DLG_D001_Accounting", "DLG_D029_About", "DLG_D030_EnterUserDetails",
                         "DLG_D031_PrinterInformation", "DLG_D032_InstallableOptions", "DLG_D038_DeviceInformation",
                         "TAB_T001_Configuration", "TAB_T006_Administration", "TAB_T008_AdvancedConfiguration"}));
  LayoutNames below;
  ASSERT_TRUE(layout_.EnumDescendants("TAB_T005_Graphics", below, false));
  EXPECT_EQ(below, (LayoutNames{"DLG_D022_ColorAdjustment", "DLG_D023_Density", "DLG_D049_ImageSettings",
                                "DLG_D024_ColorSettings", "CTAB_C002_ProFileSettings"}));
  LayoutNames all;
  ASSERT_TRUE(layout_.EnumDescendants("Root", all, true));
  // The pages and dialogs, with the custom paper forms, the job's custom
  // size, the margins, the paper menu's four paper dialogs, the special
  // pages, the Watermark/Form page, the saved-settings editor, the sample print's
  // dialog, the watermark editor, the header/footer and font set-up
  // dialogs, the edge-erase sheet and its page, the Advanced pages with
  // the offset and web-page dialogs and the fax page; the accounting,
  // mailbox, e-mail and the two form dialogs.
  EXPECT_EQ(all.size(), 55u);
  // A sheet name that is not known throws. A known sheet that the description has no hierarchy for
  // returns false instead, as the DEVPROP query at the end of the last test shows.
  EXPECT_THROW(layout_.EnumTabs("OTHER", tabs), std::invalid_argument);
  EXPECT_THROW(layout_.EnumTopLevels("OTHER", tabs), std::invalid_argument);
}

// Covers one entry from several sides: its place in the page, its type and level, the feature
// behind it and the resource of its title.
TEST_F(SampleLayout, ControlsAnswerTheirTypeLevelFeatureAndResources) {
  LayoutNames ordered, grouped;
  ASSERT_TRUE(layout_.EnumLayout("TAB_T013_Basic", ordered, true));
  EXPECT_EQ(ordered, (LayoutNames{"GRP_T013_Document", "CMB_T013_PaperSize", "BTN_T013_SpecifyPaperSize",
                                  "SPN_T013_Copies", "CHK_T013_Collate", "RBG_T013_Orientation", "CMB_T013_Duplex",
                                  "CMB_T013_JobType", "BTN_T013_JobTypeSetup", "CHK_T013_ApplicationZoom",
                                  "EDT_T013_SpecifyZoomValue", "CMB_T013_MultipleUp", "BMP_T013_FinishingBitmap"}));
  // The same thirteen names in another order, with controls of one type side by side.
  // CMB_T013_Duplex now follows JobType and MultipleUp although it precedes them in the first
  // list: its type is 10, while that of CMB_T013_PaperSize is 9.
  ASSERT_TRUE(layout_.EnumLayout("TAB_T013_Basic", grouped, false));
  EXPECT_EQ(grouped, (LayoutNames{"RBG_T013_Orientation", "GRP_T013_Document", "CMB_T013_PaperSize", "CMB_T013_JobType",
                                  "CMB_T013_MultipleUp", "CMB_T013_Duplex", "EDT_T013_SpecifyZoomValue",
                                  "BTN_T013_SpecifyPaperSize", "BTN_T013_JobTypeSetup", "CHK_T013_Collate",
                                  "CHK_T013_ApplicationZoom", "SPN_T013_Copies", "BMP_T013_FinishingBitmap"}));

  // Pages and dialogs answer level 1 and the controls on them level 2. An empty feature in a row
  // means that none is expected.
  const struct {
    const char* name;
    int type, level;
    const char* feature;
  } entries[] = {{"TAB_T013_Basic", 1, 1, ""},
                 {"DLG_D002_SecurePrint", 2, 1, ""},
                 {"CMB_T013_Duplex", 10, 2, "Duplex"},
                 {"CMB_T013_PaperSize", 9, 2, "PaperSize"},
                 {"CHK_T006_WarningDisplaying", 18, 2, "WarningDisplaying"}};
  for (const auto& e : entries) {
    EXPECT_EQ(layout_.GetLayoutTypeID(e.name), e.type) << e.name;
    EXPECT_EQ(layout_.GetLayoutLevel(e.name), e.level) << e.name;
    std::string feature;
    // The expected result is derived from the row: for TAB_T013_Basic the feature is empty, so the
    // call has to return false and the string has to stay empty.
    EXPECT_EQ(layout_.GetFeature(e.name, feature), *e.feature != '\0') << e.name;
    EXPECT_EQ(feature, e.feature);
  }
  std::u16string module;
  // Starts at a value that neither query below expects, so an id left unwritten would show.
  UINT id = 99;
  ASSERT_TRUE(layout_.GetResource("TAB_T013_Basic", "Title", module, id));
  EXPECT_EQ(module, u"qvstr.dll");
  EXPECT_EQ(id, 30002u);
  // This entry is known but has no title, which gives false and resets the id, so the 30002 of the
  // query before does not linger.
  EXPECT_FALSE(layout_.GetResource("CHK_T006_WarningDisplaying", "Title", module, id));
  EXPECT_EQ(id, 0u);
  // An attribute name that is not accepted throws, as does an unknown entry, whereas a missing
  // attribute merely returns false.
  EXPECT_THROW(layout_.GetResource("TAB_T013_Basic", "Icon", module, id), std::invalid_argument);
  EXPECT_THROW(layout_.GetLayoutTypeID("NoSuchEntry"), std::invalid_argument);
  EXPECT_THROW(layout_.GetLayoutLevel("NoSuchEntry"), std::invalid_argument);
  LayoutNames modules;
  ASSERT_TRUE(layout_.EnumResourceModules(modules));
  EXPECT_EQ(modules, (LayoutNames{"qvpict.dll", "qvstr.dll"}));
}

// The layout is initialized once and not again after a setting changes, so the switch has to be
// evaluated at the time of each query.
TEST_F(SampleLayout, SwitchesFollowTheCurrentSettings) {
  std::string feature;
  ASSERT_EQ(model_.manager().SetCurrentOptionA("HolePunchingSettings", "None"), S_OK);
  ASSERT_TRUE(layout_.GetFeature("STC_T004_PunchUnit", feature));
  EXPECT_EQ(feature, "HolePunchingSettings");
  LayoutNames features;
  // Unlike GetFeature, this gives the features of both branches, whichever option is current.
  // PunchHoleInMenu is listed while the setting is still None.
  ASSERT_TRUE(layout_.GetFeatures("STC_T004_PunchUnit", features));
  EXPECT_EQ(features, (LayoutNames{"HolePunchingSettings", "PunchHoleInMenu"}));
  ASSERT_EQ(model_.manager().SetCurrentOptionA("HolePunchingSettings", "2_4_Holes"), S_OK);
  ASSERT_TRUE(layout_.GetFeature("STC_T004_PunchUnit", feature));
  EXPECT_EQ(feature, "PunchHoleInMenu");
  // The attribute does not exist, so the returned text must be empty and not what the caller's
  // buffer held before.
  std::string text = "stale";
  EXPECT_EQ(layout_.GetLayoutAttrID(text, "*NoSuchAttribute:", "STC_T004_PunchUnit"), "");
}

}  // namespace

namespace {

TEST(TextLayout, TheFirstBlockOfANameWinsAndSwitchesWithoutABranchGiveNothing) {
  // TAB_A is declared twice, as a page and then as a dialog. CMB_First has a feature of its own
  // next to a switch, while STC_Switched has nothing but a switch, and that one covers Long alone.
  qvtest::TextModelManager model(
      "*Feature: Duplex\n{\n    *DefaultOption: None\n    *Option: None\n    {\n    }\n"
      "    *Option: Long\n    {\n    }\n}\n"
      "*Feature: RESDLL\n{\n    *Option: Texts\n    {\n        *Name: texts.dll\n    }\n}\n"
      "*LayoutHierarchy: DOCPROP\n{\n    *Tab: TAB_A\n    *Tab: TAB_B\n}\n"
      "*Tab: TAB_A\n{\n    *Title: RESDLL.Texts.12x\n    *ComboBox: CMB_First\n    {\n        *Feature: Duplex\n"
      "        *Switch: Duplex\n        {\n            *Case: None\n            {\n"
      "                *Feature: Other\n            }\n        }\n    }\n"
      "    *StaticText: STC_Switched\n    {\n        *Switch: Duplex\n        {\n"
      "            *Case: Long\n            {\n                *Feature: Staple\n            }\n        }\n    }\n}\n"
      "*Dialog: TAB_A\n{\n    *CheckBox: CHK_Held\n    {\n    }\n}\n");
  // None matches the case inside CMB_First, which shows that its own feature still wins. It
  // matches no case of STC_Switched, so that control ends up without a feature.
  ASSERT_EQ(model.manager().SetCurrentOptionA("Duplex", "None"), S_OK);
  Qvpf::CLayoutHandler layout;
  ASSERT_TRUE(layout.Initialize(model.description(), &model.manager()));
  // 1 is the type of a page and 2 that of a dialog, so the answer comes from the *Tab: block,
  // which stands first.
  EXPECT_EQ(layout.GetLayoutTypeID("TAB_A"), 1);
  // A control of the block that lost its name still answers.
  EXPECT_EQ(layout.GetLayoutLevel("CHK_Held"), 2);
  std::string feature;
  ASSERT_TRUE(layout.GetFeature("CMB_First", feature));
  EXPECT_EQ(feature, "Duplex");
  LayoutNames features;
  ASSERT_TRUE(layout.GetFeatures("CMB_First", features));
  // Other is missing from the list even though its case matches: a feature given directly keeps
  // the switch from being consulted.
  EXPECT_EQ(features, (LayoutNames{"Duplex"}));
  EXPECT_FALSE(layout.GetFeature("STC_Switched", feature));
  std::u16string module;
  UINT id = 7;
  // The title is RESDLL.Texts.12x. The module part can be resolved to texts.dll, but 12x is not a
  // whole number, so the query fails and the id is cleared.
  EXPECT_FALSE(layout.GetResource("TAB_A", "Title", module, id));
  EXPECT_EQ(id, 0u);
  LayoutNames tabs;
  // DEVPROP is a valid sheet name, but the text has a hierarchy for DOCPROP alone.
  EXPECT_FALSE(layout.EnumTabs("DEVPROP", tabs));
}

}  // namespace
