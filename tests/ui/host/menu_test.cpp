// Menus built from a small layout: entries made by the control factory with
// consecutive command ids, separators never leading, trailing or doubled,
// option items (hidden options take no id, the current one checked, dimmed
// ones grey) that change the setting they show, the papers the device
// reports in its trays, the padding of a menu shown below a window, and the
// small objects the menus' callers make.
#include <gmock/gmock.h>

#include <win/testing.h>

#include <memory>
#include <string>

#include "described_data_mgr.h"
#include "framework/description/resource_handler.h"
#include "ui/host/adc_infomation_control.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/menu.h"
#include "ui/host/menu_action.h"
#include "ui/host/menu_items_paper_in_device.h"
#include "ui/host/system_ui_info.h"

namespace qvtest::ui {

void PrintTo(const MenuItemRecord& item, std::ostream* out) {
  *out << (item.separator ? std::string("---") : testing::PrintToString(item.text)) << " id " << item.id
       << (item.checked ? " checked" : "") << (item.grey ? " grey" : "");
}

}  // namespace qvtest::ui

namespace {

using qvtest::ui::MenuItemRecord;
using testing::ElementsAre;

std::string Option(const char* keyword, const char* name) {
  return std::string("    *Option: ") + keyword + "\n    {\n        *Name: \"" + name + "\"\n    }\n";
}
std::string TextFeature(const std::string& name) {
  return "*Feature: " + name + "\n{\n    *InputType: Text\n    *MaxLength: 32\n}\n";
}
std::string Entry(const char* keyword, const char* name, const char* feature = nullptr) {
  return std::string("    ") + keyword + " " + name + "\n    {\n" +
         (feature ? std::string("        *Feature: ") + feature + "\n" : "") + "    }\n";
}

std::string MenuDescription(const char* units) {
  std::string text =
      "*Feature: Pick\n{\n    *Name: \"Pick\"\n" + Option("A", "Alpha") + Option("B", "Beta") + Option("C", "Gamma") +
      Option("D", "Delta") + "}\n" + "*Feature: Hider\n{\n" + Option("Off", "Off") + Option("On", "On") + "}\n" +
      "*Feature: Dimmer\n{\n" + Option("Off", "Off") + Option("On", "On") + "}\n" +
      "*Feature: Actor\n{\n    *Name: \"&Colour Settings\"\n    *Action: OpenDialog DLG_D900_Colour\n}\n" +
      "*ConstraintsArray: CA_Hider_Pick\n{\n    *Constraint: LIST(Hider.On, NORMAL, NONE)\n"
      "    *Constraint: LIST(Pick.A, HIDE, NONE)\n}\n"
      "*ConstraintsArray: CA_Dimmer_Pick\n{\n    *Constraint: LIST(Dimmer.On, NORMAL, NONE)\n"
      "    *Constraint: LIST(Pick.D, DIMOUT, NONE)\n}\n";
  // The trays: the feature set that reads them, the bins and what each holds.
  text += "*Feature: pfsst_FeatureSet\n{\n" + Option("Standard", "Standard") + Option("QV", "QV") + "}\n";
  text += "*Feature: GetTrayInfomation\n{\n" + Option("Off", "Off") + Option("On", "On") + "}\n";
  text += "*Feature: InputBin\n{\n" + Option("Auto", "Auto") + Option("Tray1", "Tray 1") + Option("Bypass", "Bypass") +
          Option("Tray2", "Tray 2") + Option("Tray3", "Tray 3") + Option("Tray4", "Tray 4") + "}\n";
  text +=
      "*Feature: PaperSize\n{\n" + Option("A4", "A4") + Option("A5", "A5") + Option("SpecifySize", "Custom") + "}\n";
  text += "*Feature: PaperType\n{\n" + Option("Plain", "Plain") + Option("Thick", "Thick") + "}\n";
  text += "*Feature: PaperColor\n{\n" + Option("White", "White") + Option("Blue", "Blue") + "}\n";
  text += std::string("*Feature: Units\n{\n    *DefaultOption: ") + units + "\n" + Option("Millimeter", "mm") +
          Option("Inches", "in") + "}\n";
  text += "*Feature: CustomPageWidth\n{\n    *InputType: Integer\n    *MaxValue: 9999\n}\n";
  text += "*Feature: CustomPageLength\n{\n    *InputType: Integer\n    *MaxValue: 9999\n}\n";
  for (const char* base : {"PaperSize_Tray", "PaperColor_Tray", "PaperType_Tray"})
    for (int tray = 1; tray <= 5; ++tray) text += TextFeature(base + std::to_string(tray));
  text +=
      "*ConstraintsArray: CA_Blue_Thick\n{\n    *Constraint: LIST(PaperColor.Blue, NORMAL, NONE)\n"
      "    *Constraint: LIST(PaperType.Thick, DIMOUT, NONE)\n}\n";
  // The layout: a menu whose separators need tidying, and the tray menu.
  text += "*Menu: MN_T900_Menu\n{\n" + Entry("*MenuSeparator:", "MS_T900_1") + Entry("*MenuItem:", "MI_Pick", "Pick") +
          Entry("*MenuSeparator:", "MS_T900_2") + Entry("*MenuSeparator:", "MS_T900_3") +
          Entry("*MenuItem:", "MI_Actor", "Actor") + Entry("*MenuSeparator:", "MS_T900_4") + "}\n";
  text += "*Menu: MN_T900_Trays\n{\n" + Entry("*MenuItem:", "MI_PaperInDevice") + "}\n";
  // A menu nested in another, its caption the current option of its feature.
  text += "*Menu: MN_T900_Outer\n{\n" + Entry("*MenuItem:", "MI_OuterActor", "Actor") +
          "    *Menu: MN_T900_Inner\n    {\n        *Feature: Pick\n" +
          "        *MenuItem: MI_InnerPick\n        {\n            *Feature: Pick\n        }\n    }\n}\n";
  return text;
}

class MenuTest : public DescribedDataMgrTest {
 protected:
  explicit MenuTest(const char* units = "Millimeter") : DescribedDataMgrTest(MenuDescription(units)) {
    dataMgr_.SetResourceHandler(&resources_);
    qvtest::ui::ResetUi();
    page_ = qvtest::CreateTestWindow(nullptr, nullptr, u"Page");
    ShowWindow(page_, SW_SHOW);
  }
  ~MenuTest() override { qvtest::ui::ResetUi(); }

