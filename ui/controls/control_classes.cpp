// The table that claims each built control class by its name, so a layout
// that names one gets the class and not the factory's stand-in.
#include "ui/controls/control_classes.h"
#include "ui/controls/font_size_controls.h"
#include "ui/controls/hf_controls.h"
#include "ui/controls/image_order_controls.h"

#include "ui/controls/basic_page_controls.h"
#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/custom_form_entry.h"
#include "ui/controls/custom_form_list.h"
#include "ui/controls/density_indicator.h"
#include "ui/controls/device_information_controls.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/edit_combo_box.h"
#include "ui/controls/form_file_controls.h"
#include "ui/controls/graphics_page_controls.h"
#include "ui/controls/image_settings_preview.h"
#include "ui/controls/image_type_preview.h"
#include "ui/controls/installable_option_controls.h"
#include "ui/controls/job_owner_controls.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_view.h"
#include "ui/controls/mail_controls.h"
#include "ui/controls/margins_controls.h"
#include "ui/controls/nup_booklet_bitmap.h"
#include "ui/controls/page_status_controls.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/register_form_button.h"
#include "ui/controls/slider_ctrl.h"
#include "ui/controls/sp_summary_controls.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/controls/static_text.h"
#include "ui/controls/time_ctrl.h"
#include "ui/controls/tree_view.h"
#include "ui/controls/url_controls.h"
#include "ui/dialogs/custom_form_buttons.h"
#include "ui/dialogs/custom_form_dialog.h"
#include "ui/dialogs/paper_output_classes.h"
#include "ui/favorites/select_favorite_name.h"
#include "ui/host/advanced_configuration_page.h"
#include "ui/host/advanced_page.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/tab_fax.h"
#include "ui/host/tab_paper_output.h"
#include "ui/specialpages/tab_special_page.h"

