// The custom paper forms dialog's buttons and check boxes that save, delete
// and share stored forms.
#include "ui/dialogs/custom_form_buttons.h"

#include <vector>

#include <win/commctrl.h>
#include <win/windows.h>

#include "framework/constraints/cst_message_kinds.h"
#include "framework/model/forms/form.h"
#include "ui/controls/margins.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// Items of the dialog's template the buttons move the focus to.
constexpr int kWidthItem = 20464;
constexpr int kLengthItem = 20466;
constexpr int kFormListItem = 20484;
constexpr int kNameItem = 20491;
constexpr UINT kCloseCaption = 4008;

// "A4 (210 x 297 mm)" names the paper "A4": the text before its last "("
// without the blank in front of it.
std::u16string PaperNameOf(const std::u16string& displayName) {
  // The last "(" is searched for, so a name with brackets of its own keeps them: "A4 (R) (210 x
  // 297 mm)" gives "A4 (R)". A text that starts with its only "(" gives an empty name, without
  // open - 1 wrapping round.
  const size_t open = displayName.rfind(u'(');
  if (open == std::u16string::npos) return displayName;
  return displayName.substr(0, open == 0 ? 0 : open - 1);
}

template <class Control>
std::unique_ptr<CCtrlBase> MakeFormButton(const CCtrlArgs& args) {
  return std::make_unique<Control>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

template <class Control>
std::unique_ptr<CCtrlBase> MakeCheckBox(const CCtrlArgs& args) {
  return std::make_unique<Control>(args.info, args.dataMgr, args.dialog, args.name);
}

}  // namespace

bool IsOnDeviceSheet(const CCtrlBase& control) {
  // A control without UI info counts as not being on the device sheet.
  return control.GetUIInfo() != nullptr && control.GetUIInfo()->GetSheetKind() == kSheetDevice;
}

void ShowFormStoreFailure(CDataMgr& dataMgr, HWND owner) {
  // The error code is read before anything else, since later calls may replace it. For the same
  // reason callers must come here directly after the failed store operation.
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    CCstMessage_81(&dataMgr, StringModuleOf(dataMgr), owner).Show();
  } else {
    CCstMessage_68(&dataMgr, StringModuleOf(dataMgr), owner).Show();
  }
}

// ---------------------------------------------------- CButton_SaveCustomForm

std::unique_ptr<CCtrlBase> CButton_SaveCustomForm::Make(const CCtrlArgs& args) {
  return MakeFormButton<CButton_SaveCustomForm>(args);
}

void CButton_SaveCustomForm::FocusItem(int item) const {
  if (HWND window = GetDlgItem(GetDlgHwnd(), item)) SetFocus(window);
}

bool CButton_SaveCustomForm::BuildFormFromFields(PaperFormInfo& form) {
  CDataMgr& dataMgr = *GetDataMgr();
  int width = 0;
  int length = 0;
  // The name is read straight into the form, so after a false result the form may be partly filled
  // and must not be stored.
  if (dataMgr.GetCurrentOptionW("CustomFormName", form.formName) != S_OK ||
      dataMgr.GetCurrentOptionInt("CustomFormWidth", width) != S_OK ||
      dataMgr.GetCurrentOptionInt("CustomFormLength", length) != S_OK)
    return false;
  // The fields are scaled up to the form's units here, and CheckMarginsForForm divides by the same
  // factor to compare with margins in field units.
  form.width = width * kFormUnitsPerField;
  form.length = length * kFormUnitsPerField;
  form.imageableArea = {0, form.length, form.width, 0};
  // An unset or unreadable share option yields a local form, since only "On" makes it common.
  form.formType = ReadOptionText(dataMgr, "ShareCustomForm") == "On" ? kFormTypeCommon : kFormTypeLocal;
  form.optionKeyword.clear();
  // These flags are for a new form; OnCommand replaces them with the existing form's flags when
  // the name is already taken.
  form.formFlags = FORM_USER;
  form.formId = 0;
  return true;
}

