// The page and dialog bases in the sample printer's printing-preferences
// sheet, driven as a person drives it: a tab gets the controls its layout
// names, bound to the template's items; a change refreshes every control
// once with its constraint state; an invalid setting keeps the page; the
// messages an opening rule finds wait until the page has opened.
#include "ui/host/dsp_base.h"

#include <gtest/gtest.h>

#include <win/actctxapi.h>
#include <win/commctrl.h>
#include <win/prsht.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/description/layout_handler.h"
#include "sample_sheet.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace {

// The page object of the page the sheet shows.
Qvpf::CDspBasic* ShownPage(HWND sheet) {
  const auto page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  return page == nullptr ? nullptr : reinterpret_cast<Qvpf::CDspBasic*>(GetWindowLongPtrW(page, DWLP_USER));
}

const Qvpf::CCtrlBase* ControlNamed(const Qvpf::CDspBasic& page, const std::string& name) {
  for (const auto& control : page.GetControls())
    if (control->GetName() == name) return control.get();
  return nullptr;
}

// A control whose entry the user left invalid until the test mends it: the
// validating controls of the later subsystems are not built yet.
class EntryControl : public Qvpf::CCtrlBase {
 public:
  EntryControl(Qvpf::CDspBasic& page, const std::string& name, bool& valid)
      : CCtrlBase(page.GetUIInfo(), page.GetDataMgr(), page.GetHwnd(), name, 0), valid_(valid) {}
  bool Validate() override { return valid_; }

 private:
  bool& valid_;
};

using PageBases = qvtest::SampleSheet;

TEST_F(PageBases, ATabGetsTheControlsItsLayoutNamesBoundToItsTemplatesItems) {
  RunSheet(true, Qvpf::kDocumentUserDefault, [&](HWND sheet) {
    Qvpf::CDspBasic* page = ShownPage(sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), "TAB_T013_Basic");
    EXPECT_EQ(GetWindowLongPtrW(page->GetHwnd(), DWLP_USER), reinterpret_cast<LONG_PTR>(page));
    Qvpf::LayoutNames names;
    ASSERT_TRUE(data().GetLayoutHandler()->EnumLayout("TAB_T013_Basic", names, true));
    // A control whose feature the model lacks is dropped at Init.
    std::vector<std::string> kept;
    for (const std::string& name : names) {
      std::string feature;
      if (data().GetFeature(name, feature) && !feature.empty()) kept.push_back(name);
    }
    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(page->GetControls().size(), kept.size());
    for (const std::string& name : kept) {
      const Qvpf::CCtrlBase* control = ControlNamed(*page, name);
      ASSERT_NE(control, nullptr) << name;
      if (control->GetResourceId() != 0) {
        EXPECT_EQ(control->GetHwnd(), GetDlgItem(page->GetHwnd(), control->GetResourceId())) << name;
      }
    }
    ASSERT_TRUE(qvtest::ui::SaveWindowPng(sheet, PicturePath("basic_tab.png")));
    qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL));
  });
}

TEST_F(PageBases, AChangePostsOneRefreshThatReadsEveryControlsConstraintState) {
  RunSheet(true, Qvpf::kDocumentUserDefault, [&](HWND sheet) {
    Qvpf::CDspBasic* page = ShownPage(sheet);
    ASSERT_NE(page, nullptr);
    const Qvpf::CCtrlBase* duplex = ControlNamed(*page, "CMB_T013_Duplex");
    ASSERT_NE(duplex, nullptr);
    ASSERT_TRUE(IsWindowEnabled(duplex->GetHwnd()));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
    ASSERT_TRUE(qvtest::ui::SaveWindowPng(sheet, PicturePath("basic_tab_before_change.png")));

    // Removing the duplex unit dims the duplex choice: two controls that
    // changed settings while one message was handled ask once.
    Set("DuplexOption", "False");
    Qvpf::CMsgInfo handled(page->GetHwnd(), WM_COMMAND, 0, 0);
    handled.PostRefreshOnce();
    handled.PostRefreshOnce();
    MSG posted{};
    ASSERT_TRUE(
        PeekMessageW(&posted, page->GetHwnd(), Qvpf::kMsgRefreshControls, Qvpf::kMsgRefreshControls, PM_REMOVE));
    EXPECT_FALSE(
        PeekMessageW(&posted, page->GetHwnd(), Qvpf::kMsgRefreshControls, Qvpf::kMsgRefreshControls, PM_NOREMOVE));
    DispatchMessageW(&posted);
    EXPECT_FALSE(IsWindowEnabled(duplex->GetHwnd()));
    EXPECT_TRUE(IsWindowVisible(duplex->GetHwnd()));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW))) << "the sheet learns of the change";
    ASSERT_TRUE(qvtest::ui::SaveWindowPng(sheet, PicturePath("basic_tab_after_change.png")));
    qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL));
  });
}

