// The UI commands over the sample printer's settings and layout: a dialog
// opened through its command and cancelled gives back every setting, OK
// keeps them; restoring a page's defaults touches only that page's
// features, restoring the sheet's only those of its kind.
#include "ui/host/ui_command.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "framework/base/text_convert.h"
#include "sample_sheet.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/system_ui_info.h"

namespace {

// Builds dialogs from the printer's layout and reads and writes groups of settings by name.
// MakeDialog hands the creator the same data() that the tests pass to the commands and read
// through Current, so what a command gives back, keeps or resets shows up directly in the
// settings.
class UICommands : public qvtest::SampleSheet {
 protected:
  // Returns null both when the creator makes nothing and when it makes an object that is not a
  // CDspDlg: dynamic_cast gives null for either, and made still deletes what it holds.
  std::unique_ptr<Qvpf::CDspDlg> MakeDialog(const std::string& name) {
    std::unique_ptr<Qvpf::CDspBasic> made = Qvpf::CDspCreator().CreateDialog(&info_, &data(), true, name);
    auto* dialog = dynamic_cast<Qvpf::CDspDlg*>(made.get());
    if (dialog == nullptr) return nullptr;
    // Ownership moves to the derived pointer only after the cast has succeeded; without the
    // release both pointers would delete the dialog.
    made.release();
    return std::unique_ptr<Qvpf::CDspDlg>(dialog);
  }

  // Sets the features in the map's key order, not in the order a test writes them: JobType goes
  // before Orientation, and Orientation before SecurePrintPasscode.
  void SetAll(const std::map<std::string, std::string>& values) {
    for (const auto& [feature, option] : values) Set(feature, option);
  }
  // Uses only the keys of its argument, so the result can be compared as a whole with the map that
  // was set.
  std::map<std::string, std::string> Read(const std::map<std::string, std::string>& values) {
    std::map<std::string, std::string> read;
    for (const auto& entry : values) read[entry.first] = Current(entry.first);
    return read;
  }

  Qvpf::CPrintingUIInfo info_{machine_.printer()};
};

TEST_F(UICommands, ADialogCancelledThroughItsCommandGivesBackEverySettingAndOkKeepsThem) {
  const std::map<std::string, std::string> changes = {
      {"RGBColorCorrection", "Photo"}, {"LightnessAll", "20"}, {"Collate", "Off"}, {"UserName", "bob"}};
  // Must be read before the loop, as the open dialog's answer overwrites these features.
  const auto before = Read(changes);
  // Cancel goes first: it has to leave the settings at before, from which the OK round then
  // starts. After an OK the settings would already equal changes.
  for (const int button : {IDCANCEL, IDOK}) {
    std::unique_ptr<Qvpf::CDspDlg> dialog = MakeDialog("DLG_D022_ColorAdjustment");
    ASSERT_NE(dialog, nullptr);
    // Registered before Execute, because the dialog is answered while Execute runs. The settings
    // are changed with the dialog open, so a cancel has something to give back.
    qvtest::ui::AnswerNextDialog([&](HWND window) {
      SetAll(changes);
      EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(window, button)));
    });
    EXPECT_EQ(Qvpf::CUICmd_OpenDlg(dialog.get(), &data()).Execute(), button);
    EXPECT_EQ(Read(changes), button == IDCANCEL ? before : changes) << button;
  }
  // 0 differs from both IDOK and IDCANCEL, so a caller can tell that no dialog was shown.
  EXPECT_EQ(Qvpf::CUICmd_OpenDlg(nullptr, &data()).Execute(), 0) << "no dialog, no command";
}

TEST_F(UICommands, AHeldJobDialogCancelledWithoutItsUserIdPrintsTheJobNormally) {
  Set("JobType", "SecurePrint");
  std::unique_ptr<Qvpf::CDspDlg> dialog = MakeDialog("DLG_D002_SecurePrint");
  ASSERT_NE(dialog, nullptr);
  qvtest::ui::AnswerNextDialog([&](HWND window) { qvtest::ui::Click(GetDlgItem(window, IDCANCEL)); });
  EXPECT_EQ(Qvpf::CUICmd_OpenDlg_JobType(dialog.get(), &data(), "DLG_D002_SecurePrint").Execute(), IDCANCEL);
  // A plain cancel would give back SecurePrint, the value from before the dialog opened; this
  // command falls back to NormalPrint instead.
  EXPECT_EQ(Current("JobType"), "NormalPrint");
}

