// The window objects the factory makes from layout names: the classes that
// claimed a name, else the plain class of the name's layout type, over a real
// layout read from a small description.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/description/layout_handler.h"
#include "support/model_managers.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/system_ui_info.h"

namespace {

using Qvpf::CDspCreator;

// The hierarchy block nests entries under their parents, and the blocks after it give each name
// its type. DLG_D902_Claimed and TAB_T999_NotInLayout are absent, so a window made under either
// name can come only from a claim. TAB_T902_Inner is written last in the sheet's block, yet the
// start-page test finds it at index 0.
constexpr const char* kDspLayout =
    "*LayoutHierarchy: DOCPROP\n{\n    *Tab: TAB_T900_Plain\n    *Tab: TAB_T901_Claimed\n"
    "    *PropSheet: DLG_D901_Sheet\n    {\n        *PropPage: CTAB_C900_First\n"
    "        *PropPage: CTAB_C901_Claimed\n        *Tab: TAB_T902_Inner\n    }\n}\n"
    "*Tab: TAB_T900_Plain\n{\n    *CheckBox: CHK_T900_Check\n    {\n    }\n}\n"
    "*Tab: TAB_T901_Claimed\n{\n}\n"
    "*Tab: TAB_T902_Inner\n{\n}\n"
    "*Dialog: DLG_D900_Plain\n{\n}\n"
    "*PropSheet: DLG_D901_Sheet\n{\n}\n"
    "*PropPage: CTAB_C900_First\n{\n}\n"
    "*PropPage: CTAB_C901_Claimed\n{\n}\n";

// A page class of a later subsystem, claiming its names.
class ClaimedTab : public Qvpf::CDspTab {
 public:
  using CDspTab::CDspTab;
};

// Adds nothing to its base, so only the dynamic type tells which maker ran.
class ClaimedDialog : public Qvpf::CDspDlg {
 public:
  using CDspDlg::CDspDlg;
};

// Registered through a maker that yields CDspTab, so it has to stay derived from that class.
class ClaimedSubPage : public Qvpf::CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
};

class Factory : public testing::Test {
 protected:
  // The layout is read before the data manager gets it. EXPECT is used because ASSERT returns from
  // the function, which a constructor does not allow.
  Factory() {
    EXPECT_TRUE(layout_.Initialize(model_.description(), &model_.manager()));
    dataMgr_.SetDeviceModelMgr(&model_.manager());
    dataMgr_.SetLayoutHandler(&layout_);
  }

  // Claims are static and a name can be claimed only once, so they are made once for the suite;
  // repeated for each test, they would be refused from the second test on.
  static void SetUpTestSuite() {
    CDspCreator::RegisterTab("TAB_T901_Claimed", CDspCreator::Make<Qvpf::CDspBase, ClaimedTab>);
    CDspCreator::RegisterTab("TAB_T999_NotInLayout", CDspCreator::Make<Qvpf::CDspBase, ClaimedTab>);
    CDspCreator::RegisterDialog("DLG_D902_Claimed", CDspCreator::Make<Qvpf::CDspBasic, ClaimedDialog>);
    CDspCreator::RegisterDialog("DLG_D900_Plain_Second", CDspCreator::Make<Qvpf::CDspBasic, ClaimedDialog>);
    CDspCreator::RegisterSubPage("CTAB_C901_Claimed", CDspCreator::Make<Qvpf::CDspTab, ClaimedSubPage>);
  }

  // Declaration order matters: layout_ and dataMgr_ are given pointers to the members above them,
  // and reverse destruction lets those outlive their users.
  qvtest::TextModelManager model_{kDspLayout};
  Qvpf::CLayoutHandler layout_;
  Qvpf::CDataMgr dataMgr_;
  Qvpf::CSystemUIInfo uiInfo_{nullptr, nullptr, nullptr, Qvpf::kSheetDocument};
  Qvpf::CSystemUIInfo* info_ = &uiInfo_;
  CDspCreator creator_;
};

// Compares the exact dynamic type, so a ClaimedTab does not pass as a CDspTab, as it would with
// dynamic_cast. Null is ruled out first because typeid needs an object to look at.
template <typename Expected, typename Object>
bool Is(const std::unique_ptr<Object>& object) {
  return object != nullptr && typeid(*object) == typeid(Expected);
}