TEST_F(PageBases, AnInvalidEntryKeepsThePageOnApplyAndOkUntilItIsMended) {
  bool valid = false;
  const DWORD result = RunSheet(true, Qvpf::kDocumentUserDefault, [&](HWND sheet) {
    Qvpf::CDspBasic* page = ShownPage(sheet);
    ASSERT_NE(page, nullptr);
    page->AddControl(std::make_unique<EntryControl>(*page, "CMB_T013_JobType", valid));
    PSHNOTIFY apply{{sheet, 0, PSN_APPLY}, 0};
    EXPECT_EQ(SendMessageW(page->GetHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)), PSNRET_INVALID);
    PSHNOTIFY leave{{sheet, 0, PSN_KILLACTIVE}, 0};
    EXPECT_EQ(SendMessageW(page->GetHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave)), TRUE);
    ASSERT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDOK)));
    qvtest::ui::PumpMessages();
    ASSERT_TRUE(IsWindow(sheet)) << "OK with an invalid entry leaves the sheet open";
    EXPECT_EQ(ShownPage(sheet), page);
    valid = true;
    ASSERT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDOK)));
  });
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
}

TEST_F(PageBases, ADialogRefusesOkWhileAnEntryIsInvalidAndTakesItsTitleFromTheLayout) {
  Qvpf::CPrintingUIInfo info(machine_.printer());
  std::unique_ptr<Qvpf::CDspBasic> made =
      Qvpf::CDspCreator().CreateDialog(&info, &data(), true, "DLG_D022_ColorAdjustment");
  auto* dialog = dynamic_cast<Qvpf::CDspDlg*>(made.get());
  ASSERT_NE(dialog, nullptr);
  bool valid = false;
  bool stayed = false;
  std::u16string caption(64, u'\0');
  qvtest::ui::AnswerNextDialog([&](HWND window) {
    caption.resize(GetWindowTextW(window, caption.data(), static_cast<int>(caption.size())));
    dialog->AddControl(std::make_unique<EntryControl>(*dialog, "CMB_D022_RGBColorCorrection", valid));
    qvtest::ui::Click(GetDlgItem(window, IDOK));
    qvtest::ui::PumpMessages();
    stayed = IsWindow(window);
    valid = true;
    qvtest::ui::Click(GetDlgItem(window, IDOK));
  });
  EXPECT_EQ(Qvpf::CUICmd_OpenDlg(dialog, &data()).Execute(), IDOK);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(caption.empty());
  EXPECT_EQ(caption, dialog->GetTitle());
}

// The plug-in's manifest names the common controls of version 6: the pages,
// the dialogs and every control on them are made under it.
TEST_F(PageBases, PagesDialogsAndTheirControlsAreVersion6CommonControls) {
  const auto versions = [](HWND window) {
    std::vector<LRESULT> found{SendMessageW(window, CCM_GETVERSION, 0, 0)};
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      found.push_back(SendMessageW(child, CCM_GETVERSION, 0, 0));
    return found;
  };
  RunSheet(true, Qvpf::kDocumentUserDefault, [&](HWND sheet) {
    Qvpf::CDspBasic* page = ShownPage(sheet);
    ASSERT_NE(page, nullptr);
    const std::vector<LRESULT> found = versions(page->GetHwnd());
    EXPECT_GT(found.size(), 1u);
    EXPECT_EQ(std::count(found.begin(), found.end(), 6), static_cast<std::ptrdiff_t>(found.size()));
    qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL));
  });

  Qvpf::CPrintingUIInfo info(machine_.printer());
  std::unique_ptr<Qvpf::CDspBasic> made =
      Qvpf::CDspCreator().CreateDialog(&info, &data(), true, "DLG_D022_ColorAdjustment");
  auto* dialog = dynamic_cast<Qvpf::CDspDlg*>(made.get());
  ASSERT_NE(dialog, nullptr);
  std::vector<LRESULT> found;
  qvtest::ui::AnswerNextDialog([&](HWND window) {
    found = versions(window);
    qvtest::ui::Click(GetDlgItem(window, IDCANCEL));
  });
  EXPECT_EQ(Qvpf::CUICmd_OpenDlg(dialog, &data()).Execute(), IDCANCEL);
  EXPECT_GT(found.size(), 1u);
  EXPECT_EQ(std::count(found.begin(), found.end(), 6), static_cast<std::ptrdiff_t>(found.size()));
  // Outside them a window is an older control.
  HWND plain = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageW(plain, CCM_GETVERSION, 0, 0), 5);
  DestroyWindow(plain);
}

}  // namespace