  std::unique_ptr<Qvpf::CMenu> MakeMenu(const std::string& name) {
    auto entry = Qvpf::AsMenuEntry(creator_.CreateMenuEntry(page_, Qvpf::kTypeMenu, name, 1));
    auto* menu = dynamic_cast<Qvpf::CMenu*>(entry.get());
    if (menu == nullptr) return nullptr;
    entry.release();
    return std::unique_ptr<Qvpf::CMenu>(menu);
  }

  // Shows the menu, choosing the item with the text; the items it showed.
  std::vector<MenuItemRecord> Choose(Qvpf::CMenu& menu, const std::u16string& text, bool* handled = nullptr) {
    qvtest::ui::AnswerNextMenuItem(text);
    const bool done = menu.TrackPopup(POINT{10, 10});
    if (handled) *handled = done;
    const auto log = qvtest::ui::PopupMenuLog();
    return log.empty() ? std::vector<MenuItemRecord>{} : log.back().items;
  }

  std::string Current(const std::string& feature) {
    std::string value;
    dataMgr_.GetCurrentOptionA(feature, value);
    return value;
  }

  void SetTray(int tray, const char* size, const char* color, const char* type) {
    const std::string number = std::to_string(tray);
    Set("PaperSize_Tray" + number, size);
    Set("PaperColor_Tray" + number, color);
    Set("PaperType_Tray" + number, type);
  }

