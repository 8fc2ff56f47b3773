// The paper/output page's summaries, paper menus, finisher pictures and
// load-settings button, and the Basic page's job-type and copies boxes,
// over the sample printer: what each shows is read back from its window,
// the menu's items from the popup the person saw, the settings from the
// store.
#include <gtest/gtest.h>

#include <win/testing.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control_dialog.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/edit_box.h"
#include "ui/dialogs/load_setting_button.h"
#include "ui/dialogs/paper_labels.h"
#include "ui/dialogs/watermark_classes.h"
#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/menu.h"

namespace {

namespace ui = qvtest::ui;

// The copies box's up-down control on the Basic page.
constexpr int kCopiesUpDownItem = 1206;

class PaperOutputControls : public qvtest::ControlDialog {
 protected:
  std::string SummaryOf(const std::string& name) {
    Open("TAB_T003_PaperOutput");
    const auto box = Make(name);
    const std::string text = Qvpf::WideToUtf8(TextOf(box->GetHwnd()));
    // The next page opened routes to no control that is gone.
    qvtest::routed = nullptr;
    return text;
  }

  // The menu's items as shown, choosing the one with the text.
  std::vector<ui::MenuItemRecord> ChooseFromMenu(const std::string& menu, const std::u16string& item) {
    Open("TAB_T003_PaperOutput");
    auto entry =
        Qvpf::AsMenuEntry(Qvpf::CCtrCreator(&info_, &data()).CreateMenuEntry(dialog_, Qvpf::kTypeMenu, menu, 1));
    auto* popup = dynamic_cast<Qvpf::CMenu*>(entry.get());
    EXPECT_NE(popup, nullptr) << menu;
    if (popup == nullptr) return {};
    ui::AnswerNextMenuItem(item);
    popup->TrackPopup(POINT{10, 10});
    const auto log = ui::PopupMenuLog();
    return log.empty() ? std::vector<ui::MenuItemRecord>{} : log.back().items;
  }

  static std::vector<std::string> Texts(const std::vector<ui::MenuItemRecord>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) texts.push_back(item.separator ? "---" : Qvpf::WideToUtf8(item.text));
    return texts;
  }
};

TEST_F(PaperOutputControls, ThePaperSummaryListsTheRowsTheSettingsCallFor) {
  Set("PaperSize", "A4");
  Set("PaperColor", "Yellow");
  const std::string automatic = SummaryOf("EDT_T003_PaperSummary");
  // Size, colour and type, no tray row; no line end before the first.
  EXPECT_EQ(automatic.rfind("Paper Size: A4 (210 x 297 mm)\r\nPaper Color: Yellow\r\nPaper Type: ", 0), 0u)
      << automatic;
  EXPECT_EQ(automatic.find("Paper Tray"), std::string::npos) << automatic;

  Set("InputBin", "Tray2");
  const std::string tray = SummaryOf("EDT_T003_PaperSummary");
  EXPECT_NE(tray.find("\r\nPaper Tray: Tray 2"), std::string::npos) << tray;
  EXPECT_EQ(tray.find("Paper Color"), std::string::npos) << tray;
}

TEST_F(PaperOutputControls, TheFinishingSummaryStartsWithTheFirstFinishingAndEndsWithCollation) {
  const std::string plain = SummaryOf("EDT_T003_FinishingSummary");
  EXPECT_EQ(plain.find("\r\n"), std::string::npos) << plain;
  Set("Finisher", "BFinisher");
  Set("PunchHoleInMenu", "2Holes");
  const std::string punched = SummaryOf("EDT_T003_FinishingSummary");
  // The holes with their position under them, then the collation.
  EXPECT_TRUE(punched.starts_with("2 Holes:\r\n")) << punched;
  EXPECT_TRUE(punched.ends_with("\r\n" + plain)) << punched;
}