TEST_F(Factory, TabsAreTheClaimingClassElseAPlainPageForATabEntry) {
  EXPECT_TRUE(Is<Qvpf::CDspTab>(creator_.CreateTab(info_, &dataMgr_, true, "TAB_T900_Plain")));
  EXPECT_TRUE(Is<ClaimedTab>(creator_.CreateTab(info_, &dataMgr_, true, "TAB_T901_Claimed")));
  // The layout has no such entry, so a claim alone is enough to make the tab.
  EXPECT_TRUE(Is<ClaimedTab>(creator_.CreateTab(info_, &dataMgr_, true, "TAB_T999_NotInLayout")));
  // Entries of another type, names the layout does not hold and names that
  // differ in case only make nothing.
  for (const char* name : {"DLG_D900_Plain", "CHK_T900_Check", "CTAB_C900_First", "TAB_T998_Missing", "tab_t900_plain",
                           "TAB_T901_Claimed ", ""})
    EXPECT_EQ(creator_.CreateTab(info_, &dataMgr_, true, name), nullptr) << name;
}

TEST_F(Factory, EveryWindowCarriesItsConstructionValues) {
  // The tab is made read-only and the dialog below editable, so a fixed flag could not satisfy
  // both checks.
  const auto tab = creator_.CreateTab(info_, &dataMgr_, false, "TAB_T901_Claimed");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetName(), "TAB_T901_Claimed");
  EXPECT_EQ(tab->GetUIInfo(), info_);
  EXPECT_EQ(tab->GetDataMgr(), &dataMgr_);
  EXPECT_FALSE(tab->IsEditable());
  // The factory only builds the object; no sheet has opened it, so it has neither parent window
  // nor page handle.
  EXPECT_EQ(tab->GetParentWindow(), nullptr);
  EXPECT_EQ(tab->GetPageHandle(), nullptr);
  const auto dialog = creator_.CreateDialog(info_, &dataMgr_, true, "DLG_D900_Plain");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsEditable());
  EXPECT_EQ(dialog->GetName(), "DLG_D900_Plain");
  EXPECT_EQ(dialog->GetCreationContext(), nullptr);
}

TEST_F(Factory, DialogsAreTheClaimingClassElseAPlainDialogOrASheetWithItsSubPages) {
  EXPECT_TRUE(Is<Qvpf::CDspDlg>(creator_.CreateDialog(info_, &dataMgr_, true, "DLG_D900_Plain")));
  EXPECT_TRUE(Is<ClaimedDialog>(creator_.CreateDialog(info_, &dataMgr_, true, "DLG_D902_Claimed")));
  // Each of the names of one class is claimed on its own.
  EXPECT_TRUE(Is<ClaimedDialog>(creator_.CreateDialog(info_, &dataMgr_, true, "DLG_D900_Plain_Second")));
  const auto made = creator_.CreateDialog(info_, &dataMgr_, true, "DLG_D901_Sheet");
  ASSERT_TRUE(Is<Qvpf::CDspPropSheet>(made));
  const auto& sheet = static_cast<const Qvpf::CDspPropSheet&>(*made);
  EXPECT_EQ(sheet.GetStartPage(), 0u);
  // The sheet has three entries in the layout, but only the two of type PropPage become sub-pages;
  // TAB_T902_Inner is left out.
  ASSERT_EQ(sheet.GetSubPages().size(), 2u);
  EXPECT_TRUE(Is<Qvpf::CDspPropPage>(sheet.GetSubPages()[0]));
  EXPECT_EQ(sheet.GetSubPages()[0]->GetName(), "CTAB_C900_First");
  EXPECT_TRUE(Is<ClaimedSubPage>(sheet.GetSubPages()[1]));
  for (const char* name : {"TAB_T900_Plain", "CTAB_C900_First", "DLG_D998_Missing"})
    EXPECT_EQ(creator_.CreateDialog(info_, &dataMgr_, true, name), nullptr) << name;
}

