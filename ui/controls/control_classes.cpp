#include "ui/controls/control_classes.h"

#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/edit_combo_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_view.h"
#include "ui/controls/nup_booklet_bitmap.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/slider_ctrl.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/controls/static_text.h"
#include "ui/controls/time_ctrl.h"
#include "ui/controls/tree_view.h"
#include "ui/host/ctr_creator.h"

namespace Qvpf {
namespace {

struct ControlClass {
  const char* name;
  CCtrCreator::ControlMaker maker;
};

// Feature classes whose own rules are not built yet make the class of their
// family, so that the item still shows and stores its setting.
constexpr ControlClass kControlClasses[] = {
    {"CCheckBox", &CCheckBox::Make},
    {"CCheckBox_TonerSave", &CCheckBox::Make},
    {"CCheckBox_ApplicationZoom", &CCheckBox::Make},
    {"CComboBox", &CComboBox::Make},
    {"CComboBox_OutputMethod", &CComboBox::Make},
    {"CComboBox_OutputColor", &CComboBox::Make},
    {"CComboBox_TonerSave", &CComboBox::Make},
    {"CComboBox_ImageOrder", &CComboBox::Make},
    {"CComboBox_JobType", &CComboBox::Make},
    {"CComboBox_AccountingSystem", &CComboBox::Make},
    {"CComboBox_SpecifyJobOwnerName", &CComboBox::Make},
    {"CComboBox_PaperSize", &CComboBox::Make},
    {"CComboBox_CoverOptions", &CComboBox::Make},
    {"CComboBox_InsertOptions", &CComboBox::Make},
    {"CComboBox_NoChange", &CComboBox::Make},
    {"CComboBox_RGBColorCorrection", &CComboBox::Make},
    {"CIconicComboBox", &CIconicComboBox::Make},
    {"CIconicComboBox_ImageOrder", &CIconicComboBox::Make},
    {"CIconicComboBox_PosterMode", &CIconicComboBox::Make},
    {"CEditComboBox", &CEditComboBox::Make},
    {"CListBox", &CListBox::Make},
    {"CListView", &CListView::Make},
    {"CTreeView", &CTreeView::Make},
    {"CButton", &CButton::Make},
    {"CButton_DOT", &CButton_DOT::Make},
    {"CButtonSummary", &CButtonSummary::Make},
    {"CButton_SelectPaper", &CButtonSummary::Make},
    {"CButton_FaxExeTool", &CButton_DOT::Make},
    {"CButton_SP_Edit", &CButton_DOT::Make},
    {"CButton_JobType", &CButton_DOT::Make},
    {"CStaticText", &CStaticText::MakeAs<CStaticText>},
    {"CStaticTextWithGroup", &CStaticText::MakeAs<CStaticTextWithGroup>},
    {"CStaticTextTitle", &CStaticText::MakeAs<CStaticTextTitle>},
    {"CStaticTextDescription", &CStaticText::MakeAs<CStaticTextDescription>},
    {"CStaticText_Units", &CStaticText::MakeAs<CStaticText_Units>},
    {"CStaticText_OutputBin", &CStaticText::MakeAs<CStaticText_OutputBin>},
    {"CStaticControl", &CStaticControl::Make},
    {"CSliderCtrl", &CSliderCtrl::Make},
    {"CTimeCtrl", &CTimeCtrl::Make},
    {"CRadioButtons", &CRadioButtons::MakeAs<CRadioButtons>},
    {"CRadioButtons_withGroupBox", &CRadioButtons::MakeAs<CRadioButtons_withGroupBox>},
    {"CRadioButtons_Units", &CRadioButtons::MakeAs<CRadioButtons_Units>},
    {"CEditBox", &CEditBox::Make},
    {"CEditBox_Value", &CEditBox_Value::Make},
    {"CEditBoxMBCS", &CEditBoxMBCS::Make},
    {"CEditBoxSBCS", &CEditBoxSBCS::Make},
    {"CEditBox_SecurePrintPasscode", &MakeEditBox<CEditBox_SecurePrintPasscode>},
    {"CEditBox_BillingIDPassword", &MakeEditBox<CEditBox_BillingIDPassword>},
    {"CEditBox_JobOwnerNamePassword", &MakeEditBox<CEditBox_JobOwnerNamePassword>},
    {"CEditBox_FinishingSummary", &MakeEditBox<CEditBox_Summary>},
    {"CEditBox_ImageShiftSummary", &MakeEditBox<CEditBox_Summary>},
    {"CEditBox_PaperSummary", &MakeEditBox<CEditBox_Summary>},
    {"CEditBox_SPPaperSummary", &MakeEditBox<CEditBox_Summary>},
    {"CEditBox_WatermarkSummary", &MakeEditBox<CEditBox_Summary>},
    {"CEditBoxMBCS_DocName", &CEditBoxMBCS_DocName::Make},
    {"CEditBoxMBCS_UserID", &CEditBoxMBCS_UserID::Make},
    {"CEditBox_BillingID", &CEditBoxMBCS_UserID::Make},
    {"CEditBox_BillingID_Popup", &CEditBoxMBCS_UserID::Make},
    {"CEditBox_SecurePrintUserID", &CEditBoxMBCS_UserID::Make},
    {"CEditBox_JobOwnerName", &CEditBoxMBCS::Make},
    {"CEditBox_JobOwnerName_Init", &CEditBoxMBCS::Make},
    {"CEditBox_JobOwnerName_Popup", &CEditBoxMBCS::Make},
    {"CEditBox_AccountID_Popup", &CEditBoxSBCS::Make},
    {"CSpinEditBox", &CSpinEditBox::Make},
    {"CSpinEditBox_Copies", &CSpinEditBox::Make},
    {"CSpinEditBox_Density", &CSpinEditBox::Make},
    {"CSpinEditBox_Decimal", &CSpinEditBox_Decimal::Make},
    {"CBitmapCtrl", &CBitmapCtrl::Make},
    {"CClickBitmap", &CClickBitmap::Make},
    {"CSelectOptionBitmap", &CSelectOptionBitmap::Make},
    {"CActionBitmap", &CActionBitmap::Make},
    {"CBitmapCtrl_OutputColor", &CSelectOptionBitmap::Make},
    // Page layout, booklets, posters, folding and trimming.
    {"CBitmapCtrl_NupBooklet", &CBitmapCtrl_NupBooklet::Make},
};

}  // namespace

void RegisterBuiltControlClasses() {
  for (const ControlClass& entry : kControlClasses) CCtrCreator::RegisterControlClass(entry.name, entry.maker);
}

}  // namespace Qvpf
