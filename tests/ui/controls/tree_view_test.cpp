// A tree of a small layout in a real tree view: bound nodes show their
// feature's name, an unbound one the string of its "*rcNameID:"; a node of a
// feature the model lacks goes with everything below it, an unbound node
// without children goes too, and a tree left without nodes is hidden.
#include "ui/controls/tree_view.h"

#include <gtest/gtest.h>

#include <win/commctrl.h>
#include <win/testing.h>

#include "../host/described_data_mgr.h"
#include "framework/base/text_convert.h"
#include "framework/description/resource_handler.h"
#include "ui/host/system_ui_info.h"

namespace {

namespace ui = qvtest::ui;

// Both ids must match the last number of the trees' "*Resource:" entries in the description below,
// since the fixture creates its tree windows under these ids.
constexpr int kTreeItem = 1901;
constexpr int kEmptyTreeItem = 1902;

// ND_T900_StapleCount is bound to Duplex, which is declared, so it can only disappear because its
// parent names the undeclared feature Missing. If it stayed, "2-Sided Printing" would show up
// twice.
constexpr const char* kTreeDescription =
    "*Feature: RESDLL\n{\n    *Option: Texts\n    {\n        *Name: qvstr.dll\n    }\n}\n"
    "*Feature: PaperSize\n{\n    *Name: \"Paper Size\"\n    *Option: A4\n    {\n    }\n}\n"
    "*Feature: Duplex\n{\n    *Name: \"2-Sided Printing\"\n    *Option: None\n    {\n    }\n}\n"
    "*LayoutHierarchy: DOCPROP\n{\n    *Tab: TAB_T900_Tree\n}\n"
    "*Tab: TAB_T900_Tree\n{\n"
    "    *Tree: TV_T900_Settings\n    {\n        *Resource: RESDLL.Texts.1901\n"
    "        *Node: ND_T900_Basic\n        {\n            *rcNameID: RESDLL.Texts.30002\n"
    "            *Node: ND_T900_Paper\n            {\n                *Feature: PaperSize\n            }\n"
    "            *Node: ND_T900_Duplex\n            {\n                *Feature: Duplex\n            }\n"
    "        }\n"
    "        *Node: ND_T900_Stapling\n        {\n            *Feature: Missing\n"
    "            *Node: ND_T900_StapleCount\n            {\n                *Feature: Duplex\n            }\n"
    "        }\n"
    "        *Node: ND_T900_Empty\n        {\n            *rcNameID: RESDLL.Texts.30003\n        }\n"
    "    }\n"
    "    *Tree: TV_T900_Nothing\n    {\n        *Resource: RESDLL.Texts.1902\n"
    "        *Node: ND_T900_Gone\n        {\n            *Feature: Missing\n        }\n"
    "    }\n"
    "}\n";

// Builds a Windows path from the build's folder with slashes: "/src/modules" becomes
// "Z:\src\modules". Each char is widened on its own, so the folder name has to be plain ASCII.
std::u16string ResourceFolder() {
  std::u16string folder = u"Z:";
  for (char c : std::string(QV_RESOURCE_DIR "/modules")) folder.push_back(c == '/' ? u'\\' : c);
  return folder;
}

class TreeView : public DescribedDataMgrTest {
 protected:
  TreeView() : DescribedDataMgrTest(kTreeDescription), resources_(ResourceFolder()) {
    // The handler is passed by address, so it is a fixture member that lasts through the test
    // body.
    dataMgr_.SetResourceHandler(&resources_);
    // "#32770" is the system's dialog class. The parent has to be visible itself, because
    // IsWindowVisible is false for a child of any hidden window and the hiding test would then
    // pass for the wrong reason.
    dialog_ = CreateWindowExW(0, u"#32770", u"Page", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                              nullptr, nullptr);
    for (int id : {kTreeItem, kEmptyTreeItem})
      CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, dialog_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  ~TreeView() override { ui::ResetUi(); }

  Qvpf::CCtrlArgs Args(const char* name) {
    Qvpf::CCtrlArgs args;
    args.info = &info_;
    args.dataMgr = &dataMgr_;
    args.dialog = dialog_;
    args.name = name;
    return args;
  }

  Qvpf::CResourceHandler resources_;
  Qvpf::CSystemUIInfo info_{nullptr, nullptr, nullptr, Qvpf::kSheetDocument};
  HWND dialog_ = nullptr;
};

TEST_F(TreeView, NodesShowTheirNamesAndANodeOfAMissingFeatureGoesWithItsSubtree) {
  auto tree = Qvpf::CTreeView::Make(Args("TV_T900_Settings"));
  ASSERT_TRUE(tree->Init(nullptr));
  tree->RefreshFromSetting(nullptr);
  // Three of the six described nodes are left: ND_T900_Stapling, its child and ND_T900_Empty are
  // gone. The texts come parent first, then its children in layout order.
  EXPECT_EQ(ui::TreeItemTexts(GetDlgItem(dialog_, kTreeItem)),
            (std::vector<std::u16string>{u"Basic", u"Paper Size", u"2-Sided Printing"}));
  auto* root = static_cast<Qvpf::CTreeView*>(tree.get());
  // Counts only the nodes directly under the root, so it is 1 for "Basic" although the window
  // holds three items.
  ASSERT_EQ(root->GetChildren().size(), 1u);
  EXPECT_NE(root->GetChildren().front()->GetItemHandle(), nullptr);
  // Nothing changes the tree, so a refresh leaves it as it is.
  tree->Refresh(nullptr);
  EXPECT_EQ(ui::TreeItemTexts(GetDlgItem(dialog_, kTreeItem)).size(), 3u);
}

TEST_F(TreeView, ATreeWithoutANodeToShowIsHiddenAndDropped) {
  HWND window = GetDlgItem(dialog_, kEmptyTreeItem);
  auto tree = Qvpf::CTreeView::Make(Args("TV_T900_Nothing"));
  // The tree's only node is bound to Missing, so nothing is left to show and Init reports failure.
  EXPECT_FALSE(tree->Init(nullptr));
  EXPECT_FALSE(IsWindowVisible(window));
}

}  // namespace