TEST_F(Factory, ADialogSheetStartsOnTheNamedEntryOrPastTheLastOne) {
  const auto made = creator_.CreateDialog(info_, &dataMgr_, true, "DLG_D901_Sheet");
  ASSERT_TRUE(Is<Qvpf::CDspPropSheet>(made));
  auto& sheet = static_cast<Qvpf::CDspPropSheet&>(*made);
  // Every entry below the sheet counts, sub-page or not, in the layout's
  // order (the tab's keyword comes before the sub-pages').
  const struct {
    const char* name;
    DWORD index;
  } cases[] = {{"CTAB_C901_Claimed", 2}, {"CTAB_C900_First", 1}, {"TAB_T902_Inner", 0}, {"CTAB_C999_None", 3}};
  // One sheet serves all cases, so each call must replace the previous choice. CTAB_C901_Claimed
  // gives 2 although it is sub-page 1, because the inner tab is counted too. The unknown name
  // comes right after index 0 and gives 3, the number of entries, so a failed search does not keep
  // the old page.
  for (const auto& c : cases) {
    sheet.SelectStartPage(c.name);
    EXPECT_EQ(sheet.GetStartPage(), c.index) << c.name;
  }
}

TEST_F(Factory, SubPagesAreTheClaimingClassElseAPlainSubPageForAPropPageEntry) {
  EXPECT_TRUE(Is<Qvpf::CDspPropPage>(creator_.CreateSubPage(info_, &dataMgr_, true, "CTAB_C900_First")));
  EXPECT_TRUE(Is<ClaimedSubPage>(creator_.CreateSubPage(info_, &dataMgr_, true, "CTAB_C901_Claimed")));
  // The first two names are in the layout but have another type; the third is not there at all.
  for (const char* name : {"TAB_T902_Inner", "DLG_D901_Sheet", "CTAB_C998_Missing"})
    EXPECT_EQ(creator_.CreateSubPage(info_, &dataMgr_, true, name), nullptr) << name;
}

TEST_F(Factory, ANameIsClaimedOnceAndTheFirstClaimStays) {
  // SetUpTestSuite already claimed this name, so the plain class is refused; the CreateTab check
  // below shows that the first maker still answers.
  EXPECT_FALSE(CDspCreator::RegisterTab("TAB_T901_Claimed", CDspCreator::Make<Qvpf::CDspBase, Qvpf::CDspTab>));
  // The name is unclaimed, so the refusal is due to the null maker.
  EXPECT_FALSE(CDspCreator::RegisterTab("TAB_T903_NoMaker", nullptr));
  EXPECT_TRUE(Is<ClaimedTab>(creator_.CreateTab(info_, &dataMgr_, true, "TAB_T901_Claimed")));
  // The three kinds keep separate registries.
  EXPECT_EQ(creator_.CreateDialog(info_, &dataMgr_, true, "TAB_T901_Claimed"), nullptr);
}

TEST(FactoryWithoutLayout, ADataManagerWithoutLayoutMakesOnlyClaimedWindows) {
  Qvpf::CDataMgr dataMgr;
  const CDspCreator creator;
  EXPECT_EQ(creator.CreateTab(nullptr, &dataMgr, true, "TAB_T900_Plain"), nullptr);
  EXPECT_EQ(creator.CreateDialog(nullptr, &dataMgr, true, "DLG_D900_Plain"), nullptr);
  // Here even the data manager is null, and an unclaimed name still yields null.
  EXPECT_EQ(creator.CreateSubPage(nullptr, nullptr, true, "CTAB_C900_First"), nullptr);
  // Claimed again so that this test also works when run alone. After the Factory suite the call is
  // refused, but the earlier claim makes the same class, so the result is not checked.
  CDspCreator::RegisterTab("TAB_T901_Claimed", CDspCreator::Make<Qvpf::CDspBase, ClaimedTab>);
  const auto claimed = creator.CreateTab(nullptr, &dataMgr, true, "TAB_T901_Claimed");
  ASSERT_NE(claimed, nullptr);
  // The claimed page is made without a layout, and its resource id then reads 0.
  EXPECT_EQ(static_cast<const Qvpf::CDspBasic&>(*claimed).GetResourceId(), 0u);
}

}  // namespace
