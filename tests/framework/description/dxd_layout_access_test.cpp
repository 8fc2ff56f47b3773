// The layout reader's two lookups by level over a small description: which
// statements of a block are children of a level, in the type table's order
// or in the description's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/description/dxd_layout_access.h"
#include "support/model_managers.h"

namespace {

using Qvpf::LayoutNames;

// The combo box stands before the static text and MNU_Top before DLG_B, the reverse of the type
// table, so the two orders give different results.
const char kLayout[] =
    "*Feature: Duplex\n{\n    *DefaultOption: None\n    *Option: None\n    {\n    }\n}\n"
    "*Tab: TAB_A\n{\n    *Feature: Duplex\n    *ComboBox: CMB_A\n    {\n    }\n    *StaticText: STC_B\n    {\n    }\n"
    "    *Menu: MNU_C\n    {\n        *MenuItem: MNI_D\n        {\n        }\n    }\n"
    "    *RadioButtons: RBS_E\n    {\n    }\n}\n"
    "*Menu: MNU_Top\n{\n}\n"
    "*Dialog: DLG_B\n{\n}\n"
    "*Tab: TAB_Empty\n{\n}\n";

class LayoutAccess : public testing::Test {
 protected:
  // A "*Tab:" of the outermost statements, or a "*Menu:" in "TAB_A".
  Qvpf::DDNodeRef Block(const std::string& name) {
    Qvpf::DDNodeRef tab{}, node{};
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool menu = name.rfind("MNU_", 0) == 0;
    // The tab is needed in both cases, since a menu is then looked up inside TAB_A. MNU_Top, an
    // outermost statement, therefore cannot be found this way.
    EXPECT_TRUE(access_.FindConstruct(nullptr, "*Tab:", menu ? "TAB_A" : name.c_str(), &tab));
    EXPECT_TRUE(!menu || access_.FindConstruct(&tab, "*Menu:", name.c_str(), &node)) << name;
    return menu ? node : tab;
  }

  qvtest::TextModelManager model_{kLayout};
  Qvpf::CDXDLayoutAccess access_{model_.description()};
};

TEST_F(LayoutAccess, ChildrenOfALevelComeInTableOrderOrInDescriptionOrder) {
  // The "*Feature:" in TAB_A is listed at no level, and neither is MNI_D, which is a child of
  // MNU_C and not of the tab. With deeper set, level 2 also takes in level 3: grouped by level in
  // one order, mixed as written in the other.
  const struct {
    const char* block;  // null: the outermost statements
    int level;
    bool deeper;
    LayoutNames grouped, ordered;
  } cases[] = {
      {"TAB_A", 2, false, {"MNU_C", "RBS_E"}, {"MNU_C", "RBS_E"}},
      {"TAB_A", 3, false, {"STC_B", "CMB_A"}, {"CMB_A", "STC_B"}},
      {"TAB_A", 2, true, {"MNU_C", "RBS_E", "STC_B", "CMB_A"}, {"CMB_A", "STC_B", "MNU_C", "RBS_E"}},
      {"MNU_C", 2, false, {"MNI_D"}, {"MNI_D"}},
      {"TAB_Empty", 2, true, {}, {}},
      {nullptr, 1, false, {"TAB_A", "TAB_Empty", "DLG_B", "MNU_Top"}, {"TAB_A", "MNU_Top", "DLG_B", "TAB_Empty"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.block ? c.block : "outermost") + " level " + std::to_string(c.level) +
                 (c.deeper ? " and deeper" : ""));
    Qvpf::DDNodeRef block{};
    if (c.block) block = Block(c.block);
    const Qvpf::DDNodeRef* node = c.block ? &block : nullptr;

    std::vector<Qvpf::DDNodeRef> nodes{Qvpf::DDNodeRef{}};  // appended to, not replaced
    EXPECT_EQ(access_.CollectChildrenOfLevel(node, c.level, nodes, c.deeper), c.grouped.size());
    LayoutNames values;
    // Starts at 1 to pass over the placeholder, which the returned count leaves out as well.
    for (size_t i = 1; i < nodes.size(); ++i) values.push_back(access_.NodeValue(nodes[i]));
    EXPECT_EQ(values, c.grouped);

    LayoutNames grouped{"kept"}, ordered{"kept"};
    access_.EnumValuesOfLevel(node, c.level, grouped, c.deeper, false);
    access_.EnumValuesOfLevel(node, c.level, ordered, c.deeper, true);
    // Removes "kept"; had the call replaced the list, a real value would go instead and the
    // comparison would fail.
    grouped.pop_front();
    ordered.pop_front();
    EXPECT_EQ(grouped, c.grouped);
    EXPECT_EQ(ordered, c.ordered);
  }
}

}  // namespace
