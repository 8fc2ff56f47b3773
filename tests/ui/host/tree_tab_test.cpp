// The tree pages' items over a small description: what each "*Node:"
// becomes, the changes the items write, the marks the constraint kinds
// give, the read-only sheet's locks and the reset to the defaults.
#include "ui/host/tree_tab.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ui/host/advanced_page.h"
#include "ui/host/described_data_mgr.h"
#include "ui/host/system_ui_info.h"

namespace {

// Builds a tree page from a small description and compares its OPTITEMs with the options in the
// data manager. The fixture loads the text, puts a constraint view with selectable answers over
// the real handler and initializes a page on the one tab. Changes then run both ways: a test
// alters an item and calls the page's callback, as the property-sheet UI would, and reads the
// option; or it alters options or constraint kinds and calls RefreshItems, and reads the items.
// The read-only flag is different: it is set before the page is made.
const std::string kTreeDescription =
    "*Feature: Copies\n{\n    *InputType: Integer\n    *MinValue: 1\n    *MaxValue: 99\n    *DefaultOption: 1\n}\n"
    "*Feature: Collate\n{\n    *DefaultOption: On\n    *Option: Off\n    {\n    }\n    *Option: On\n    {\n    }\n}\n"
    "*Feature: Finish\n{\n    *DefaultOption: None\n    *Option: None\n    {\n    }\n"
    "    *Option: Staple\n    {\n    }\n}\n"
    "*Feature: Setup\n{\n    *Action: OpenDialog\n    {\n        *Target: DLG_D900_Missing\n    }\n}\n"
    "*Feature: Apply\n{\n    *Action: Default\n}\n"
    "*LayoutHierarchy: DOCPROP\n{\n    *Tab: TAB_T900_Tree\n}\n"
    "*Tab: TAB_T900_Tree\n{\n"
    "    *Tree: TV_T900_Settings\n    {\n"
    "        *Node: ND_T900_Copies\n        {\n            *Feature: Copies\n"
    "            *SubNode: SND_T900_Collate\n            {\n                *Feature: Collate\n            }\n"
    "        }\n"
    "        *Node: ND_T900_Group\n        {\n"
    "            *Node: ND_T900_Finish\n            {\n                *Feature: Finish\n            }\n"
    "            *Node: ND_T900_Gone\n            {\n                *Feature: NoSuchFeature\n"
    "                *Node: ND_T900_GoneChild\n                {\n                    *Feature: Copies\n"
    "                }\n            }\n"
    "        }\n"
    "        *Node: ND_T900_Setup\n        {\n            *Feature: Setup\n        }\n"
    "        *Node: ND_T900_Apply\n        {\n            *Feature: Apply\n        }\n"
    "    }\n}\n";

// A constraint view that gives chosen features a kind.
class KindsView : public Qvpf::CCstHandler_Override {
 public:
  using CCstHandler_Override::CCstHandler_Override;
  // Never asks the wrapped handler: a feature missing from the map gets 0, so a test's outcome
  // depends on the kinds it set itself.
  DWORD GetFeatureConstraintLevel(const std::string& feature) override {
    const auto found = kinds.find(feature);
    return found == kinds.end() ? 0 : found->second;
  }
  // May be changed while a page is in use; the new kinds show on its items after RefreshItems.
  std::map<std::string, DWORD> kinds;
};

// Makes InfoOf reachable for the tests and plays the part of the property-sheet UI in Change.
class TestTreePage : public Qvpf::CDspTreeTab {
 public:
  using CDspTreeTab::CDspTreeTab;
  using CDspTreeTab::InfoOf;
  // Left empty because the page runs here without a window to attach to.
  void SubclassPage(HWND /*window*/) override {}
  // The item bound to the feature.
  OPTITEM& Item(const std::string& keyword) {
    for (OPTITEM& item : GetItems())
      if (InfoOf(item) != nullptr && InfoOf(item)->keyword == keyword) return item;
    // Reports the failure without stopping the test, then returns the first item so that the
    // caller still has a valid reference. This needs a page with at least one item.
    ADD_FAILURE() << keyword;
    return GetItems().front();
  }
  // Puts the new value in the item before the callback and passes the previous one as OldSel. For
  // a number, sel is the value itself; for a list, it is the option's index. On a fresh page
  // Change("Copies", 7) sends Sel 7 with OldSel 1, and Change("Finish", 1) picks "Staple".
  LONG Change(const std::string& keyword, LONG sel) {
    OPTITEM& item = Item(keyword);
    const LONG old = item.Sel;
    item.Sel = sel;
    CPSUICBPARAM param{};
    param.cbSize = sizeof param;
    param.pCurItem = &item;
    param.OldSel = old;
    return OnSelChanged(param);
  }
};

class TreeTab : public DescribedDataMgrTest {
 protected:
  TreeTab() : DescribedDataMgrTest(kTreeDescription) {}
  // The view has to be set before Initialize, which builds the items. The page uses the view
  // through a plain pointer while the fixture owns it, so call this once per test: a second call
  // would destroy the view that the first page still uses.
  std::unique_ptr<TestTreePage> MakePage() {
    auto page = std::make_unique<TestTreePage>(&info_, &dataMgr_, true, "TAB_T900_Tree");
    view_ = std::make_unique<KindsView>(cst_.get());
    page->SetCstHandler(view_.get());
    page->Initialize();
    return page;
  }
  std::string Current(const std::string& feature) {
    std::string option;
    dataMgr_.GetCurrentOptionA(feature, option);
    return option;
  }

