// The special-page dialogs' paper choice over the sample printer: one
// paper for both covers takes the front cover's paper to the back silently
// only when a front cover's paper was being chosen, and the Add Covers
// dialog's defaults put its settings back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/menu.h"
#include "ui/host/sample_sheet.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/cover_options.h"
#include "ui/specialpages/sp_default_command.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_paper_menu.h"
#include "ui/specialpages/tab_special_page.h"

namespace {

using namespace Qvpf;

// Checks how the paper settings of covers and inserts move between the option data, the constraint
// handler, the defaults command and the paper menus. The handler is asked directly what it
// proposes for a change, the command writes into the data, and the menus are built by the control
// creator from the current state. Several elements count as edited together only after they are
// loaded, selected and put in edit mode, which EditTwoInserts() does in that order. The list lives
// in a shared registry, so the destructor empties it for the next test.
class SpecialPaperChoice : public qvtest::SampleSheet {
 protected:
  SpecialPaperChoice() { RegisterSpecialPagesPages(); }
  ~SpecialPaperChoice() override { Pages().Reset(); }

  static CSP_ListViewDisplayInfo& Pages() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0); }
  // Two inserts after page 1, both selected, edited together.
  void EditTwoInserts() {
    // The 4 byte head holds the number of records, 2. Each record is 17 bytes long and says so in
    // its second byte, so 4 + 2 * 17 = 38 bytes are used before the block is padded with zeros to
    // its fixed size.
    std::vector<BYTE> bytes = {2, 0, 0, 0};
    for (int i = 0; i < 2; ++i) bytes.insert(bytes.end(), {3, 17, 2, 9, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0});
    bytes.resize(kSpecialPagesBlobSize, 0);
    ASSERT_EQ(data().SetFeatureProperty("SpecialPagesSummary", bytes.data(), static_cast<DWORD>(bytes.size())), S_OK);
    ASSERT_TRUE(Pages().LoadFromSettings(data()));
    // Loading creates the elements, so they can be selected only afterwards.
    for (const auto& element : Pages().Elements()) element->SetSelectState(kSPSelected);
    Pages().SetDialogMode(kSPEditSelection);
    ASSERT_TRUE(Pages().IsMultiEdit());
  }
  std::unique_ptr<CMenuEntry> Entry(const std::string& name) {
    // Command numbers start at kFirstId and follow the item's place, so item i answers to 100 + i.
    return AsMenuEntry(CCtrCreator(&info_, &data()).CreateMenuEntry(nullptr, kTypeMenuItem, name, kFirstId));
  }
  static std::vector<std::string> Texts(const CMenuEntry& entry) {
    std::vector<std::string> texts;
    // Separators stay in the list as "---", which keeps the indexes equal to the offsets of the
    // command numbers.
    for (const CMenuEntry::Item& item : entry.GetItems())
      texts.push_back(item.type == MFT_SEPARATOR ? "---" : WideToUtf8(item.text));
    return texts;
  }

  static constexpr WORD kFirstId = 100;
  CPrintingUIInfo info_{machine_.printer()};
};

TEST_F(SpecialPaperChoice, BothCoversTakeTheFrontPaperOnlyFromOneFrontCoverOrTwoPapers) {
  // The front paper is copied where it was being chosen on its own: for a front cover alone or for
  // two different papers. With "BackOnly" and "None" there was no front cover, and from "Both" the
  // two already share one paper.
  const struct {
    const char* from;
    bool copies;
  } cases[] = {{"FrontOnly", true}, {"BothDifferent", true}, {"BackOnly", false}, {"None", false}, {"Both", false}};
  for (const auto& c : cases) {
    Set("CoverOptions", c.from);
    // These four front settings are the values that the proposals for the back cover are compared
    // with below.
    Set("SPPaperSize", "Letter");
    Set("SPPaperType", "Thick");
    Set("SPPaperColor", "Blue");
    Set("SPTray8Inserter", "On");
    CCstHandler_CoverOptions handler(data().GetCstHandler(), &data());
    CWhyCstInfo why;
    ASSERT_TRUE(handler.CheckChangeDefault(0, 0, "CoverOptions", "Both", why)) << c.from;
    // The same condition decides two things: whether the change is silent, and whether the
    // solutions carry the four values for the back cover.
    EXPECT_EQ(why.GetLevel() == kCstSilentChange, c.copies) << c.from << ": no question while the back follows";
    CFinalSolutionsInfo solutions;
    ASSERT_TRUE(handler.ResolveChange(0, 0, "CoverOptions", "Both", solutions)) << c.from;
    for (const auto& [back, front] : {std::pair{"SPPaperSize2nd", "Letter"}, std::pair{"SPPaperType2nd", "Thick"},
                                      std::pair{"SPPaperColor2nd", "Blue"}, std::pair{"SPTray8Inserter2nd", "On"}})
      EXPECT_EQ(solutions.Contains(back, front), c.copies) << c.from << ": " << back;
    // A fresh object is used, so that entries collected for the change to "Both" cannot be
    // mistaken for these.
    CFinalSolutionsInfo other;
    ASSERT_TRUE(handler.ResolveChange(0, 0, "CoverOptions", "FrontOnly", other));
    EXPECT_FALSE(other.Contains("SPPaperSize2nd", "Letter")) << "only a change to one paper copies";
  }
}