namespace Qvpf {
namespace {

// Ties the class names that a layout can mention to the functions that build the controls.
// kControlClasses holds one row per name, and RegisterBuiltControlClasses walks it, passing each
// name and maker to CCtrCreator; it then calls the registration functions of other modules for
// classes that are not rows here. The table is constant data, so a row must be a literal name and
// the address of a maker known at compile time. Nothing is built during registration: the makers
// are only handed over, and a control comes into being when its maker is called with its
// arguments.
struct ControlClass {
  // The key under which the maker is registered, so its spelling is part of the contract with the
  // layouts: a changed letter here detaches a layout that still uses the old text. It need not
  // equal the C++ class behind it. "CComboBox_OutputMethod" and "CComboBox_OutputColor" both lead
  // to CComboBox::Make, and "CEditBox_FormFolder" leads to CEditBoxMBCS::Make. The pointer refers
  // to a string literal, which lives as long as the module stays loaded, so it does not dangle
  // after registration.
  const char* name;
  // Carries no state of its own, so whatever tells two rows with shared code apart must be in the
  // function's type arguments. MakeAs<T> and MakeEditBox<T> name the class as a template argument,
  // and CButton_SP::MakeFor<Action> names the action, which is how "CButton_SP_Edit" and
  // "CButton_SP_Delete" come from one template yet get different makers. A class with a maker of
  // its own is entered directly, as "CButton_SP_Move" is with MakeMove.
  CCtrCreator::ControlMaker maker;
};

// Feature classes whose own rules are not built yet make the class of their
// family, so that the item still shows and stores its setting.
constexpr ControlClass kControlClasses[] = {
    {"CCheckBox", &CCheckBox::Make},
    {"CComboBox", &CComboBox::Make},
    {"CComboBox_OutputMethod", &CComboBox::Make},
    {"CComboBox_OutputColor", &CComboBox::Make},
    {"CComboBox_ImageOrder", &CComboBox_ImageOrder::Make},
    {"CComboBox_AccountingSystem", &CComboBox_AccountingSystem::Make},
    {"CButton_DefaultAccounting", &CButton_DefaultAccounting::Make},
    {"CComboBox_SpecifyJobOwnerName", &CComboBox_SpecifyJobOwnerName::Make},
    {"CIconicComboBox", &CIconicComboBox::Make},
    {"CIconicComboBox_ImageOrder", &CIconicComboBox_ImageOrder::Make},
    {"CEditComboBox", &CEditComboBox::Make},
    {"CListBox", &CListBox::Make},
    {"CListView", &CListView::Make},
    {"CTreeView", &CTreeView::Make},
    {"CButton", &CButton::Make},
    {"CButton_DOT", &CButton_DOT::Make},
    {"CButtonSummary", &CButtonSummary::Make},
    {"CButton_SelectPaper", &CButtonSummary::Make},
    {"CButton_FaxExeTool", &CButton_FaxExeTool::Make},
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
    {"CEditBoxMBCS_DocName", &CEditBoxMBCS_DocName::Make},
    {"CEditComboBox_FontSize", &CEditComboBox_FontSize::Make},
    {"CEditComboBox_HFFontSize", &CEditComboBox_HFFontSize::Make},
    {"CListBox_HFPrintedItems", &CListBox_HFPrintedItems::Make},
    {"CComboBox_HFFont", &CComboBox_HFFont::Make},
    {"CCheckBox_HFFontBoldItalic", &CCheckBox_HFFontBoldItalic::Make},
    {"CComboBox_HFFontColor", &CComboBox_HFFontColor::Make},
    {"CEditBoxMBCS_UserID", &CEditBoxMBCS_UserID::Make},
    {"CEditBox_BillingID", &CEditBox_BillingID::Make},
    {"CEditBox_BillingID_Popup", &CEditBox_BillingID_Popup::Make},
    {"CEditBox_SecurePrintUserID", &CEditBox_SecurePrintUserID::Make},
    {"CEditBox_JobOwnerName", &MakeEditBox<CEditBox_JobOwnerName>},
    {"CEditBox_JobOwnerName_Init", &CEditBox_JobOwnerName_Init::Make},
    {"CEditBox_JobOwnerName_Popup", &CEditBox_JobOwnerName_Popup::Make},
    {"CEditBox_AccountID_Popup", &CEditBox_AccountID_Popup::Make},
    {"CButton_EnterUserDetailsOk", &CButton_EnterUserDetailsOk::Make},
    {"CSpinEditBox", &CSpinEditBox::Make},
    {"CSpinEditBox_Decimal", &CSpinEditBox_Decimal::Make},
    {"CBitmapCtrl", &CBitmapCtrl::Make},
    {"CClickBitmap", &CClickBitmap::Make},
    {"CSelectOptionBitmap", &CSelectOptionBitmap::Make},
    {"CActionBitmap", &CActionBitmap::Make},
    {"CBitmapCtrl_OutputColor", &CSelectOptionBitmap::Make},
    // The graphics and colour pages' previews.
    {"CBitmapCtrl_ImageTypePreview", &CBitmapCtrl_ImageTypePreview::Make},
    {"CBitmapCtrl_Indicator", &CBitmapCtrl_Indicator::Make},
    {"CListBox_ImageType", &CListBox_ImageType::Make},
    {"CListBox_GraphicsMode", &CListBox_GraphicsMode::Make},
    {"CBitmapCtrl_ImageSettingsPreview", &CBitmapCtrl_ImageSettingsPreview::Make},
    {"CBitmapCtrl_Lightness", &CBitmapCtrl_Lightness::Make},
    // The graphics page's own controls.
    {"CEditBox_ImageShiftSummary", &CEditBox_ImageShiftSummary::Make},
    {"CEditBox_AppZoomValue", &CEditBox_AppZoomValue::Make},
    {"CSliderCtrl_AppZoomValue", &CSliderCtrl_AppZoomValue::Make},
    {"CCheckBox_TonerSave", &CCheckBox_TonerSave::Make},
    {"CComboBox_TonerSave", &CComboBox_TonerSave::Make},
    {"CButton_DefaultGraphics", &CButton_DefaultGraphics::Make},
    {"CButton_DefaultLayoutWatermark", &CButton_DefaultLayoutWatermark::Make},
    {"CSpinEditBox_Density", &CSpinEditBox_Density::Make},
    {"CComboBox_RGBColorCorrection", &CComboBox_RGBColorCorrection::Make},
    // Installed options read back from the printer.
    {"CButton_GetprinterInfomation", &CButton_GetprinterInfomation::Make},
    {"CRadioButtons_BiDirectionalCommunication", &CRadioButtons::MakeAs<CRadioButtons_BiDirectionalCommunication>},
    {"CEdit_ADCResult", &MakeEditBox<CEdit_ADCResult>},
    {"CListBox_OptionList", &CListBox_OptionList::Make},
    {"CStaticText_ProductName", &CStaticText::MakeAs<CStaticText_ProductName>},
    {"CButton_DefaultOptions", &CButton_DefaultOptions::Make},
    {"CComboBox_SettingsToChange", &CComboBox_SettingsToChange::Make},
    // The custom paper forms dialog.
    {"CSpinEditBox_Decimal_CustomForm", &CSpinEditBox_Decimal_CustomForm::Make},
    {"CEditBox_CustomFormName", &CEditBox_CustomFormName::Make},
    {"CStaticText_FormInfo", &CStaticText::MakeAs<CStaticText_FormInfo>},
    {"CButton_SaveCustomForm", &CButton_SaveCustomForm::Make},
    {"CButton_DeleteCustomForm", &CButton_DeleteCustomForm::Make},
    {"CCheckBox_AddCustomForm", &CCheckBox_AddCustomForm::Make},
    {"CCheckBox_ShareCustomForm", &CCheckBox_ShareCustomForm::Make},
    {"CButton_CustomFormOK", &CButton_CustomFormOK::Make},
    {"CButton_CustomFormCancel", &CButton_CustomFormCancel::Make},
    {"CListView_FormList", &CListView_FormList::Make},
    {"CStaticText_FormSizeInfo", &CStaticText::MakeAs<CStaticText_FormSizeInfo>},
    {"CBitmapCtrl_CustomFormPreview", &CBitmapCtrl_CustomFormPreview::Make},
    // The special-pages page.
    {"CListView_SP_Summary", &CListView_SP_Summary::Make},
    {"CButton_SP_Edit", &CButton_SP::MakeFor<CButton_SP::Action::kEdit>},
    {"CButton_SP_Delete", &CButton_SP::MakeFor<CButton_SP::Action::kDelete>},
    {"CButton_SP_DeleteAll", &CButton_SP::MakeFor<CButton_SP::Action::kDeleteAll>},
    {"CButton_SP_Move", &CButton_SP::MakeMove},
    {"CButton_SP_Undo", &CButton_SP::MakeFor<CButton_SP::Action::kUndo>},
    {"CButton_SP_AddCovers", &CButton_SP_AddCovers::Make},
    {"CButton_SP_AddInserts", &CButton_SP_AddInserts::Make},
    {"CButton_SP_AddExceptions", &CButton_SP_AddExceptions::Make},
    {"CButton_SP_OpenDialog", &CButton_SP_OpenDialog::Make},
    // The margins editor.
    {"CListBox_MarginsEntry", &CListBox_MarginsEntry::Make},
    {"CComboBox_MarginsPaperSize", &CComboBox_MarginsPaperSize::Make},
    {"CSpinEditBox_MarginLeft", &CSpinEditBox_MarginLeft::Make},
    {"CSpinEditBox_MarginRight", &CSpinEditBox_MarginRight::Make},
    {"CSpinEditBox_MarginTop", &CSpinEditBox_MarginTop::Make},
    {"CSpinEditBox_MarginBottom", &CSpinEditBox_MarginBottom::Make},
    // Page layout, booklets, posters, folding and trimming.
    {"CBitmapCtrl_NupBooklet", &CBitmapCtrl_NupBooklet::Make},
    // The Basic page.
    {"CCheckBox_ApplicationZoom", &CCheckBox_ApplicationZoom::Make},
    {"CEditBox_ApplicationZoom", &CEditBox_ApplicationZoom::Make},
    {"CComboBox_PaperSizeMRQ", &CComboBox_PaperSizeMRQ::Make},
    {"CIconicComboBox_PosterMode", &CIconicComboBox_PosterMode::Make},
    {"CComboBox_JobType", &CComboBox_JobType::Make},
    {"CButton_JobType", &CButton_JobType::Make},
    {"CSpinEditBox_Copies", &CSpinEditBox_Copies::Make},
    // The status, link and saved-settings controls of the Paper/Output page.
    {"CButton_PrinterStatus", &CButton_PrinterStatus::Make},
    {"CActionBitmap_Corporation", &CActionBitmap_Corporation::Make},
    {"CActionBitmap_BidiLink", &CActionBitmap_BidiLink::Make},
    {"CMenuAction_TransparencySeparators", &CMenuAction_TransparencySeparators::Make},
    {"CMenuAction_MixedSizeSettings", &CMenuAction_MixedSizeSettings::Make},
    {"CMenuAction_SeparatorsCovers", &CMenuAction_SeparatorsCovers::Make},
    {"CButton_DefaultPaperOutput", &CButton_DefaultPaperOutput::Make},
    {"CComboBox_SelectFavoriteName", &CComboBox_SelectFavoriteName::Make},
    // Form files and the form overlay.
    {"CButton_BrowseForm", &CButton_BrowseForm::Make},
    {"CEditBox_FormName", &MakeEditBox<CEditBox_FormName>},
    {"CEditBox_FormOverlayName", &MakeEditBox<CEditBox_FormOverlayName>},
    // The folder is a path, typed in the system's code page like any other.
    {"CEditBox_FormFolder", &CEditBoxMBCS::Make},
    {"CButton_OpenRegisterForm", &CButton_OpenRegisterForm::Make},
    {"CButton_OpenSealwiseSettings", &CButton_OpenSealwiseSettings::Make},
    // The e-mail confirmation and mailbox dialogs.
    {"CEditBox_EmailAddress", &CEditBox_EmailAddress::Make},
    {"CButton_EmailAddressOk", &CButton_EmailAddressOk::Make},
    {"CEditBox_MailBoxNumber", &CEditBox_MailBoxNumber::Make},
    // The web-page dialog.
    {"CEditBox_URL", &CEditBox_URL::Make},
    {"CButton_URLOk", &CButton_URLOk::Make},
};

}  // namespace

// Runs the table first and the other modules' registrations after it, in a fixed order and without
// conditions. No result is looked at, so a caller learns nothing about a name that was not
// accepted. A new control needs its header included above and one row in the table; a class
// registered by one of the functions called below belongs there instead, since a name entered in
// both places would be registered twice and the outcome would then hang on CCtrCreator and on this
// order.
void RegisterBuiltControlClasses() {
  // Rows go out in table order and are not compared with each other, so keeping each name to a
  // single row is up to whoever edits the table. The loop takes its length from the array, so
  // added or removed rows need no change here. Name and maker are passed separately; the
  // ControlClass row itself stays private to this file.
  for (const ControlClass& entry : kControlClasses) CCtrCreator::RegisterControlClass(entry.name, entry.maker);
  // The dialogs whose classes live with their controls.
  RegisterCustomFormDialog();
  // The paper/output page's summaries, menus, pictures and buttons.
  RegisterPaperOutputClasses();
  // This call and the four after it take no arguments and have no rows in the table: the names
  // they register are kept by the functions themselves. Removing one of these lines therefore
  // drops its whole group at once, with no sign of it in the table above.
  RegisterPaperOutputPages();
  RegisterSpecialPagesPages();
  RegisterAdvancedPages();
  RegisterAdvancedConfigurationPage();
  RegisterFaxPage();
}

}  // namespace Qvpf
