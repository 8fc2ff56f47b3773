// The custom paper forms dialog's controls over the sample printer: what a
// refused store write shows and keeps, and the margins store's entries.
#include <gtest/gtest.h>

#include <win/testing.h>

#include <memory>
#include <string>
#include <vector>

#include "control_dialog.h"
#include "framework/base/text_convert.h"
#include "framework/model/forms/form.h"
#include "support/model_managers.h"
#include "ui/controls/custom_form_entry.h"
#include "ui/controls/custom_form_list.h"
#include "ui/controls/margins.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"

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

namespace {

class CustomFormList : public CustomFormControls {
 protected:
  void AddForm(const std::u16string& name, LONG kind, LONG width, LONG length) {
    Qvpf::PaperFormInfo form;
    form.formName = name;
    form.formType = kind;
    form.width = width;
    form.length = length;
    form.imageableArea = {0, length, width, 0};
    ASSERT_TRUE(Qvpf::FormsOf(data())->AddForm(form));
  }
  static std::u16string CellText(HWND list, int row, int column) {
    WCHAR text[128] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static int ImageOf(HWND list, int row) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  }
  // The row's selection changed as the page hands such a change to the list.
  void Pick(Qvpf::CCtrlBase& control, HWND list, int row, bool selected) {
    LVITEMW item{};
    item.state = selected ? LVIS_SELECTED : 0;
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    NMLISTVIEW change{};
    change.hdr = {list, 20484, LVN_ITEMCHANGED};
    change.iItem = row;
    change.uNewState = item.state;
    change.uOldState = selected ? 0 : LVIS_SELECTED;
    change.uChanged = LVIF_STATE;
    Qvpf::CMsgInfo message(dialog_, WM_NOTIFY, 20484, reinterpret_cast<LPARAM>(&change));
    control.OnListSelectionChanged(&message);
  }
};

// Shared forms come first with the shared icon, local ones after them with
// none; the size column shows what stands inside the last parentheses. A
// pick shows the form; clearing the pick starts a new A4 form.
TEST_F(CustomFormList, TheListShowsTheStoredFormsAndAPickShowsOne) {
  Open("DLG_D052_CustomForm");
  AddForm(u"Mine", Qvpf::kFormTypeLocal, 100000, 200000);
  AddForm(u"Ticket", Qvpf::kFormTypeCommon, 200000, 250000);
  Set("CustomFormListView", "None");
  const auto control = Make("LST_D052_CustomFormListView");
  HWND list = GetDlgItem(dialog_, 20484);
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(CellText(list, 0, 1), u"Ticket");
  EXPECT_EQ(CellText(list, 1, 1), u"Mine");
  EXPECT_EQ(CellText(list, 0, 2).find(u'('), std::u16string::npos);
  EXPECT_NE(CellText(list, 0, 2).find(u" x "), std::u16string::npos);
  EXPECT_EQ(ImageOf(list, 0), 0);
  EXPECT_EQ(ImageOf(list, 1), 1);
  EXPECT_NE(GetWindowLongPtrW(list, GWL_STYLE) & WS_TABSTOP, 0);

  Pick(*control, list, 1, true);
  EXPECT_EQ(Current("CustomFormListView").rfind("QVL_", 0), 0u);
  EXPECT_EQ(Current("CustomFormWidth"), "1000");
  EXPECT_EQ(Current("ShareCustomForm"), "Off");
  Pick(*control, list, 1, false);
  EXPECT_EQ(Current("CustomFormListView"), "None");
  EXPECT_EQ(Current("CustomFormWidth"), "2100");
  EXPECT_EQ(Current("CustomFormLength"), "2970");
}

TEST_F(CustomFormList, WithoutFormsTheListIsNoTabStop) {
  Open("DLG_D052_CustomForm");
  const auto control = Make("LST_D052_CustomFormListView");
  HWND list = GetDlgItem(dialog_, 20484);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & WS_TABSTOP, 0);
}

// The preview finds a place of the largest form's proportions (297 x 432 mm
// at the picture's height).
TEST_F(CustomFormControls, ThePreviewKeepsTheLargestFormsProportions) {
  Open("DLG_D052_CustomForm");
  const auto control = Make("BMP_D052_CustomFormPreview");
  auto* preview = dynamic_cast<Qvpf::CBitmapCtrl_CustomFormPreview*>(control.get());
  ASSERT_NE(preview, nullptr);
  std::vector<RECT> candidates;
  preview->FitPreviewRect(0, RECT{0, 0, 160, 165}, candidates);
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_NEAR(candidates[0].right, 165 * 297 / 432, 1);
  EXPECT_EQ(candidates[0].bottom, 165);
}

}  // namespace