// The printer's default paper follows the machine's region (Letter here).
TEST_F(SpecialPaperChoice, TheAddCoversDefaultsPutItsSettingsBackAndNoOthers) {
  std::vector<std::string> paper;
  ASSERT_EQ(data().GetFeatureAttributeList("SPPaperSize", "DefaultOption", paper), S_OK);
  ASSERT_FALSE(paper.empty());
  // A size other than the default is needed, or the check after the command would pass without
  // anything being put back. With "Letter" as the default this is "A4".
  const std::string other = paper.front() == "A4" ? "Letter" : "A4";
  Set("CoverOptions", "Both");
  Set("SPPaperSize", other);
  Set("SPPaperSize2nd", other);
  Set("SPCustomPageWidth", "2500");
  // This setting lies outside the dialog. It is changed as well, to show that the command does not
  // simply reset the whole sheet.
  Set("Orientation", "Landscape");
  EXPECT_EQ(CUICmd_Default_SP(&data(), kSheetDocument, "DLG_D035_AddCovers").Execute(), 1);
  EXPECT_EQ(Current("CoverOptions"), "None");
  EXPECT_EQ(Current("SPPaperSize"), paper.front());
  EXPECT_EQ(Current("SPPaperSize2nd"), paper.front());
  EXPECT_EQ(Current("SPCustomPageWidth"), "2100");
  EXPECT_EQ(Current("Orientation"), "Landscape") << "a page's setting, not the dialog's";
}

// While several inserts are edited at once the paper menu offers to keep
// each one's own paper first, then a separator, then the papers; the item
// right after the separator is the first paper.
TEST_F(SpecialPaperChoice, SeveralInsertsEditedAtOnceMayKeepTheirOwnPaper) {
  // The entry exists even when there is nothing to offer; it is its item list that is empty.
  std::unique_ptr<CMenuEntry> single = Entry("MI_SPNoChange");
  ASSERT_NE(single, nullptr);
  EXPECT_TRUE(single->GetItems().empty()) << "one element edited: no no-change item";
  EditTwoInserts();
  // The menu's first paper is A4, so starting from Letter makes the choice of it visible.
  Set("SPPaperSize", "Letter");
  std::unique_ptr<CMenuEntry> sizes = Entry("MI_CoverPaperSize");
  ASSERT_NE(sizes, nullptr);
  const std::vector<std::string> texts = Texts(*sizes);
  // The no-change item, the separator and two papers are the least this test needs.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "(No change)");
  EXPECT_EQ(texts[1], "---");
  // Just the beginning is compared, so more text may follow the paper's name in the menu.
  EXPECT_EQ(texts[2].substr(0, 2), "A4");
  // The separator uses up a number too: 100 is the no-change item, 101 the separator and 102 the
  // first paper.
  EXPECT_TRUE(sizes->OnCommand(kFirstId + 2));
  EXPECT_EQ(Current("SPPaperSize"), "A4") << "the item after the separator";
  EXPECT_EQ(Current("SPPaperSizeNoChange"), "Off");
  // A new entry is built for each look at the menu after a change, and the held "sizes" entry is
  // not used again.
  EXPECT_TRUE(Entry("MI_CoverPaperSize")->OnCommand(kFirstId));
  EXPECT_EQ(Current("SPPaperSizeNoChange"), "On") << "the first item keeps each insert's size";
  std::unique_ptr<CMenuEntry> keep = Entry("MI_SPNoChange");
  ASSERT_EQ(keep->GetItems().size(), 1u) << "several edited: the no-change item";
  // The check mark needs the three flags together; so far just the size's flag is "On".
  EXPECT_FALSE(keep->GetItems().front().state & MFS_CHECKED) << "colour and type are still chosen";
  // One command turns on the three flags, and the entry built afterwards shows the check mark.
  EXPECT_TRUE(keep->OnCommand(kFirstId));
  for (const char* flag : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"})
    EXPECT_EQ(Current(flag), "On") << flag;
  EXPECT_TRUE(Entry("MI_SPNoChange")->GetItems().front().state & MFS_CHECKED);
}

}  // namespace
