// The opening rules over the sample printer: a held job without its user
// id is turned into a normal job when a document sheet opens, and the
// message that says so waits until the page has opened; the device sheet
// opens without it.
#include <gtest/gtest.h>

#include <memory>

#include "sample_sheet.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"

namespace {

class OpeningRules : public qvtest::SampleSheet {
 protected:
  // A held job of the MRQ language without a user id, stored for every way
  // printing preferences open so that the sheet loads it.
  void StoreHeldJobWithoutUserId() {
    Set("PDLKind", "MRQ");
    Set("JobType", "SecurePrint");
    for (const DWORD kind : {Qvpf::kHostPrintingPreferences, Qvpf::kHostPrintingDefaults})
      ASSERT_EQ(data().StoreSettings(machine_.printer(), kind), S_OK);
  }

  std::unique_ptr<Qvpf::CDspTab> MakeTab(Qvpf::CSystemUIInfo& info, const std::string& name) {
    std::unique_ptr<Qvpf::CDspBase> made = Qvpf::CDspCreator().CreateTab(&info, &data(), true, name);
    auto* tab = dynamic_cast<Qvpf::CDspTab*>(made.get());
    if (tab != nullptr) made.release();
    return std::unique_ptr<Qvpf::CDspTab>(tab);
  }
};

TEST_F(OpeningRules, AHeldJobWithoutUserIdIsQueuedAsANormalJobAndToldOnceThePageShows) {
  StoreHeldJobWithoutUserId();
  params_.dwFlags = Qvpf::kDocumentUserDefault;
  const struct {
    DWORD sheetKind;
    size_t queued;
    const char* jobType;
  } cases[] = {{Qvpf::kSheetDocument, 1, "NormalPrint"}, {Qvpf::kSheetDevice, 0, "SecurePrint"}};
  for (const auto& c : cases) {
    qvtest::ui::ResetUi();
    Set("JobType", "SecurePrint");
    Qvpf::CSystemUIInfo info(nullptr, &params_, nullptr, c.sheetKind);
    std::unique_ptr<Qvpf::CDspTab> tab = MakeTab(info, "TAB_T013_Basic");
    ASSERT_NE(tab, nullptr);
    tab->InitDocumentUi(false, nullptr);
    EXPECT_EQ(tab->GetPendingMessages().size(), c.queued) << c.sheetKind;
    EXPECT_EQ(Current("JobType"), c.jobType) << c.sheetKind;
    EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty()) << "nothing shows before the page";
    if (c.queued == 0) continue;
    // The page's customisation step shows what was queued, once.
    Qvpf::CMsgInfo customize(nullptr, Qvpf::kMsgShowPendingMessages, 0, 0);
    tab->OnMessage(customize);
    EXPECT_TRUE(tab->GetPendingMessages().empty());
    ASSERT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);
    tab->OnMessage(customize);
    EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);
  }
}

TEST_F(OpeningRules, TheOpenedSheetShowsTheQueuedMessageOverItsPage) {
  StoreHeldJobWithoutUserId();
  size_t shown = 0;
  RunSheet(true, Qvpf::kDocumentUserDefault, [&](HWND sheet) {
    shown = qvtest::ui::MessageBoxLog().size();
    ASSERT_TRUE(qvtest::ui::SaveWindowPng(sheet, PicturePath("basic_tab_opened_as_normal_job.png")));
    qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL));
  });
  EXPECT_EQ(shown, 1u);
  EXPECT_EQ(Current("JobType"), "NormalPrint");
}

}  // namespace