// A summary box opens its select button's menu unless the button is
// disabled; a button its dialog lacks closes the paper/output page's menu
// but leaves a special page's open.
TEST_F(PaperOutputControls, SummaryMenusCloseOnlyWhileTheirButtonIsDisabledOrMissing) {
  const struct {
    const char* window;
    const char* box;
    const char* button;
    const char* menu;
    const char* whenMissing;
  } cases[] = {
      {"TAB_T003_PaperOutput", "EDT_T003_PaperSummary", "BTN_T003_SelectPaper", "MN_SelectPaper", ""},
      {"DLG_D035_AddCovers", "EDT_D035_BackCoverPaperSummary", "BTN_D035_BackCoverSelectPaper",
       "MN_BackCoverSelectPaper", "MN_BackCoverSelectPaper"},
      {"TAB_T006_LayoutWatermark", "EDT_T006_Watermark", "BTN_T006_Watermark", "MN_SelectWatermark",
       "MN_SelectWatermark"},
  };
  Qvpf::RegisterWatermarkClasses();
  for (const auto& c : cases) {
    Open(c.window);
    const auto made = Make(c.box);
    const auto* box = dynamic_cast<const Qvpf::CEditBox_Summary*>(made.get());
    ASSERT_NE(box, nullptr) << c.box;
    std::u16string module;
    UINT id = 0;
    ASSERT_TRUE(data().GetResource(c.button, "Resource", module, id)) << c.button;
    HWND button = GetDlgItem(dialog_, static_cast<int>(id));
    ASSERT_NE(button, nullptr) << c.button;
    EXPECT_EQ(box->GetMenuName(), c.menu) << c.box;
    EnableWindow(button, FALSE);
    EXPECT_EQ(box->GetMenuName(), "") << c.box << " with its button disabled";
    DestroyWindow(button);
    EXPECT_EQ(box->GetMenuName(), c.whenMissing) << c.box << " without its button";
    qvtest::routed = nullptr;
  }
}

TEST_F(PaperOutputControls, BracketedPartsLeaveOnlyWhereBothBracketsStandInOrder) {
  Open("TAB_T003_PaperOutput");
  const struct {
    const char16_t* text;
    const char16_t* left;
  } cases[] = {{u"A4 (210 x 297 mm)", u"A4"},
               {u"Plain", u"Plain"},
               {u"(A) rest", u" rest"},
               {u"close) before (open", u"close) before (open"},
               {u"Tab (1) (2) end", u"Tab (1) end"}};
  for (const auto& c : cases) {
    std::u16string text = c.text;
    Qvpf::RemoveParenthesizedPart(text, Qvpf::kPaperSizeBracketsString, data());
    EXPECT_EQ(text, c.left) << Qvpf::WideToUtf8(c.text);
  }
}

TEST_F(PaperOutputControls, ThePaperMenuSeparatesTheDescriptionsSizesFromTheOthers) {
  Set("CustomPageWidth", "2100");
  Set("CustomPageLength", "2970");
  Set("PaperSize", "A4");
  const std::vector<std::string> texts = Texts(ChooseFromMenu("MN_SelectPaper", u"A5 (148 x 210 mm)"));
  // The custom size shows its width and length.
  const auto custom = std::find(texts.begin(), texts.end(), "Custom Size (210 x 297 mm)");
  ASSERT_NE(custom, texts.end()) << testing::PrintToString(texts);
  // One separator among the sizes, right before the first that is not one
  // of the description's, and the menu's own before the trays.
  EXPECT_EQ(*(custom - 1), "---") << testing::PrintToString(texts);
  EXPECT_EQ(std::count(texts.begin(), custom, "---"), 1) << testing::PrintToString(texts);
  EXPECT_EQ(*(custom + 1), "---") << testing::PrintToString(texts);
  EXPECT_EQ(Current("PaperSize"), "A5");
}

TEST_F(PaperOutputControls, TheCustomSizeItemOpensItsDialogAndLeavesThePaperSize) {
  Set("PaperSize", "A5");
  int opened = 0;
  ui::AnswerNextDialog([&](HWND dialog) {
    ++opened;
    ui::Click(GetDlgItem(dialog, IDCANCEL));
  });
  ChooseFromMenu("MN_SelectPaper", u"Custom Size");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Current("PaperSize"), "A5");
}

