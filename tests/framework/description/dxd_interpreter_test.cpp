// The interpreters of layout entries: which entries each accepts, switches
// evaluated through a real device model manager, and resource references
// that are missing or malformed.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "framework/description/ctrl_interpreter.h"
#include "framework/description/dlg_interpreter.h"
#include "framework/description/dxd_layout_access.h"
#include "framework/description/layout_handler.h"
#include "framework/description/layout_info.h"
#include "framework/description/root_interpreter.h"
#include "support/model_managers.h"

namespace {

using Qvpf::LayoutNames;

// The default is written as None whatever options are passed. The options must end with a line
// break, because the closing brace follows them directly.
std::string Feature(const std::string& name, const std::string& options) {
  return "*Feature: " + name + "\n{\n    *DefaultOption: None\n" + options + "}\n";
}

// An empty body still gives the option a block, just one with nothing in it. A body has to bring
// its own indentation and final line break.
std::string Option(const std::string& name, const std::string& body = "") {
  return "    *Option: " + name + "\n    {\n" + body + "    }\n";
}

// The result ends with a line break, so blocks can be joined with + or passed as the body of
// another block, which is how the nested switches below are built.
std::string Block(const std::string& statement, const std::string& body) { return statement + "\n{\n" + body + "}\n"; }

// CMB_Switched nests a switch on Punch inside the Long case of a switch on Duplex, and
// CMB_NoBranch has no default to fall back on. Staple has no feature block of its own, so a reader
// that returns it is passing on the name as written.
const std::string kInterpretedDescription =
    Feature("Duplex", Option("None") + Option("Long") + Option("Short")) +
    Feature("Punch", Option("None") + Option("On")) +
    Feature("RESDLL", Option("Texts", "        *Name: texts.dll\n") + Option("Unnamed")) +
    Block("*ComboBox: CMB_Switched",
          Block("*Switch: Duplex",
                Block("*Case: Long",
                      "*Feature: Staple\n*HelpID: 7\n" + Block("*Switch: Punch", Block("*Case: On", "*Tip: holes\n"))) +
                    Block("*Default:", "*Feature: Punch\n"))) +
    Block("*ComboBox: CMB_NoBranch", Block("*Switch: Duplex", Block("*Case: Long", "*Feature: Staple\n"))) +
    Block("*ComboBox: CMB_Unknown", Block("*Switch: NoSuchFeature", Block("*Default:", "*Feature: Staple\n"))) +
    Block("*ComboBox: CMB_Resources",
          "*Resource: RESDLL.Texts.12\n*Title: RESDLL.Texts.12x\n*rcNameID: RESDLL.Texts\n"
          "*SubResource: Texts.12\n*FavoriteName: RESDLL.Other.12\n") +
    Block("*ComboBox: CMB_More", "*Resource: RESDLL.Unnamed.5\n*Title: RESDLL.Texts.\n*rcNameID: RESDLL.Texts.-3\n");

class Interpreters : public testing::Test {
 protected:
  // Builds the entry straight from the node, without a layout handler. A name that is not found is
  // reported, but still yields an entry over a zeroed node.
  Qvpf::CLayoutInfo Control(const char* name) {
    constexpr int kComboBoxRow = 18;
    Qvpf::DDNodeRef node{};
    EXPECT_TRUE(access_.FindConstruct(nullptr, "*ComboBox:", name, &node)) << name;
    return Qvpf::CLayoutInfo(node, nullptr, kComboBoxRow, name);
  }
  // An ASSERT that fails here leaves only this helper; the calling test goes on with the old
  // option.
  void Set(const char* feature, const char* option) {
    ASSERT_EQ(model_.manager().SetCurrentOptionA(feature, option), S_OK) << feature << "=" << option;
  }