bool CButton_SaveCustomForm::CheckMarginsForForm(const PaperFormInfo& form) {
  CDataMgr& dataMgr = *GetDataMgr();
  // True means that the margins leave no room and the save must stop; false lets it go on. Under
  // PS and on the device sheet the margins are not compared at all.
  if (ReadOptionText(dataMgr, "PDLKind") == "PS" || IsOnDeviceSheet(*this)) return false;
  const CMargins margins(&dataMgr);
  int chosen = kMarginsOtherSizesEntry;
  // The search ends at the first entry whose paper name equals the form's name. Without a match,
  // chosen keeps the entry for other sizes, and its margins are used.
  for (int number = 1; number <= kMarginsEntryCount && chosen == kMarginsOtherSizesEntry; ++number) {
    const std::string paper = margins.GetEntry(number);
    std::u16string name;
    if (paper == "NotDefined" || !dataMgr.GetOptionDisplayNameW("PaperSize", paper, name)) continue;
    if (PaperNameOf(name) == form.formName) chosen = number;
  }
  RECT entry{};
  margins.FindEntry(chosen, entry);
  // Some printable space must remain: left and right margins of 50 each need a width of at least
  // 101, as 100 would leave nothing.
  const bool widthFits = entry.left + entry.right < form.width / kFormUnitsPerField;
  if (widthFits && entry.top + entry.bottom < form.length / kFormUnitsPerField) return false;
  CCstMessage_51(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd()).Show();
  // When both directions fail, the width gets the focus first.
  FocusItem(widthFits ? kLengthItem : kWidthItem);
  return true;
}

bool CButton_SaveCustomForm::ConfirmOverwrite(const PaperFormInfo& form) {
  CDataMgr& dataMgr = *GetDataMgr();
  CForm& forms = *FormsOf(dataMgr);
  // A form that may not be overwritten ends here with the focus on the name, so that another one
  // can be typed.
  if (!CanOverwriteForm(forms, form)) {
    CCstMessage_98(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd()).ShowWithValues(form.formName);
    FocusItem(kNameItem);
    return false;
  }
  CCstMessage_97 question(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd());
  // The margins are checked only after the user agrees to overwrite, and nothing is stored until
  // both steps have passed.
  if (question.ShowWithValues(4075, 4076, form.formName) != IDYES || CheckMarginsForForm(form)) return false;
  if (forms.SetForm(form)) return true;
  ShowFormStoreFailure(dataMgr, GetDlgHwnd());
  return false;
}

LRESULT CButton_SaveCustomForm::OnCommand(CMsgInfo* message) {
  if (!message || !message->IsButtonClick()) return 0;
  CDataMgr& dataMgr = *GetDataMgr();
  CForm* forms = FormsOf(dataMgr);
  if (forms == nullptr) return 0;
  // A failed portrait check ends the click before any form is built or stored, but the controls
  // are still refreshed.
  if (!CheckPortraitForm(dataMgr, GetDlgHwnd())) {
    message->PostRefreshOnce();
    return 0;
  }
  PaperFormInfo form;
  bool saved = false;
  if (BuildFormFromFields(form)) {
    const bool adding = ReadOptionText(dataMgr, "AddCustomForm") == "On";
    DWORD flags = 0;
    if (forms->IsFormNameTaken(form.formName, form.formType, flags)) {
      // The existing form's flags go into the new data before ConfirmOverwrite, which tests and
      // stores the form with them.
      form.formFlags = flags;
      saved = ConfirmOverwrite(form);
    } else if (forms->AddForm(form)) {
      saved = true;
    } else {
      // The fields stay as they are, so the user can change and save again.
      ShowFormStoreFailure(dataMgr, GetDlgHwnd());
    }
    PaperFormInfo stored;
    // The form built from the fields has an empty option keyword, so the stored form is looked up
    // by name and type to get the keyword that selects it in the list.
    if (saved && forms->FindFormByName(form.formName, form.formType, stored)) {
      // The paper sizes take the new form up.
      std::vector<std::string> papers;
      dataMgr.GetOptionKeywords("PaperSize", papers);
      if (adding) dataMgr.SetCurrentOptionA("AddCustomForm", "Off");
      dataMgr.SetCurrentOptionA("CustomFormListView", stored.optionKeyword);
      dataMgr.SetCurrentOptionA("SaveCustomForm", "Disable");
    }
  }
  message->PostRefreshOnce();
  return 1;
}

// -------------------------------------------------- CButton_DeleteCustomForm

std::unique_ptr<CCtrlBase> CButton_DeleteCustomForm::Make(const CCtrlArgs& args) {
  return MakeFormButton<CButton_DeleteCustomForm>(args);
}

bool CButton_DeleteCustomForm::Init(CToolTip* toolTip) { return BindOwnHandler(*this, m_pHandler, toolTip); }