  // The description names no string module: model strings are missing.
  Qvpf::CResourceHandler resources_{model_.description()->GetFolder()};
  Qvpf::CSystemUIInfo info_{nullptr, nullptr, nullptr, Qvpf::kSheetDocument};
  Qvpf::CCtrCreator creator_{&info_, &dataMgr_};
  HWND page_ = nullptr;
};

MATCHER_P4(Shows, text, id, checked, grey, "") {
  return arg.text == text && arg.id == static_cast<UINT>(id) && arg.checked == checked && arg.grey == grey &&
         !arg.separator;
}
MATCHER_P(SeparatorWithId, id, "") { return arg.separator && arg.id == static_cast<UINT>(id); }

TEST_F(MenuTest, EntriesTakeConsecutiveIdsAndSeparatorsOnlyBetweenItems) {
  Set("Pick", "B");
  Set("Hider", "On");
  Set("Dimmer", "On");
  const auto menu = MakeMenu("MN_T900_Menu");
  ASSERT_NE(menu, nullptr);
  // The caption takes id 1; the hidden option none, the separator one.
  const auto items = Choose(*menu, u"Gamma");
  EXPECT_THAT(
      items, ElementsAre(Shows(u"Beta", 2, true, false), Shows(u"Gamma", 3, false, false),
                         Shows(u"Delta", 4, false, true), SeparatorWithId(5), testing::Field(&MenuItemRecord::id, 6u)));
  // The action's text, followed by the model's mark of an item that opens
  // something when the model has one.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_TRUE(items[4].text.starts_with(u"Colour Settings")) << testing::PrintToString(items[4].text);
  EXPECT_EQ(menu->GetNextId(), 7);
  // The second shown option is the third of the feature.
  EXPECT_EQ(Current("Pick"), "C");
  // A grey item cannot be chosen; the action entry handles its own id.
  bool handled = true;
  Choose(*menu, u"Delta", &handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(Current("Pick"), "C");
  EXPECT_TRUE(menu->OnCommand(6u));
  EXPECT_FALSE(menu->OnCommand(7u));
}

TEST_F(MenuTest, ANestedMenuShowsAsItsCaptionWithItsEntriesAsSubmenu) {
  Set("Pick", "B");
  const auto menu = MakeMenu("MN_T900_Outer");
  ASSERT_NE(menu, nullptr);
  const auto items = Choose(*menu, u"Delta");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, 2u);
  EXPECT_THAT(items[1], Shows(u"Beta", 3, false, false));
  EXPECT_THAT(items[1].submenu, ElementsAre(Shows(u"Alpha", 4, false, false), Shows(u"Beta", 5, true, false),
                                            Shows(u"Gamma", 6, false, false), Shows(u"Delta", 7, false, false)));
  // The outer menu hands the id on to the nested one.
  EXPECT_EQ(Current("Pick"), "D");
  EXPECT_EQ(menu->GetNextId(), 8);
}

TEST_F(MenuTest, AReadOnlySheetGreysEveryOptionButTheCurrentOne) {
  OEMUIPSPARAM params{};
  params.cbSize = sizeof(params);
  params.dwFlags = Qvpf::kDocumentNoPermission;
  Qvpf::CSystemUIInfo readOnly(nullptr, &params, nullptr, Qvpf::kSheetDocument);
  ASSERT_FALSE(readOnly.IsEditable());
  Qvpf::CCtrCreator creator(&readOnly, &dataMgr_);
  Set("Pick", "A");
  auto entry = Qvpf::AsMenuEntry(creator.CreateMenuEntry(page_, Qvpf::kTypeMenuItem, "MI_Pick", 1));
  ASSERT_NE(entry, nullptr);
  std::vector<UINT> states;
  for (const auto& item : entry->GetItems()) states.push_back(item.state);
  EXPECT_THAT(states, ElementsAre(MFS_CHECKED, MFS_GRAYED, MFS_GRAYED, MFS_GRAYED));
}

TEST_F(MenuTest, TheTrayMenuListsEachTrayPaperOnceAndChoosingOneSetsItThroughTheConstraints) {
  Set("pfsst_FeatureSet", "QV");
  Set("GetTrayInfomation", "On");
  // Positions count every bin but the automatic one; the bypass shows none.
  SetTray(1, "*Size:148000,210000", "White", "Plain");
  SetTray(3, "*Size:210000,297000", "White", "Thick");
  SetTray(4, "*Size:148000,210000", "White", "Plain");  // the same text as tray 1
  SetTray(5, "*Size:297000", "White", "Plain");         // no length: not listed
  Set("PaperColor", "Blue");
  const auto menu = MakeMenu("MN_T900_Trays");
  ASSERT_NE(menu, nullptr);
  // Blue dims thick paper, so the second item is grey.
  EXPECT_THAT(Choose(*menu, u"148x210mm, White, Plain"),
              ElementsAre(Shows(u"148x210mm, White, Plain", 2, false, false),
                          Shows(u"210x297mm, White, Thick", 3, false, true)));
  EXPECT_EQ(Current("PaperSize"), "SpecifySize");
  EXPECT_EQ(Current("PaperType"), "Plain");
  EXPECT_EQ(Current("PaperColor"), "White");
  int width = 0;
  int length = 0;
  dataMgr_.GetCurrentOptionInt("CustomPageWidth", width);
  dataMgr_.GetCurrentOptionInt("CustomPageLength", length);
  EXPECT_EQ(width, 1480);  // tenths of a millimetre
  EXPECT_EQ(length, 2100);
  // Reopened, the current paper is checked and white lets thick paper in.
  const auto again = MakeMenu("MN_T900_Trays");
  EXPECT_THAT(Choose(*again, u"210x297mm, White, Thick"),
              ElementsAre(Shows(u"148x210mm, White, Plain", 2, true, false),
                          Shows(u"210x297mm, White, Thick", 3, false, false)));
  EXPECT_EQ(Current("PaperType"), "Thick");
  dataMgr_.GetCurrentOptionInt("CustomPageWidth", width);
  EXPECT_EQ(width, 2100);
  auto& trays = dynamic_cast<Qvpf::CMenuItems_PaperInDevice&>(*again->GetEntries().front());
  ASSERT_EQ(trays.GetRecords().size(), 2u);
  EXPECT_TRUE(trays.SelectPaper(trays.GetRecords()[1]));
  EXPECT_FALSE(trays.SelectPaper(trays.GetRecords()[0]));
  // A change the constraints refuse stops the ones after it.
  Set("PaperType", "Plain");
  Set("PaperColor", "Blue");
  EXPECT_FALSE(trays.ApplyCustomSize(trays.GetRecords()[1]));
  EXPECT_EQ(Current("PaperType"), "Plain");
  EXPECT_EQ(Current("PaperColor"), "Blue");
  // Without bidirectional communication the entry shows nothing.
  Set("GetTrayInfomation", "Off");
  EXPECT_TRUE(MakeMenu("MN_T900_Trays")->GetEntries().front()->GetItems().empty());
}

class MenuTestInches : public MenuTest {
 protected:
  MenuTestInches() : MenuTest("Inches") {}
};

TEST_F(MenuTestInches, ACustomTraySizeShowsInInchesWhenTheModelsUnitIsInches) {
  Set("pfsst_FeatureSet", "QV");
  Set("GetTrayInfomation", "On");
  SetTray(1, "*Size:210000,297000", "White", "Plain");
  const auto menu = MakeMenu("MN_T900_Trays");
  ASSERT_NE(menu, nullptr);
  EXPECT_THAT(Choose(*menu, u""), ElementsAre(Shows(u"8.2x11.6\", White, Plain", 2, false, false)));
}

TEST_F(MenuTest, AMenuShownBelowAWindowPadsItsFirstItemToTheWindowsWidth) {
  const auto menu = MakeMenu("MN_T900_Menu");
  ASSERT_NE(menu, nullptr);
  Qvpf::CMenuEntry& options = *menu->GetEntries().front();
  const std::u16string before = options.GetItems().front().text;
  EXPECT_TRUE(options.PadToWidth(page_, 40));  // narrower than the text: left as it is
  EXPECT_EQ(options.GetItems().front().text, before);
  EXPECT_TRUE(options.PadToWidth(page_, 400));
  const std::u16string padded = options.GetItems().front().text;
  ASSERT_GT(padded.size(), before.size() + 10);
  EXPECT_EQ(padded.substr(0, before.size()), before);
  EXPECT_EQ(padded.find_first_not_of(u' ', before.size()), std::u16string::npos);
  Qvpf::CMenuSeparator none(&info_, &dataMgr_, page_, "MS_T900_1", 1);
  EXPECT_FALSE(none.PadToWidth(page_, 400));
}

TEST_F(MenuTest, AHelpEntryWithoutATopicShowsNothingButHandlesItsCommand) {
  Qvpf::CMenuActionHelp help(&info_, &dataMgr_, page_, "MI_Actor", 1, "");
  help.Prepare();
  const size_t shown = qvtest::ui::HelpTopicLog().size();
  EXPECT_TRUE(help.OnCommand(1u));
  EXPECT_FALSE(help.OnCommand(2u));
  EXPECT_EQ(qvtest::ui::HelpTopicLog().size(), shown);
}

TEST_F(MenuTest, TheInstalledOptionsReaderStartsEmptyWithoutADevice) {
  const Qvpf::CADCInfomationControl reader(page_, &dataMgr_);
  EXPECT_TRUE(reader.GetNetworkAddress().empty());
  EXPECT_TRUE(reader.GetResults().empty());
}

}  // namespace