  // Each member is built from the ones before it, so this order has to stay: the access reads the
  // model's description, and the interpreter uses both the access and the manager.
  qvtest::TextModelManager model_{kInterpretedDescription};
  Qvpf::CDXDLayoutAccess access_{model_.description()};
  Qvpf::CCtrlInterpreter controls_{access_, &model_.manager()};
};

TEST_F(Interpreters, EachAcceptsItsTypesAndLevels) {
  const struct {
    int row;
    bool root, dialog, control;
  } cases[] = {
      {0, true, false, false},   // Root
      {1, false, true, false},   // *Tab:
      {4, false, true, false},   // *PropPage:
      {5, false, false, true},   // *Menu: at level 1
      {6, false, false, true},   // *Tree: at level 1
      {7, false, false, true},   // *Menu: at level 2
      {14, false, false, true},  // *StaticTextWithGroup:
      {32, false, false, true},  // *StaticControl:
  };
  // The plain base accepts none of the rows; accepting entries is left to the derived
  // interpreters.
  Qvpf::CDXDInterpreter base(access_, nullptr);
  Qvpf::CRootInterpreter root(access_, nullptr);
  Qvpf::CDlgInterpreter dialogs(access_, nullptr);
  for (const auto& c : cases) {
    // The node is zeroed and the name is the same for each row, so the answer can depend only on
    // the row number.
    const Qvpf::CLayoutInfo entry(Qvpf::DDNodeRef{}, nullptr, c.row, "entry");
    EXPECT_FALSE(base.CanInterpret(entry)) << c.row;
    EXPECT_EQ(root.CanInterpret(entry), c.root) << c.row;
    EXPECT_EQ(dialogs.CanInterpret(entry), c.dialog) << c.row;
    EXPECT_EQ(controls_.CanInterpret(entry), c.control) << c.row;
  }
}

TEST_F(Interpreters, SwitchesFollowTheManagersCurrentOptions) {
  // With Duplex=Long the case gives Staple and help 7, and Punch=On adds the tip from the inner
  // switch. With Duplex=Short the default gives Punch and neither help nor tip, even while Punch
  // is On, because the inner switch belongs to the Long case.
  const struct {
    const char* duplex;
    const char* punch;
    const char* entry;
    const char* feature;  // empty: none
    const char* help;
    const char* tip;
  } cases[] = {
      {"Long", "None", "CMB_Switched", "Staple", "7", ""}, {"Long", "On", "CMB_Switched", "Staple", "7", "holes"},
      {"Short", "On", "CMB_Switched", "Punch", "", ""},  // the default
      {"Short", "None", "CMB_NoBranch", "", "", ""},       {"Long", "None", "CMB_NoBranch", "Staple", "", ""},
      {"Long", "None", "CMB_Unknown", "", "", ""},  // a feature the manager cannot read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " Duplex=" + c.duplex + " Punch=" + c.punch);
    // The manager keeps its options from one case to the next, so both features are set each time.
    Set("Duplex", c.duplex);
    Set("Punch", c.punch);
    const Qvpf::CLayoutInfo entry = Control(c.entry);
    std::string feature = "kept";
    // When no branch supplies a feature, GetFeature returns false and leaves the string as it was.
    EXPECT_EQ(controls_.GetFeature(entry, feature), *c.feature != '\0');
    EXPECT_EQ(feature, *c.feature ? c.feature : "kept");
    std::string text = "stale";
    // Attributes behave differently from features: a missing one comes back empty, not as the
    // "stale" text passed in.
    EXPECT_EQ(controls_.GetAttribute(text, "*HelpID:", entry), c.help);
    EXPECT_EQ(controls_.GetAttribute(text, "*Tip:", entry), c.tip);
  }
  // Every branch counts for the list of features, whatever the settings.
  LayoutNames features;
  // The last case left Duplex at Long, where only Staple applies, yet Punch from the default is
  // listed too. The expected order is not that of the description, where Staple comes first.
  ASSERT_TRUE(controls_.GetFeatures(Control("CMB_Switched"), features));
  EXPECT_EQ(features, (LayoutNames{"Punch", "Staple"}));
  // Without a manager no switch has a branch.
  Qvpf::CCtrlInterpreter unbound(access_, nullptr);
  std::string feature;
  // Even the "*Default:" branch, which would give Punch, is not taken.
  EXPECT_FALSE(unbound.GetFeature(Control("CMB_Switched"), feature));
}

TEST_F(Interpreters, ResourceReferencesNeedTheModuleKeyAndADecimalId) {
  // The kind is not always the keyword: "Name" is read from "*rcNameID:". An empty id is accepted
  // here as 0, although Qvpf::ParseResourceRef refuses "RESDLL.StringRes." for the same reason.
  const struct {
    const char* entry;
    const char* kind;
    bool found;
    const char16_t* module;  // as found; "kept" when not
    UINT id;
  } cases[] = {
      {"CMB_Resources", "Resource", true, u"texts.dll", 12},
      {"CMB_Resources", "Title", false, u"", 0},         // not all digits
      {"CMB_Resources", "Name", false, u"", 0},          // no "." after the key
      {"CMB_Resources", "SubResource", false, u"", 0},   // no "RESDLL."
      {"CMB_Resources", "FavoriteName", false, u"", 0},  // no such module key
      {"CMB_More", "Resource", true, u"kept", 5},        // an option without "*Name:"
      {"CMB_More", "Title", true, u"texts.dll", 0},      // an empty id reads as 0
      {"CMB_More", "Name", false, u"", 0},               // a signed id
      {"CMB_More", "FavoriteName", false, u"", 0},       // no statement
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.kind);
    std::u16string module = u"kept";
    UINT id = 99;
    // A failure sets the id to 0 but leaves the module alone. A found reference may leave it alone
    // too, when its option has no "*Name:", so a caller that reuses the string would see the
    // previous module.
    EXPECT_EQ(controls_.GetResource(Control(c.entry), c.kind, module, id), c.found);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(module, c.found ? c.module : u"kept");
  }
  std::u16string module;
  UINT id = 0;
  try {
    controls_.GetResource(Control("CMB_Resources"), "Icon", module, id);
    // Reached only if the call returns. An unknown kind is a caller's mistake and throws, unlike a
    // missing statement, which returns false.
    ADD_FAILURE() << "an unknown kind was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CDXDInterpreter::GetResource");
  }
}

}  // namespace

