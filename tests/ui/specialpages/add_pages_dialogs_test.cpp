// The Add Exceptions dialog over the sample printer while it edits several
// exceptions at once: what they share is shown, what they do not shows its
// default with its no-change flag "On", the paper list starts with its
// "NoChange" entry with its own picture, its Defaults button turns every flag back "On", and the
// constraint manager's lists block an Undo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/constraints/cst_message.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/sample_sheet.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/dlg_add_exceptions.h"
#include "ui/specialpages/sp_constraint_mgr.h"
#include "ui/specialpages/sp_default_command.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_nochange.h"
#include "ui/specialpages/tab_special_page.h"

namespace {

using namespace Qvpf;

// Edits three exceptions together and checks how shared and differing values reach the dialog's
// settings, its paper list, its Defaults button and its option pictures. The elements live in the
// special-pages registry, the settings in the sample sheet's data, and the dialog's Load() carries
// values from the first to the second. A test therefore fills the registry and sets the edit mode
// before it builds or loads a dialog. The last test leaves the registry's elements alone and looks
// at the constraint manager's marks in the data.
class AddPagesDialogs : public qvtest::SampleSheet {
 protected:
  AddPagesDialogs() { RegisterSpecialPagesPages(); }
  // The elements belong to the registry and not to the fixture, so without this reset they would
  // still be there for the next test.
  ~AddPagesDialogs() override { Pages().Reset(); }

  static CSP_ListViewDisplayInfo& Pages() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0); }
  // Exceptions on A4, Letter and A4, all selected, edited together.
  void EditThreeExceptions() {
    // The three elements differ in size and page range and agree in colour, type, units,
    // measurements, selection and sides. That split decides which no-change flags Load() turns on.
    for (const auto& [size, first, last] : {std::tuple{"A4", 1, 3}, std::tuple{"Letter", 4, 6}, {"A4", 7, 10}})
      Pages().Elements().push_back(std::make_unique<CSP_ExceptionElement>(size, "White", "Plain", "Millimeters", 2970,
                                                                          2100, kSPSelected, "Simplex", first, last));
    Pages().SetDialogMode(kSPEditSelection);
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(Pages().IsMultiEdit());
  }
  std::unique_ptr<CDlgAddExceptions> Dialog() {
    std::unique_ptr<CDspBasic> made = CDspCreator().CreateDialog(&info_, &data(), true, "DLG_D037_AddExceptions");
    // Ownership moves over only after the cast succeeds. If the creator made nothing or another
    // kind of dialog, the cast gives null, "made" still destroys what it holds, and the caller
    // gets a null pointer.
    auto* dialog = dynamic_cast<CDlgAddExceptions*>(made.get());
    if (dialog != nullptr) made.release();
    return std::unique_ptr<CDlgAddExceptions>(dialog);
  }

  CPrintingUIInfo info_{machine_.printer()};
};

TEST_F(AddPagesDialogs, EditingThreeExceptionsOfTwoSizesShowsTheSizeAsUnchanged) {
  EditThreeExceptions();
  const std::unique_ptr<CDlgAddExceptions> dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->ShouldLoadSelection());
  std::vector<std::string> defaults;
  ASSERT_EQ(data().GetFeatureAttributeList("SPPaperSize", "DefaultOption", defaults), S_OK);
  ASSERT_FALSE(defaults.empty());
  // The starting size is chosen to differ from the default. With a default of "Letter" the test
  // sets "A4", so the later check for the default passes only if Load() really wrote it.
  const std::string other = defaults.front() == "A4" ? "Letter" : "A4";
  Set("SPPaperSize", other);
  dialog->Load();
  // A4, Letter, A4 disagree, so the flag is "On"; "White" and "Simplex" are the same in the three
  // elements, so their flags are "Off".
  EXPECT_EQ(Current("SPPaperSizeNoChange"), "On");
  EXPECT_EQ(Current("SPPaperColorNoChange"), "Off");
  EXPECT_EQ(Current("ExceptionDuplexNoChange"), "Off");
  EXPECT_EQ(Current("ExceptionDuplex"), "Simplex") << "what they share is shown";
  EXPECT_EQ(Current("SPPaperSize"), defaults.front()) << "the size they do not share shows its default";
  // The page ranges differ too, yet they have no default to fall back on here: they are joined in
  // the order of the elements.
  EXPECT_EQ(Current("ExceptionPages"), "1-3, 4-6, 7-10");

  CDspInfo_NoChange sizes(&data(), nullptr);
  sizes.Update("SPPaperSize");
  sizes.ReadValue();
  // The flag that Load() left "On" decides the selection, although SPPaperSize itself holds a real
  // size.
  EXPECT_EQ(sizes.GetOptionKeyword(sizes.GetSelectedIndex()), "NoChange");
  // Committing the entry while the flag is on writes neither the flag nor
  // the pseudo-option.
  EXPECT_FALSE(sizes.StoreValue());
  EXPECT_EQ(Current("SPPaperSizeNoChange"), "On");
  EXPECT_EQ(Current("SPPaperSize"), defaults.front());
  // Picking a real size is the size of all three.
  int position = 0;
  // The position counts the list's entries including "NoChange" at the front. If the wanted size
  // were not listed, it would stay 0 and the checks after Select() would fail.
  for (int i = 0, visible = 0; i < sizes.GetOptionCount(); ++i, ++visible)
    if (sizes.GetOptionKeyword(i) == other) position = visible;
  CCstMessageCreator creator(&data(), u"qvstr.dll", nullptr);
  // Unlike StoreValue() on the untouched entry, selecting a real size writes two settings at once:
  // the flag goes "Off" and the size takes its value.
  sizes.Select(&creator, position);
  EXPECT_EQ(Current("SPPaperSizeNoChange"), "Off");
  EXPECT_EQ(Current("SPPaperSize"), other);
}