LRESULT CButton_DeleteCustomForm::OnCommand(CMsgInfo* message) {
  if (!message || !message->IsButtonClick()) return 0;
  CDataMgr& dataMgr = *GetDataMgr();
  CForm* forms = FormsOf(dataMgr);
  const std::string selected = ReadOptionText(dataMgr, "CustomFormListView");
  PaperFormInfo form;
  // Without a selected form that can be found, the click does nothing. The form found here is the
  // one named in the question and then deleted.
  if (forms == nullptr || selected.empty() || selected == "None" || !forms->FindFormByOption(selected, form)) return 0;
  CCstMessage_97 question(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd());
  // The click counts as handled, but nothing has changed, so no refresh is posted.
  if (question.ShowWithValues(4083, 4084, form.formName) != IDYES) return 1;
  CCstMessageCreator creator(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd());
  // The constraint handler sees the change while the form is still stored, before DeleteForm
  // removes it.
  dataMgr.ChangeOptionWithCstMessage(GetKeyword(), "", m_pHandler.get(), &creator);
  if (forms->DeleteForm(form)) {
    ResetFormFields(dataMgr);
  } else {
    // The form is still stored, so the fields keep showing it.
    ShowFormStoreFailure(dataMgr, GetDlgHwnd());
  }
  std::vector<PaperFormInfo> left;
  // Once no common or local form is left, the focus moves on from a button that has nothing more
  // to delete. If the forms cannot be listed, the focus stays.
  if (forms->GetForms(left, CForm::kCommonForms | CForm::kLocalForms, false) && left.empty())
    SetFocus(GetNextDlgTabItem(GetDlgHwnd(), GetHwnd(), FALSE));
  message->PostRefreshOnce();
  return 1;
}

// --------------------------------------------------- CCheckBox_AddCustomForm

std::unique_ptr<CCtrlBase> CCheckBox_AddCustomForm::Make(const CCtrlArgs& args) {
  return MakeCheckBox<CCheckBox_AddCustomForm>(args);
}

bool CCheckBox_AddCustomForm::Init(CToolTip* toolTip) { return BindOwnHandler(*this, m_pHandler, toolTip); }

LRESULT CCheckBox_AddCustomForm::OnCommand(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || !message || !message->IsButtonClick()) return 0;
  CDataMgr& dataMgr = *GetDataMgr();
  CCstMessageCreator_AddCustomForm creator(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd());
  const bool checked = IsDlgButtonChecked(GetDlgHwnd(), GetResourceId()) == BST_CHECKED;
  info->Select(&creator, info->CountAvailable(SelectOptionForState(checked)));
  // The option is read back instead of relying on the box's state, so the new form's defaults are
  // set only if the selection really ended as "On".
  if (ReadOptionText(dataMgr, "AddCustomForm") == "On") {
    // Adding starts with a default name and no stored form selected, so the fields no longer stand
    // for a form from the list.
    dataMgr.SetCurrentOptionW("CustomFormName", DefaultFormName(dataMgr));
    dataMgr.SetCurrentOptionA("CustomFormListView", "None");
    if (HWND list = GetDlgItem(GetDlgHwnd(), kFormListItem)) {
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED;
      // The index -1 addresses all items of the list. With the selected bit in the mask and a
      // state of 0, the call clears every selection, matching the "None" set above.
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    }
  }
  message->PostRefreshOnce();
  return 1;
}

// ------------------------------------------------- CCheckBox_ShareCustomForm

std::unique_ptr<CCtrlBase> CCheckBox_ShareCustomForm::Make(const CCtrlArgs& args) {
  return MakeCheckBox<CCheckBox_ShareCustomForm>(args);
}

bool CCheckBox_ShareCustomForm::Init(CToolTip* toolTip) { return BindOwnHandler(*this, m_pHandler, toolTip); }

// ------------------------------------------------- OK and Cancel

std::unique_ptr<CCtrlBase> CButton_CustomFormOK::Make(const CCtrlArgs& args) {
  return MakeFormButton<CButton_CustomFormOK>(args);
}

DWORD CButton_CustomFormOK::GetState(HWND window) {
  // On the device sheet this button is hidden whatever its usual state; elsewhere CButton decides.
  return IsOnDeviceSheet(*this) ? kDspStateHidden : CButton::GetState(window);
}

std::unique_ptr<CCtrlBase> CButton_CustomFormCancel::Make(const CCtrlArgs& args) {
  return MakeFormButton<CButton_CustomFormCancel>(args);
}

std::u16string CButton_CustomFormCancel::BuildDisplayText() {
  // With OK hidden on the device sheet, this button is the one left of the pair, and it takes the
  // caption from kCloseCaption there.
  if (!IsOnDeviceSheet(*this)) return CButton::BuildDisplayText();
  std::u16string text;
  GetDataMgr()->LoadResourceString(StringModuleOf(*GetDataMgr()), kCloseCaption, text);
  return text;
}

}  // namespace Qvpf