TEST_F(PaperOutputControls, TrayItemsShowTheirTrayPaperAndChoosingOneSetsTheTray) {
  Set("PaperSize_Tray1", "*Size:210000,297000");
  Set("PaperDirection_Tray1", "LEF");
  // The sample's tray 2 holds a paper of no known size.
  const auto items = Texts(ChooseFromMenu("MN_SelectPaper", u"Tray 2 - Short Edge Feed, Plain"));
  const auto tray1 =
      std::find_if(items.begin(), items.end(), [](const std::string& t) { return t.starts_with("Tray 1"); });
  ASSERT_NE(tray1, items.end()) << testing::PrintToString(items);
  // The custom size in the description's default unit.
  EXPECT_TRUE(tray1->starts_with("Tray 1 - 210x297mm, Long Edge Feed")) << *tray1;
  // The automatic choice shows its name alone.
  EXPECT_NE(std::find(items.begin(), items.end(), "Auto Select"), items.end()) << testing::PrintToString(items);
  EXPECT_EQ(Current("InputBin"), "Tray2");
}

TEST_F(PaperOutputControls, TheFinisherPicturesFollowTheFinishingAtEveryRefresh) {
  Open("TAB_T003_PaperOutput");
  auto first = Make("BMP_T003_SelectFinishingA");
  auto* picture = dynamic_cast<Qvpf::CBitmapCtrl*>(first.get());
  ASSERT_NE(picture, nullptr);
  Set("Collate", "On");
  EXPECT_EQ(picture->SelectBitmap(), 10022u);
  Set("Collate", "Off");
  EXPECT_EQ(picture->SelectBitmap(), 10023u);
  // The picture module holds both.
  for (DWORD id : {10022u, 10023u}) EXPECT_NE(picture->GetBitmapModule(id), nullptr) << id;
  Set("PunchHoleInMenu", "2Holes");
  EXPECT_EQ(picture->SelectBitmap(), 0u);
}

TEST_F(PaperOutputControls, TheLoadButtonIsDisabledWhileThePrinterHasNoSavedSettings) {
  Qvpf::CCstHandler_OpenLoadSetting handler(data().GetCstHandler(), &data());
  const DWORD own = data().GetCstHandler()->GetFeatureConstraintLevel("SaveSetting");
  ASSERT_NE(own, static_cast<DWORD>(Qvpf::kCstDimout));
  EXPECT_EQ(handler.GetFeatureConstraintLevel("SaveSetting"), static_cast<DWORD>(Qvpf::kCstDimout));
  // With one saved setting the inner handler decides again.
  ASSERT_TRUE(Qvpf::CUICmd_Favorite(&data()).AddFavorite(u"Office"));
  EXPECT_EQ(handler.GetFeatureConstraintLevel("SaveSetting"), own);
  // The sample names no load feature (the button is the PostScript
  // flavour's): the button hides itself.
  Open("TAB_T003_PaperOutput");
  auto button = Qvpf::CCtrCreator(&info_, &data()).CreateControl("BTN_T003_LoadSetting", dialog_, {}, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Init(nullptr));
  EXPECT_FALSE(IsWindowVisible(button->GetHwnd()));
}

TEST_F(PaperOutputControls, SamplePrintWithOneCopyKeepsTheJobTypeAndShowsWhy) {
  Open("TAB_T013_Basic");
  Set("Copies", "1");
  Set("JobType", "NormalPrint");
  const auto box = Make("CMB_T013_JobType");
  ui::AnswerNextMessageBox(IDOK);
  ASSERT_TRUE(ui::SelectItemByText(box->GetHwnd(), u"Sample Print"));
  EXPECT_EQ(Current("JobType"), "NormalPrint");
  const auto boxes = ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Not Available");
  // With two copies the job type changes.
  Set("Copies", "2");
  ui::AnswerNextDialog([](HWND dialog) { ui::Click(GetDlgItem(dialog, IDOK)); });
  ui::SelectItemByText(box->GetHwnd(), u"Sample Print");
  EXPECT_EQ(Current("JobType"), "SamplePrint");
}

TEST_F(PaperOutputControls, SamplePrintCopiesStopAtTwoWithTheConflictMessage) {
  Open("TAB_T013_Basic");
  Set("Copies", "2");
  Set("JobType", "SamplePrint");
  const auto box = Make("SPN_T013_Copies");
  ui::AnswerNextMessageBox(IDOK);
  ASSERT_TRUE(ui::ClickUpDown(GetDlgItem(dialog_, kCopiesUpDownItem), false));
  EXPECT_EQ(Current("Copies"), "2");
  const auto boxes = ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Setting Conflict");
  EXPECT_NE(boxes[0].text.find(u"Sample Print"), std::u16string::npos);
}

}  // namespace