  Qvpf::CSystemUIInfo info_{nullptr, nullptr, nullptr, Qvpf::kSheetDocument};
  std::unique_ptr<KindsView> view_;
};

TEST_F(TreeTab, EachNodeBecomesAnItemWithTheValueControlOfItsFeature) {
  // Set before the page is made and different from the default of 1, so that Sel 3 below can only
  // come from the current option.
  ASSERT_EQ(dataMgr_.SetCurrentOptionA("Copies", "3"), S_OK);
  ASSERT_EQ(dataMgr_.SetCurrentOptionA("Collate", "On"), S_OK);
  const auto page = MakePage();
  std::vector<std::string> keywords;
  // Collate is absent because a sub-node becomes the extension of its parent's item, and the empty
  // keyword is the group heading. ND_T900_GoneChild names the known feature Copies, yet falls away
  // with its parent, so Copies is listed once.
  for (const OPTITEM& item : page->GetItems()) keywords.push_back(TestTreePage::InfoOf(item)->keyword);
  // The node of a feature the model does not know goes with its branch.
  EXPECT_EQ(keywords, (std::vector<std::string>{"Copies", "", "Finish", "Setup", "Apply"}));

  const OPTITEM& copies = page->Item("Copies");
  ASSERT_NE(copies.pOptType, nullptr);
  EXPECT_EQ(copies.pOptType->Type, TVOT_UDARROW);
  // An up-down control keeps its range in the second parameter: the minimum in IconID and the
  // maximum in lParam, here 1 and 99 from the description.
  EXPECT_EQ(copies.pOptType->pOptParam[1].IconID, 1u);
  EXPECT_EQ(copies.pOptType->pOptParam[1].lParam, 99);
  EXPECT_EQ(copies.Sel, 3);
  // The sub-node without an action is a check box, checked for "On".
  ASSERT_NE(copies.pExtChkBox, nullptr);
  // The check box and the push button share one pointer in OPTITEM, and this flag tells which of
  // them it is.
  EXPECT_FALSE(copies.Flags & OPTIF_EXT_IS_EXTPUSH);
  EXPECT_TRUE(copies.Flags & OPTIF_ECB_CHECKED);

  const OPTITEM& group = page->GetItems()[1];
  EXPECT_EQ(group.pOptType, nullptr);
  EXPECT_EQ(group.Sel, 64077) << "a heading shows its icon";
  EXPECT_LT(copies.Level, page->Item("Finish").Level);
  EXPECT_EQ(page->Item("Finish").pOptType->Type, TVOT_COMBOBOX);
  EXPECT_EQ(page->Item("Finish").pOptType->Count, 2);
  EXPECT_EQ(page->Item("Setup").pOptType->Type, TVOT_PUSHBUTTON);
}

TEST_F(TreeTab, ChangesAreWrittenAndReadBack) {
  const auto page = MakePage();
  EXPECT_EQ(page->Change("Copies", 7), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(Current("Copies"), "7");
  EXPECT_EQ(page->Change("Finish", 1), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(Current("Finish"), "Staple");

  OPTITEM& copies = page->Item("Copies");
  CPSUICBPARAM param{};
  param.cbSize = sizeof param;
  param.pCurItem = &copies;
  // Clears the check mark as a click would before the callback runs; the callback reads the new
  // state from the flag and writes "Off".
  copies.Flags &= ~OPTIF_ECB_CHECKED;
  EXPECT_EQ(page->OnExtCheckBoxChanged(param), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(Current("Collate"), "Off");

  // A change made elsewhere shows on the next refresh.
  ASSERT_EQ(dataMgr_.SetCurrentOptionA("Collate", "On"), S_OK);
  ASSERT_EQ(dataMgr_.SetCurrentOptionA("Finish", "None"), S_OK);
  // Removes the mark that the earlier edit may have left, so that finding it again proves the
  // refresh set it.
  copies.Flags &= ~OPTIF_CHANGED;
  EXPECT_TRUE(page->RefreshItems());
  EXPECT_TRUE(copies.Flags & OPTIF_ECB_CHECKED);
  EXPECT_TRUE(copies.Flags & OPTIF_CHANGED);
  EXPECT_EQ(page->Item("Finish").Sel, 0);

  // A dialog that cannot be made changes nothing.
  EXPECT_EQ(page->OpenDialog("DLG_D900_Missing", nullptr), 0);
}

TEST_F(TreeTab, ConstraintKindsHideGreyAndRestoreItems) {
  const auto page = MakePage();
  // Kind 9 hides an item and kind 8 greys it. Collate has no item of its own, so its 8 appears as
  // OPTIF_EXT_DISABLED on the Copies item.
  view_->kinds = {{"Copies", 9}, {"Finish", 8}, {"Collate", 8}};
  page->RefreshItems();
  EXPECT_TRUE(page->Item("Copies").Flags & OPTIF_HIDE);
  EXPECT_TRUE(page->Item("Copies").Flags & OPTIF_EXT_DISABLED);
  EXPECT_TRUE(page->Item("Finish").Flags & OPTIF_DISABLED);

  view_->kinds.clear();
  // Without this, marks from the first refresh could pass for those that the restoring refresh
  // must set.
  for (OPTITEM& item : page->GetItems()) item.Flags &= ~OPTIF_CHANGED;
  EXPECT_TRUE(page->RefreshItems());
  for (const char* keyword : {"Copies", "Finish"}) {
    const OPTITEM& item = page->Item(keyword);
    EXPECT_FALSE(item.Flags & (OPTIF_HIDE | OPTIF_DISABLED | OPTIF_EXT_DISABLED)) << keyword;
    EXPECT_TRUE(item.Flags & OPTIF_CHANGED) << keyword;
  }
}

TEST_F(TreeTab, AReadOnlySheetLeavesOnlyDialogButtonsUsable) {
  // Has to come before MakePage, since the test does not refresh the page and expects the locks
  // right after Initialize.
  info_.ClearEditable();
  const auto page = MakePage();
  EXPECT_TRUE(page->Item("Copies").Flags & OPTIF_DISABLED);
  EXPECT_TRUE(page->Item("Finish").Flags & OPTIF_DISABLED);
  // Apply is a push button like Setup, but its action resets settings instead of opening a dialog,
  // so it is locked.
  EXPECT_TRUE(page->Item("Apply").Flags & OPTIF_DISABLED);
  EXPECT_FALSE(page->Item("Setup").Flags & OPTIF_DISABLED) << "its action opens a dialog";
  CPSUICBPARAM param{};
  param.cbSize = sizeof param;
  EXPECT_EQ(page->OnApplyNow(param), CPSUICB_ACTION_NONE) << "nothing is applied";
}

TEST_F(TreeTab, DefaultsResetEveryItemAndItsExtension) {
  const auto page = MakePage();
  page->Change("Copies", 12);
  // Written past the page and without a refresh, so the stored option is "Off" while the item was
  // last filled from "On". The reset must still bring the option back to "On".
  ASSERT_EQ(dataMgr_.SetCurrentOptionA("Collate", "Off"), S_OK);
  page->Change("Finish", 1);
  EXPECT_TRUE(page->ResetToDefaults());
  EXPECT_EQ(Current("Copies"), "1");
  EXPECT_EQ(Current("Collate"), "On");
  EXPECT_EQ(Current("Finish"), "None");
  // The item follows as well, from 12 back to 1, without a separate RefreshItems call.
  EXPECT_EQ(page->Item("Copies").Sel, 1);
}

// The Advanced page's constraint view never shows the resource modules or
// the page region, and the document monitor's switch only with its client.
TEST_F(TreeTab, TheAdvancedViewHidesItsThreeFeatures) {
  for (const bool client : {false, true}) {
    Qvpf::CCstHandler_Lumiva view(cst_.get(), client);
    EXPECT_EQ(view.GetFeatureConstraintLevel("RESDLL"), 9u);
    EXPECT_EQ(view.GetFeatureConstraintLevel("PageRegion"), 9u);
    // With the client present the view passes on the wrapped handler's answer, so the expected
    // value is asked from that handler rather than fixed; without it the answer is 9, the hiding
    // kind.
    EXPECT_EQ(view.GetFeatureConstraintLevel("UseJobscope"),
              client ? cst_->GetFeatureConstraintLevel("UseJobscope") : 9u);
    EXPECT_EQ(view.GetFeatureConstraintLevel("Copies"), cst_->GetFeatureConstraintLevel("Copies"));
  }
}

}  // namespace
