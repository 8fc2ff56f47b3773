// The custom paper forms dialog's controls over the sample printer: what a
// refused store write shows and keeps, and the margins store's entries.
#include <gtest/gtest.h>

#include <win/testing.h>

#include <memory>
#include <string>
#include <vector>

#include "control_dialog.h"
#include "framework/model/forms/form.h"
#include "support/model_managers.h"
#include "ui/controls/custom_form_entry.h"
#include "ui/controls/margins.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"

namespace {

using qvtest::ui::MessageBoxLog;

class CustomFormControls : public qvtest::ControlDialog {
 protected:
  CustomFormControls() { Qvpf::CForm::DestroyFormCollection(); }
  ~CustomFormControls() override {
    qvtest::SetFormAccess(qvtest::FormAccess::kFull);
    Qvpf::CForm::DestroyFormCollection();
  }
  void Fields(const std::u16string& name, int width, int length, const char* share) {
    ASSERT_EQ(data().SetCurrentOptionW("CustomFormName", name), S_OK);
    ASSERT_EQ(data().SetCurrentOptionInt("CustomFormWidth", width), S_OK);
    ASSERT_EQ(data().SetCurrentOptionInt("CustomFormLength", length), S_OK);
    Set("ShareCustomForm", share);
    Set("SaveCustomForm", "Enable");
    Set("CustomFormListView", "None");
  }
  bool Stored(const std::u16string& name, LONG kind) {
    Qvpf::PaperFormInfo form;
    return Qvpf::FormsOf(data())->FindFormByName(name, kind, form);
  }
  void Click(int item) { qvtest::ui::Click(GetDlgItem(dialog_, item)); }
};

// The spooler refuses a shared form once the user's rights are gone: the
// refusal is shown, nothing is stored and the fields keep the unsaved edit;
// a local form of the same fields is saved and chosen.
TEST_F(CustomFormControls, ARefusedSaveIsShownAndKeepsTheFields) {
  Open("DLG_D052_CustomForm");
  const auto save = Make("BTN_D052_SaveCustomForm");
  ASSERT_EQ(Qvpf::FormsOf(data())->GetFormDbAccess(), Qvpf::CForm::kFormDbFull);
  qvtest::SetFormAccess(qvtest::FormAccess::kNone);
  Fields(u"Ticket", 2000, 2500, "On");
  Click(20477);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog().back().text,
            u"You do not have the rights needed to change the paper forms of this printer.");
  EXPECT_FALSE(Stored(u"Ticket", Qvpf::kFormTypeCommon));
  EXPECT_EQ(Current("SaveCustomForm"), "Enable");
  EXPECT_EQ(Current("CustomFormListView"), "None");

  Fields(u"Ticket", 2000, 2500, "Off");
  Click(20477);
  EXPECT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_TRUE(Stored(u"Ticket", Qvpf::kFormTypeLocal));
  EXPECT_EQ(Current("SaveCustomForm"), "Disable");
  EXPECT_EQ(Current("CustomFormListView").rfind("QVL_", 0), 0u) << Current("CustomFormListView");
}

// A form name may hold blanks and backslashes, but not start with one, and
// is never empty.
TEST_F(CustomFormControls, AFormNameStartsWithNeitherABlankNorABackslash) {
  Open("DLG_D052_CustomForm");
  const auto box = Make("EDT_D052_CustomFormName");
  auto* name = dynamic_cast<Qvpf::CEditBox_CustomFormName*>(box.get());
  ASSERT_NE(name, nullptr);
  const struct {
    const char16_t* text;
    bool valid;
  } cases[] = {{u"Ticket", true}, {u"My \\Form", true}, {u" Ticket", false}, {u"\\Ticket", false}, {u"", false}};
  for (const auto& c : cases) EXPECT_EQ(name->IsFormNameValid(c.text), c.valid) << std::u16string(c.text).size();
}

constexpr char kMarginsDescription[] = R"(
*Feature: MarginsEntry1_PaperSize
{
    *InputType: Text
    *DefaultOption: NotDefined
}
*Feature: MarginsEntry1_Left
{
    *InputType: Integer
    *MaxValue: 9999
    *DefaultOption: 42
}
*Feature: MarginsEntry1_Top
{
    *InputType: Integer
    *MaxValue: 9999
    *DefaultOption: 50
}
*Feature: MarginsEntry1_Bottom
{
    *InputType: Integer
    *MaxValue: 9999
    *DefaultOption: 60
}
*Feature: Margins_Left
{
    *InputType: Integer
    *MaxValue: 9999
    *DefaultOption: 10
}
)";

class MarginsStore : public testing::Test {
 protected:
  MarginsStore() { dataMgr_.SetDeviceModelMgr(&model_.manager()); }
  int Margin(const std::string& feature) {
    int value = -1;
    dataMgr_.GetCurrentOptionInt(feature, value);
    return value;
  }

  qvtest::TextModelManager model_{kMarginsDescription};
  Qvpf::CDataMgr dataMgr_;
};

// Each side goes back to its own default; a side the description does not
// give is left out rather than shifting the later sides' defaults.
TEST_F(MarginsStore, ResettingAnEntryGivesEachSideItsOwnDefault) {
  for (const char* side : {"Left", "Top", "Bottom"})
    ASSERT_EQ(dataMgr_.SetCurrentOptionInt(std::string("MarginsEntry1_") + side, 900), S_OK);
  const Qvpf::CMargins margins(&dataMgr_);
  margins.ResetEntryToDefaults(1);
  EXPECT_EQ(Margin("MarginsEntry1_Left"), 42);
  EXPECT_EQ(Margin("MarginsEntry1_Top"), 50);
  EXPECT_EQ(Margin("MarginsEntry1_Bottom"), 60);
  // What was read before the reset stays as it was read.
  RECT read{};
  ASSERT_TRUE(margins.FindEntry(1, read));
  EXPECT_EQ(read.left, 900);
  margins.ResetEntryToDefaults(9);
  EXPECT_EQ(Margin("Margins_Left"), 10);
}

TEST_F(MarginsStore, EntriesOutsideOneToSevenAreNone) {
  const Qvpf::CMargins margins(&dataMgr_);
  RECT read{};
  EXPECT_FALSE(margins.FindEntry(0, read));
  EXPECT_FALSE(margins.FindEntry(8, read));
  EXPECT_EQ(margins.GetEntry(8), "");
  EXPECT_EQ(margins.GetEntry(7), "dummy");
  EXPECT_EQ(margins.GetEntry(1), "NotDefined");
}

}  // namespace
