// The advanced tray selection and the tray list over the sample printer:
// the dialog's open mark as the rules read it, and the paper each row of
// the list shows beside its tray, read back from the box's own records.
#include <gtest/gtest.h>

#include <win/testing.h>

#include <memory>
#include <string>

#include "control_dialog.h"
#include "framework/base/text_convert.h"
#include "ui/controls/advanced_tray_selection_dialog.h"
#include "ui/controls/input_bin_combo.h"
#include "ui/dialogs/paper_source_classes.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/ui_command.h"

namespace {

namespace ui = qvtest::ui;

constexpr char kOpenMark[] = "IsOpenAdvancedTraySelection";

class TrayList : public qvtest::ControlDialog {
 protected:
  TrayList() { Qvpf::RegisterPaperSourceClasses(); }
};

// The mark is "True" while the dialog shows and, after OK, as long as its
// object lives; Cancel puts every setting back, the mark with them. Once
// the object is gone it is "False".
TEST_F(TrayList, TheTraySelectionIsMarkedOpenUntilItsDialogIsDestroyed) {
  const struct {
    int answer;
    const char* ended;
  } cases[] = {{IDOK, "True"}, {IDCANCEL, "False"}};
  for (const auto& c : cases) {
    ASSERT_EQ(Current(kOpenMark), "False");
    std::unique_ptr<Qvpf::CDspBasic> made =
        Qvpf::CDspCreator().CreateDialog(&info_, &data(), true, "DLG_D066_AdvancedTraySelection");
    auto* dialog = dynamic_cast<Qvpf::CDlgAdvancedTraySelection*>(made.get());
    ASSERT_NE(dialog, nullptr);
    std::string whileShown;
    ui::AnswerNextDialog([&](HWND window) {
      whileShown = Current(kOpenMark);
      ui::Click(GetDlgItem(window, c.answer));
    });
    EXPECT_EQ(Qvpf::CUICmd_OpenDlg(dialog, &data()).Execute(), c.answer);
    EXPECT_EQ(whileShown, "True") << c.answer;
    EXPECT_EQ(Current(kOpenMark), c.ended) << c.answer;
    made.reset();
    EXPECT_EQ(Current(kOpenMark), "False") << c.answer;
  }
}

// Each tray's row holds its paper's size with the feed, its type by the
// type's name and its colour; the automatic choice the current paper; the
// bypass its type; the interposer nothing.
TEST_F(TrayList, EachRowShowsThePaperOfItsTray) {
  Set("SeparatorsCoversTray", "True");
  Set("PaperSize_Tray2", "A4");
  Set("PaperType_Tray2", "Plain");
  Open("DLG_D007_AdvancedPaperSelection");
  const auto made = Make("CMB_D007_InputBin");
  const auto* box = dynamic_cast<Qvpf::CComboBox_InputBinAndPaperInfo*>(made.get());
  ASSERT_NE(box, nullptr);
  const struct {
    const char* option;
    const char* size;
    const char* type;
    const char* color;
  } rows[] = {
      {"Auto", "", "Plain", "White"},
      {"Tray1", "A5 Long Edge Feed", "Plain", "White"},
      {"Tray2", "A4 Short Edge Feed", "Plain", ""},
      {"Tray3", "A3 Short Edge Feed", "Thick", "Yellow"},
      {"Interposer", "", "", ""},
  };
  for (const auto& row : rows) {
    const Qvpf::CTrayInfo* tray = box->FindTrayInfo(row.option);
    ASSERT_NE(tray, nullptr) << row.option;
    EXPECT_EQ(Qvpf::WideToUtf8(tray->paperSize), row.size) << row.option;
    EXPECT_EQ(Qvpf::WideToUtf8(tray->paperType), row.type) << row.option;
    EXPECT_EQ(Qvpf::WideToUtf8(tray->paperColor), row.color) << row.option;
  }
}

}  // namespace