namespace {

class MarginBoxes : public qvtest::ControlDialog {};

// With the user's margins off the box is grey and shows the printer's own
// margin of the entry's paper in the user's unit; with them on, the stored
// margin.
TEST_F(MarginBoxes, WithTheUsersMarginsOffTheBoxShowsThePrintersMarginGreyed) {
  Set("MarginsEntry1_PaperSize", "A4");
  Set("MarginsEntryList", "MarginsEntry1");
  ASSERT_EQ(data().SetCurrentOptionInt("MarginsEntry1_Left", 300), S_OK);
  const struct {
    const char* specify;
    const char* units;
    const char16_t* shown;
    bool enabled;
  } cases[] = {
      {"Off", "Inches", u"0.17", false}, {"Off", "Millimeter", u"4.2", false}, {"On", "Millimeter", u"30.0", true}};
  for (const auto& c : cases) {
    Set("SpecifyMargins", c.specify);
    Set("Units", c.units);
    // The box of the case before is gone: no message may reach it.
    qvtest::routed = nullptr;
    Open("DLG_D071_Margins");
    const auto box = Make("SPN_D071_MarginsEntry_Left");
    HWND edit = GetDlgItem(dialog_, 5715);
    EXPECT_EQ(TextOf(edit), c.shown) << c.specify << " " << c.units;
    EXPECT_EQ(IsWindowEnabled(edit) != FALSE, c.enabled) << c.specify;
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog_, 5716)) != FALSE, c.enabled) << c.specify;
  }
}

}  // namespace

namespace {

class CustomFormAdd : public CustomFormList {
 protected:
  void Fill(LONG kind, int count) {
    for (int i = 0; i < count; ++i)
      AddForm((kind == Qvpf::kFormTypeCommon ? u"Shared " : u"Own ") + Qvpf::Utf8ToWide(std::to_string(i)), kind,
              100000, 200000);
  }
  // Ticks "Add as New Form" with the answer given to any message.
  void TickAdd(int answer) {
    Set("AddCustomForm", "Off");
    Open("DLG_D052_CustomForm");
    const auto box = Make("CHK_D052_AddCustomForm");
    qvtest::ui::AnswerNextMessageBox(answer);
    CheckDlgButton(dialog_, 20476, BST_CHECKED);
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(20476, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, 20476)));
    qvtest::routed = nullptr;
  }
};

// With the shared forms full a new shared form is offered as a local one
// (message 99); with the local forms full as well it is refused (message
// 100) and no new form starts.
TEST_F(CustomFormAdd, ANewFormNeedsRoomInTheStoreItGoesTo) {
  Fill(Qvpf::kFormTypeCommon, 20);
  Set("ShareCustomForm", "On");
  TickAdd(IDOK);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog().back().text,
            u"No more than 20 shared paper forms can be registered. Do you want to continue?");
  EXPECT_EQ(Current("AddCustomForm"), "On");
  EXPECT_EQ(Current("ShareCustomForm"), "Off");
  EXPECT_EQ(Current("CustomFormListView"), "None");

  Fill(Qvpf::kFormTypeLocal, 20);
  TickAdd(IDOK);
  ASSERT_EQ(MessageBoxLog().size(), 2u);
  EXPECT_EQ(MessageBoxLog().back().text, u"No more than 20 paper forms can be registered.");
  EXPECT_EQ(Current("AddCustomForm"), "Off");
}

}  // namespace

namespace {

class DeviceSheetInfo : public Qvpf::CSystemUIInfo {
 public:
  DeviceSheetInfo() : CSystemUIInfo(nullptr, nullptr, nullptr, Qvpf::kSheetDevice) {}
};

// Opened from the printer properties the dialog only manages forms: no OK,
// Cancel reads "Close", and no new form is started.
TEST_F(CustomFormControls, OnThePrinterPropertiesTheDialogOnlyManagesForms) {
  Open("DLG_D052_CustomForm");
  ASSERT_TRUE(IsWindowVisible(GetDlgItem(dialog_, IDOK)));
  DeviceSheetInfo device;
  qvtest::routed = nullptr;
  const auto make = [&](const std::string& name) {
    auto control = Qvpf::CCtrCreator(&device, &data()).CreateControl(name, dialog_, {}, nullptr);
    EXPECT_NE(control, nullptr) << name;
    if (control) {
      control->Init(nullptr);
      control->RefreshFromSetting(nullptr);
    }
    return control;
  };
  const auto ok = make("BTN_D052_OK");
  const auto cancel = make("BTN_D052_Cancel");
  ASSERT_TRUE(ok && cancel);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog_, IDOK)));
  EXPECT_EQ(cancel->BuildDisplayText(), u"Close");
  Qvpf::InitNewFormFields(data(), Qvpf::kSheetDevice);
  EXPECT_EQ(Current("AddCustomForm"), "Off");
  Qvpf::InitNewFormFields(data(), Qvpf::kSheetDocument);
  EXPECT_EQ(Current("AddCustomForm"), "On");
}

}  // namespace
