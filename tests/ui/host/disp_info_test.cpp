// The display-information objects over the sample printer's features and a
// small description: the kind each feature calls for, the keyword, display
// name and constraint state, option lists with their states, and values
// read, stored and changed through the constraints.
#include "ui/host/disp_info.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include <memory>
#include <string>

#include "described_data_mgr.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_message.h"
#include "framework/description/layout_handler.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "sample_sheet.h"
#include "support/model_managers.h"
#include "ui/host/data_mgr.h"

namespace {

using Qvpf::CDspInfo;

// Adds to the sample sheet a way to get an object bound to a feature, and the message creator that
// the tests pass to Select and ChangeValue. Settings changed by one table row stay in force for
// the next within the same test.
class SampleDisplayInfo : public qvtest::SampleSheet {
 protected:
  // CreateDspInfo only chooses the kind of object; Update then binds it to the feature. Without
  // the second call the keyword would still be empty, as the first test below checks.
  std::unique_ptr<CDspInfo> Bound(const std::string& feature) {
    auto info = Qvpf::CreateDspInfo(&data(), feature, nullptr);
    info->Update(feature);
    return info;
  }
  Qvpf::CCstMessageCreator creator_{&data(), u"qvstr.dll", nullptr};
};

TEST_F(SampleDisplayInfo, EachFeatureGetsTheKindItsDescriptionCallsFor) {
  // The kinds are held by reference because type_info objects cannot be copied; they live until
  // the program ends, so the references stay valid.
  const struct {
    const char* feature;
    const std::type_info& kind;
  } cases[] = {
      {"OutputColor", typeid(Qvpf::CDspInfo_Select)},
      {"SecurePrintPasscode", typeid(Qvpf::CDspInfo_Text)},
      {"Copies", typeid(Qvpf::CDspInfo_Value)},
      {"LightnessAll", typeid(Qvpf::CDspInfo_Value)},
      {"NoSuchFeature", typeid(CDspInfo)},
      {"", typeid(CDspInfo)},
  };
  for (const auto& c : cases) {
    const auto info = Qvpf::CreateDspInfo(&data(), c.feature, nullptr);
    // This has to stop the test on null, since the next line dereferences the pointer. An unknown
    // or empty feature name still gets an object, of the plain base kind.
    ASSERT_NE(info, nullptr) << c.feature;
    // typeid looks at the object's dynamic type and must match exactly, so a class derived from
    // the expected one would fail here.
    EXPECT_EQ(typeid(*info), c.kind) << c.feature;
    EXPECT_EQ(info->GetKeyword(), "") << c.feature;
  }
}

TEST_F(SampleDisplayInfo, ASelectionShowsTheFeatureItsOptionsAndTheCurrentOne) {
  Set("OutputColor", "Gray");
  const auto info = Bound("OutputColor");
  EXPECT_EQ(info->GetKeyword(), "OutputColor");
  EXPECT_EQ(info->GetDisplayText(), u"Color Mode");
  EXPECT_EQ(info->GetState(), Qvpf::kDspStateNormal);
  ASSERT_EQ(info->GetOptionCount(), 3);
  EXPECT_EQ(info->GetOptionKeyword(0), "Auto");
  EXPECT_EQ(info->GetOptionKeyword(2), "Color");
  // An index just past the end or below zero answers an empty keyword instead of failing.
  EXPECT_EQ(info->GetOptionKeyword(3), "");
  EXPECT_EQ(info->GetOptionKeyword(-1), "");
  // The result tells whether the read changed the object. Gray is option 1 of Auto, Gray and
  // Color, so the first read moves the selection there and the second finds nothing new.
  EXPECT_TRUE(info->ReadValue());
  EXPECT_EQ(info->GetSelectedIndex(), 1);
  EXPECT_FALSE(info->ReadValue());
  // Binding the same feature again changes nothing.
  EXPECT_FALSE(info->Update("OutputColor"));
}

TEST_F(SampleDisplayInfo, AChoiceGoesThroughTheConstraintsAndAStoreDoesNot) {
  Set("OutputColor", "Auto");
  const auto info = Bound("OutputColor");
  // Brings the object to Auto, index 0, so that selecting 0 next counts as no change and answers
  // false.
  info->ReadValue();
  EXPECT_FALSE(info->Select(&creator_, 0));
  // A choice reaches the setting at once, with no StoreValue call.
  EXPECT_TRUE(info->Select(&creator_, 2));
  EXPECT_EQ(Current("OutputColor"), "Color");
  // Here the choice takes two steps: the index is set in the object, then StoreValue writes it
  // without a message creator. Storing again answers false because the setting already holds Gray.
  info->SetSelectedIndex(1);
  EXPECT_TRUE(info->StoreValue());
  EXPECT_EQ(Current("OutputColor"), "Gray");
  EXPECT_FALSE(info->StoreValue());
}

TEST_F(SampleDisplayInfo, TheFeatureStateFollowsItsConstraintKind) {
  // The rows come in pairs on one feature, and the second row of each pair puts the setting back,
  // which shows that the state also returns to normal.
  const struct {
    const char* feature;
    const char* setting;
    const char* value;
    DWORD state;
  } cases[] = {
      // Dimmed without a duplex unit.
      {"Duplex", "DuplexOption", "False", Qvpf::kDspStateDisabled},
      {"Duplex", "DuplexOption", "True", Qvpf::kDspStateNormal},
      // A sample print checks the collation.
      {"Collate", "JobType", "SamplePrint", 5},
      {"Collate", "JobType", "NormalPrint", Qvpf::kDspStateNormal},
  };
  for (const auto& c : cases) {
    Set(c.setting, c.value);
    // The constraints are evaluated again before the object is created, so its state reflects this
    // row's setting and not the previous one's.
    data().RefreshConstrainedOptions();
    EXPECT_EQ(Bound(c.feature)->GetState(), c.state) << c.feature << " " << c.setting << "=" << c.value;
  }
}

TEST_F(SampleDisplayInfo, ANumberKeepsItsLimitsAndChangesThroughTheConstraints) {
  // The text length fits the widest limit: 999 takes three characters, while -100 takes four
  // because of its minus sign.
  const struct {
    const char* feature;
    int minimum;
    int maximum;
    int textLength;
  } cases[] = {
      {"Copies", 1, 999, 3},
      {"LightnessAll", -100, 100, 4},
      {"BindingMarginWidth", 0, 300, 3},
  };
  for (const auto& c : cases) {
    const auto info = Bound(c.feature);
    EXPECT_EQ(info->GetMinValue(), c.minimum) << c.feature;
    EXPECT_EQ(info->GetMaxValue(), c.maximum) << c.feature;
    EXPECT_EQ(info->GetMaxLength(), c.textLength) << c.feature;
    EXPECT_EQ(info->GetMinLength(), 1) << c.feature;
  }
  Set("JobType", "NormalPrint");
  Set("Copies", "3");
  const auto copies = Bound("Copies");
  EXPECT_TRUE(copies->ReadValue());
  EXPECT_EQ(copies->GetValue(), 3);
  // The value just read is 3, so changing to 3 does nothing and answers false; 5 is a real change
  // and appears in the setting as text.
  EXPECT_FALSE(copies->ChangeValue(&creator_, 3));
  EXPECT_TRUE(copies->ChangeValue(&creator_, 5));
  EXPECT_EQ(Current("Copies"), "5");
}

TEST_F(SampleDisplayInfo, ATextIsStoredDirectlyAndReadBack) {
  const auto password = Bound("SecurePrintPasscode");
  EXPECT_EQ(password->GetMaxLength(), 8);
  // How short it may be is the device's answer, not the description's.
  EXPECT_EQ(password->GetMinLength(), 0);
  // SetText is followed by StoreValue to write the setting, and no message creator is involved.
  // The second object below reads the passcode back, which shows that it came from the setting and
  // not from the first object's memory.
  password->SetText(u"2468");
  EXPECT_TRUE(password->StoreValue());
  EXPECT_EQ(Current("SecurePrintPasscode"), "2468");
  EXPECT_FALSE(password->StoreValue());
  const auto again = Bound("SecurePrintPasscode");
  EXPECT_TRUE(again->ReadValue());
  EXPECT_EQ(again->GetText(), u"2468");
  EXPECT_FALSE(again->ReadValue());
}

// Features whose states and layouts the sample does not have.
constexpr const char* kDispDescription =
    "*Feature: Pick\n{\n    *Name: \"Pick\"\n"
    "    *Option: A\n    {\n        *Name: \"Alpha\"\n    }\n"
    "    *Option: B\n    {\n        *Name: \"Beta\"\n    }\n"
    "    *Option: C\n    {\n        *Name: \"Gamma\"\n    }\n"
    "    *Option: D\n    {\n        *Name: \"Delta\"\n    }\n}\n"
    "*Feature: Sized\n{\n    *MaxLength: 3\n    *MinLength: 1\n"
    "    *Option: Ten\n    {\n        *Name: \"10\"\n    }\n"
    "    *Option: Twelve\n    {\n        *Name: \"12\"\n    }\n}\n"
    "*Feature: Hider\n{\n    *Option: Off\n    {\n    }\n    *Option: On\n    {\n    }\n}\n"
    "*Feature: Changer\n{\n    *Option: X\n    {\n    }\n    *Option: Y\n    {\n    }\n}\n"
    "*Feature: WarningDisplaying\n{\n    *Option: Show\n    {\n    }\n    *Option: NotShow\n    {\n    }\n}\n"
    "*Feature: Orientation\n{\n    *Option: Portrait\n    {\n    }\n    *Option: Landscape\n    {\n    }\n}\n"
    "*Feature: MarginLeft\n{\n    *Name: \"Left\"\n    *InputType: Integer\n    *MaxValue: 500\n}\n"
    "*Feature: MarginBottom\n{\n    *Name: \"Bottom\"\n    *InputType: Integer\n    *MaxValue: 500\n}\n"
    "*Feature: MarginTop\n{\n    *Name: \"Top\"\n    *InputType: Integer\n    *MaxValue: 500\n}\n"
    "*Feature: MarginRight\n{\n    *Name: \"Right\"\n    *InputType: Integer\n    *MaxValue: 500\n}\n"
    "*ConstraintsArray: CA_Hider_Pick\n{\n    *Constraint: LIST(Hider.On, NORMAL, NONE)\n"
    "    *Constraint: LIST(Pick.B, HIDE, NONE)\n}\n"
    "*ConstraintsArray: CA_Changer_Pick\n{\n    *Constraint: LIST(Changer.Y, NORMAL, NONE)\n"
    "    *Constraint: LIST(Pick.C, CHANGE, Pick.A)\n}\n";

// Runs on the small description above. Pick's options A to D have indices 0 to 3; Hider.On hides
// B, and Changer.Y marks C as changing to A. The inherited Set refreshes the constraints after
// each setting, so the tests need not do it themselves.
class DisplayInfo : public DescribedDataMgrTest {
 protected:
  DisplayInfo() : DescribedDataMgrTest(kDispDescription) {}
  std::unique_ptr<CDspInfo> Bound(const std::string& feature) {
    auto info = Qvpf::CreateDspInfo(&dataMgr_, feature, nullptr);
    info->Update(feature);
    return info;
  }
};

TEST_F(DisplayInfo, OptionsAndATypedTextMakeASelectionWithText) {
  const auto info = Bound("Sized");
  // Sized lists options and also gives text lengths, but has no input type; that combination calls
  // for the kind that offers both a list and typed text.
  ASSERT_EQ(typeid(*info), typeid(Qvpf::CDspInfo_SelectText));
  EXPECT_EQ(info->GetOptionCount(), 2);
  EXPECT_EQ(info->GetMaxLength(), 3);
  EXPECT_EQ(info->GetMinLength(), 1);
}

TEST_F(DisplayInfo, AHiddenOptionIsNotCountedAmongThePositions) {
  Set("Hider", "On");
  const auto info = Bound("Pick");
  EXPECT_EQ(info->GetOptionState(1), Qvpf::kDspStateHidden);
  // With B hidden, A, C and D remain, three of the four options; up to index 1 there is only A.
  EXPECT_EQ(info->CountAvailable(4), 3);
  EXPECT_EQ(info->CountAvailable(1), 1);
  // Positions count visible options from 0, so position 1 is C at index 2 and position 2 is D at
  // index 3. Position 3 lies past the last visible option and falls back to index 0.
  EXPECT_EQ(info->IndexFromVisiblePosition(1), 2);
  EXPECT_EQ(info->IndexFromVisiblePosition(2), 3);
  EXPECT_EQ(info->IndexFromVisiblePosition(3), 0);
  // The next choice after the first skips the hidden option.
  EXPECT_EQ(info->NextSelectableIndex(), 2);
  Set("Hider", "Off");
  // The same object is kept, so it has to read the states again to take up the new setting. It
  // answers true because B went from hidden to normal.
  EXPECT_TRUE(info->ReadOptionStates());
  EXPECT_EQ(info->GetOptionState(1), Qvpf::kDspStateNormal);
  EXPECT_EQ(info->NextSelectableIndex(), 1);
}

TEST_F(DisplayInfo, AChangingOptionShowsItsWarningStateOnlyWhenWarningsAreShown) {
  // The answer is kept under the printer's per-user key.
  std::u16string key;
  ASSERT_TRUE(Qvpf::GetPrinterUserKeyPath(model_.printer(), key));
  // The key must exist before the loop sets WarningDisplaying, or the answer would have nowhere to
  // be kept.
  ASSERT_TRUE(Qvpf::EnsurePrinterUserKey(model_.printer(), key));
  Set("Changer", "Y");
  const struct {
    const char* warnings;
    DWORD state;
  } cases[] = {{"Show", 2}, {"NotShow", 1}};
  for (const auto& c : cases) {
    Set("WarningDisplaying", c.warnings);
    // Index 2 is C, the option with the CHANGE constraint. A new object is bound for each row,
    // after the warning setting has changed, so no state carries over.
    EXPECT_EQ(Bound("Pick")->GetOptionState(2), c.state) << c.warnings;
  }
}

TEST_F(DisplayInfo, OptionsAreFoundByDisplayNameAndAddedInFront) {
  auto info = Bound("Pick");
  EXPECT_EQ(info->FindOptionByDisplayName(u"Gamma"), 2);
  // The comparison is case-sensitive. A name that is not found answers 0, which is also the index
  // of the first option, so the result alone does not tell the two apart.
  EXPECT_EQ(info->FindOptionByDisplayName(u"gamma"), 0);
  // The cast to a reference throws if the object is of another kind, which fails the test before
  // the list is touched.
  auto& select = dynamic_cast<Qvpf::CDspInfo_Select&>(*info);
  // The new option takes index 0 and moves A to D up to 1 to 4, which makes five in all. An index
  // noted earlier would now name another option.
  select.AddOption("Z", u"Zeta", Qvpf::kDspStateDisabled);
  EXPECT_EQ(select.GetOptionKeyword(0), "Z");
  EXPECT_EQ(select.GetOptionCount(), 5);
  select.SetSelectedIndex(3);
  // Clearing also resets the selection, since index 3 would otherwise point into an empty list.
  select.ClearOptions();
  EXPECT_EQ(select.GetOptionCount(), 0);
  EXPECT_EQ(select.GetSelectedIndex(), 0);
}

TEST_F(DisplayInfo, AMarginInLandscapeEditsThePaperSideUnderThePageSide) {
  // In landscape the sides form one cycle: left edits bottom, bottom edits right, right edits top
  // and top edits left. Each paper side is thus edited by exactly one page side.
  const struct {
    const char* orientation;
    const char* requested;
    const char* edited;
  } cases[] = {
      {"Portrait", "MarginLeft", "MarginLeft"},     {"Landscape", "MarginLeft", "MarginBottom"},
      {"Landscape", "MarginBottom", "MarginRight"}, {"Landscape", "MarginRight", "MarginTop"},
      {"Landscape", "MarginTop", "MarginLeft"},
  };
  for (const auto& c : cases) {
    Set("Orientation", c.orientation);
    // Created anew after the orientation is set, so each row's binding starts from its own
    // orientation.
    const auto margins = Qvpf::CreateDspInfo_Margins(&dataMgr_);
    margins->Update(c.requested);
    EXPECT_EQ(margins->GetKeyword(), c.edited) << c.orientation << " " << c.requested;
    // The title stays that of the side asked for.
    std::u16string title;
    // For MarginLeft in landscape the title is "Left" although the keyword is MarginBottom, so a
    // title cannot be used to find the setting being edited.
    dataMgr_.GetFeatureDisplayNameW(c.requested, title);
    EXPECT_EQ(margins->GetDisplayText(), title) << c.requested;
    EXPECT_EQ(margins->GetMaxValue(), 500);
  }
}

}  // namespace