TEST_F(UICommands, RestoringAPagesDefaultsResetsItsOwnFeaturesAndItsDialogsOnly) {
  // Basic holds the job type and orientation, its secure-print dialog the
  // passcode and user id; paper and quality are other pages'.
  const std::map<std::string, std::string> basic = {{"JobType", "DelayedPrint"},
                                                    {"SecurePrintPasscode", "1234"},
                                                    {"Orientation", "Landscape"},
                                                    {"SecurePrintUserID", "bob"}};
  const std::map<std::string, std::string> others = {
      {"MediaType", "Thick"}, {"InputBin", "Tray1"}, {"OutputColor", "Gray"}};
  SetAll(basic);
  SetAll(others);
  EXPECT_EQ(Qvpf::CUICmd_Default(&data(), Qvpf::kSheetDocument, "TAB_T013_Basic").Execute(), 1);
  // The passcode and user id belong to a dialog of the page, yet they are emptied along with the
  // page's own job type and orientation.
  EXPECT_EQ(Read(basic), (std::map<std::string, std::string>{{"JobType", "NormalPrint"},
                                                             {"SecurePrintPasscode", ""},
                                                             {"Orientation", "Portrait"},
                                                             {"SecurePrintUserID", ""}}));
  EXPECT_EQ(Read(others), others);
}

TEST_F(UICommands, UnderMrqAPagesDefaultsLeaveItsDialogsAlone) {
  Set("PDLKind", "MRQ");
  Set("JobType", "DelayedPrint");
  Set("UserName", "bob");
  // The command is the same as in the test above; only PDLKind differs. The job type is the page's
  // own feature and is still reset, while the user name stays.
  EXPECT_EQ(Qvpf::CUICmd_Default(&data(), Qvpf::kSheetDocument, "TAB_T013_Basic").Execute(), 1);
  EXPECT_EQ(Current("JobType"), "NormalPrint");
  EXPECT_EQ(Current("UserName"), "bob");
}

TEST_F(UICommands, RestoringThePrinterPropertiesResetsOnlyThem) {
  // One feature of each kind is moved off its default, so the command must reset the first and
  // leave the second.
  Set("Finisher", "BFinisher");
  Set("MediaType", "Thick");
  EXPECT_EQ(Qvpf::CUICmd_DefaultAll(&data(), Qvpf::kSheetDevice).Execute(), 1);
  EXPECT_EQ(Current("Finisher"), "None");
  EXPECT_EQ(Current("MediaType"), "Thick");
}

TEST_F(UICommands, RestoringTheDocumentSheetLeavesThePrinterPropertiesAlone) {
  const std::map<std::string, std::string> document = {{"MediaType", "Thick"}, {"OutputColor", "Gray"}};
  SetAll(document);
  Set("Finisher", "BFinisher");
  // The mirror of the test above: the same command with the other sheet kind resets paper and
  // colour, and the finisher keeps its value.
  EXPECT_EQ(Qvpf::CUICmd_DefaultAll(&data(), Qvpf::kSheetDocument).Execute(), 1);
  EXPECT_EQ(Read(document), (std::map<std::string, std::string>{{"MediaType", "Plain"}, {"OutputColor", "Auto"}}));
  EXPECT_EQ(Current("Finisher"), "BFinisher");
}

// The web page: a cancel without an address switches the page off, and a
// cancel that leaves an address changes nothing.
TEST_F(UICommands, TheWebPageDialogIsOffWhenCancelledWithoutAnAddress) {
  // kept is the address stored before the dialog opens, after the LaunchWebBrowser option expected
  // once it is cancelled.
  const struct {
    const char* kept;
    const char* after;
  } cases[] = {{"", "Off"}, {"https://printer.example/", "SpecifyURL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    ASSERT_EQ(data().SetCurrentOptionW("SpecifyURL", Qvpf::Utf8ToWide(c.kept)), S_OK);
    // Set again for each case, since the first one ends with the option at Off.
    Set("LaunchWebBrowser", "SpecifyURL");
    std::unique_ptr<Qvpf::CDspDlg> dialog = MakeDialog("DLG_D075_EnterURL");
    ASSERT_NE(dialog, nullptr);
    qvtest::ui::AnswerNextDialog([&](HWND window) { qvtest::ui::Click(GetDlgItem(window, IDCANCEL)); });
    EXPECT_EQ(Qvpf::CUICmd_OpenDlg_SpecifyURL(dialog.get(), &data()).Execute(), IDCANCEL);
    EXPECT_EQ(Current("LaunchWebBrowser"), c.after);
  }
}

}  // namespace