TEST_F(AddPagesDialogs, TheDefaultsButtonTurnsEveryNoChangeFlagBackOn) {
  EditThreeExceptions();
  // The flags are forced "Off" first, since a flag that was "On" already would prove nothing about
  // the button.
  for (const char* flag :
       {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange", "ExceptionDuplexNoChange"})
    Set(flag, "Off");
  CButton_DefaultSPPaper defaults(&info_, &data(), nullptr, "BTN_D037_Defaults", "DLG_D037_AddExceptions");
  // The notification code sits in the high word of wParam and the control's number in the low
  // word, here 0.
  CMsgInfo click(nullptr, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
  EXPECT_EQ(defaults.OnCommand(&click), 1);
  for (const char* flag :
       {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange", "ExceptionDuplexNoChange"})
    EXPECT_EQ(Current(flag), "On") << flag;
}

TEST_F(AddPagesDialogs, TheOptionPictureShowsTheNoChangePictureForItsNoChangeEntry) {
  // The colour mode's options have pictures; the exceptions' sides have none.
  EditThreeExceptions();
  CSelectOptionBitmap_NoChange colours(&info_, &data(), nullptr, "BMP_T005_OutputColor");
  ASSERT_TRUE(colours.Init(nullptr));
  CDspInfo* info = colours.GetDspInfo();
  info->Update("OutputColor");
  info->ReadValue();
  // Index 1 is selected further down, so the list needs a real option after the "NoChange" entry.
  ASSERT_GT(info->GetOptionCount(), 1);
  info->SetSelectedIndex(0);
  EXPECT_EQ(info->GetOptionKeyword(0), "NoChange");
  EXPECT_EQ(colours.SelectBitmap(), 54227u);
  // The entry in front shifts the real options by one, so index 1 is the first colour mode.
  info->SetSelectedIndex(1);
  EXPECT_EQ(colours.SelectBitmap(), 51000u) << "the first colour mode's own picture";

  CSelectOptionBitmap_NoChange sides(&info_, &data(), nullptr, "CMB_D037_ExceptionDuplex");
  ASSERT_TRUE(sides.Init(nullptr));
  sides.GetDspInfo()->Update("ExceptionDuplex");
  // Index 0 again, but for a feature whose options have no pictures: the result is 0 and not the
  // no-change picture.
  sides.GetDspInfo()->SetSelectedIndex(0);
  EXPECT_EQ(sides.SelectBitmap(), 0u);
}

TEST_F(AddPagesDialogs, TheConstraintManagerPutsTheDialogMarksBackAndBlocksNothingItDidNotCollect) {
  // One mark starts "False" and one "True", so the check after the evaluation can tell putting the
  // old values back from simply clearing them.
  Set("IsOpenAddCoversDialog", "False");
  Set("IsOpenAddInsertsDialog", "True");
  CSPConstraintMgr::GetInstance().EvaluateForOpenDialogs(data());
  EXPECT_EQ(Current("IsOpenAddCoversDialog"), "False");
  EXPECT_EQ(Current("IsOpenAddInsertsDialog"), "True");
  EXPECT_EQ(Current("IsOpenAddExceptionsDialog"), "False");
  // This element is built by hand and never added to the registry's list, so the answer rests on
  // its own values and on what the manager has collected.
  const CSP_ExceptionElement exception("A4", "White", "Plain", "Millimeters", 2970, 2100, 0, "Simplex", 1, 2);
  EXPECT_FALSE(CSPConstraintMgr::GetInstance().IsConstrained(data(), exception));
}

}  // namespace