namespace {

// The reader over interpreters: unknown names, a hierarchy that lists an
// entry inside itself, and a reader initialised twice.
TEST(LayoutReader, MalformedHierarchiesAndUnknownNamesEndCleanly) {
  // TAB_A contains DLG_B, which lists TAB_A again, so a walk that followed names without a stop
  // would not end. TAB_A is also the name of two separate blocks, a "*Tab:" and a "*Dialog:", each
  // holding a check box of its own.
  qvtest::TextModelManager model(
      Feature("Duplex", Option("None")) +
      Block("*LayoutHierarchy: DOCPROP", Block("*Tab: TAB_A", Block("*Dialog: DLG_B", "*Tab: TAB_A\n"))) +
      Block("*Tab: TAB_A", "*CheckBox: CHK_A\n{\n}\n") + Block("*Dialog: TAB_A", "*CheckBox: CHK_Held\n{\n}\n"));
  Qvpf::CLayoutHandler layout;
  ASSERT_TRUE(layout.Initialize(model.description(), &model.manager()));
  LayoutNames all;
  // With false the names come in the order of the walk and the repeated TAB_A is kept, but not
  // entered again. With true they are sorted and each appears once.
  ASSERT_TRUE(layout.EnumDescendants("Root", all, false));
  EXPECT_EQ(all, (LayoutNames{"TAB_A", "DLG_B", "TAB_A"}));
  LayoutNames sorted;
  ASSERT_TRUE(layout.EnumDescendants("Root", sorted, true));
  EXPECT_EQ(sorted, (LayoutNames{"DLG_B", "TAB_A"}));

  LayoutNames top;
  // DLG_B counts as a top level although it is nested inside TAB_A.
  ASSERT_TRUE(layout.EnumTopLevels("DOCPROP", top));
  EXPECT_EQ(top, (LayoutNames{"DLG_B", "TAB_A"}));
  // Without "RESDLL" there are no modules; only two kinds of default module.
  LayoutNames modules;
  EXPECT_FALSE(layout.EnumResourceModules(modules));
  std::u16string defaultModule = u"kept";
  EXPECT_FALSE(layout.GetDefaultResourceModule("Other", defaultModule));

  // A second start keeps the entries the first one built valid.
  ASSERT_TRUE(layout.Initialize(model.description(), &model.manager()));
  // CHK_Held comes from the dialog block and CHK_A from the tab block, so both blocks named TAB_A
  // are still reachable after the second start.
  EXPECT_EQ(layout.GetLayoutLevel("CHK_Held"), 2);
  EXPECT_EQ(layout.GetLayoutTypeID("CHK_A"), 18);

  std::string text;
  std::u16string module;
  UINT id = 0;
  // The calls capture the local variables by reference and run in the loop below. The expected
  // text tells where a name is refused: most calls fail in the shared search for an interpreter,
  // while an unknown hierarchy such as OTHER gets as far as the root interpreter.
  const struct {
    const char* operation;
    std::function<void()> call;
    const char* message;
  } unknown[] = {
      {"EnumLayout", [&] { layout.EnumLayout("NoSuch", all, true); }, "CLayoutHandler::GetInterpreter()"},
      {"GetResource", [&] { layout.GetResource("NoSuch", "Title", module, id); }, "CLayoutHandler::GetInterpreter()"},
      {"GetFeature", [&] { layout.GetFeature("NoSuch", text); }, "CLayoutHandler::GetInterpreter()"},
      {"GetFeatures", [&] { layout.GetFeatures("NoSuch", all); }, "CLayoutHandler::GetInterpreter()"},
      {"GetLayoutAttrID", [&] { layout.GetLayoutAttrID(text, "*Tip:", "NoSuch"); }, "CLayoutHandler::GetInterpreter()"},
      {"GetLayoutLevel", [&] { layout.GetLayoutLevel("NoSuch"); }, "CLayoutHandler::GetInterpreter()"},
      {"GetLayoutTypeID", [&] { layout.GetLayoutTypeID("NoSuch"); }, "CLayoutHandler::GetLayoutTypeID()"},
      {"EnumTopLevels", [&] { layout.EnumTopLevels("OTHER", all); }, "CRootInterpreter::EnumTopLevels"},
      {"EnumTabs", [&] { layout.EnumTabs("OTHER", all); }, "CRootInterpreter::EnumTabs"},
  };
  for (const auto& u : unknown) {
    try {
      u.call();
      ADD_FAILURE() << u.operation << " accepted an unknown name";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), u.message) << u.operation;
    }
  }
}

}  // namespace
