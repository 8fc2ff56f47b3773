// The custom paper forms dialog itself: its start, its stores and what it
// leaves chosen on the printing preferences.
#include "ui/dialogs/custom_form_dialog.h"

#include <vector>

#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/cst_poster.h"
#include "framework/model/forms/form.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {

// Runs the paper form dialog over the shared settings. Opening fills the fields from the stored
// form that matches PaperSize, or as a new form when there is none, before the base class sets up
// the controls. OK validates the fields, commits either the form chosen in the list or the typed
// size through the constraint handler, runs the poster check and only then ends the dialog. A
// refusal returns early and leaves the dialog open.
CDlgCustomForm::CDlgCustomForm(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : CDspDlg(info, dataMgr, editable, std::move(name)), m_pForm(FormsOf(*dataMgr)) {}

DWORD CDlgCustomForm::SheetKind() const {
  return GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetDocument;
}

void CDlgCustomForm::PostRefresh() { PostMessageW(GetHwnd(), kMsgRefreshControls, 0, 0); }

LRESULT CDlgCustomForm::OnInitDialog(CMsgInfo& message) {
  CDataMgr& dataMgr = *GetDataMgr();
  PaperFormInfo form;
  if (m_pForm != nullptr && m_pForm->FindFormByOption(ReadOptionText(dataMgr, "PaperSize"), form)) {
    ShowFormInDialog(dataMgr, form);
  } else {
    InitNewFormFields(dataMgr, SheetKind());
  }
  return CDspDlg::OnInitDialog(message);
}

void CDlgCustomForm::ApplyStoredForm(const std::string& option) {
  CDataMgr& dataMgr = *GetDataMgr();
  ICstHandler* constraints = dataMgr.GetCstHandler();
  std::vector<std::string> papers;
  // PaperSize changes only when the option is among the keywords listed for it; otherwise the
  // paper stays as it was and the later steps still run.
  if (dataMgr.GetOptionKeywords("PaperSize", papers) == S_OK)
    for (const std::string& paper : papers)
      if (paper == option) dataMgr.ChangeOptionWithDefaultCstMessage("PaperSize", paper, constraints, GetHwnd());
  dataMgr.ChangeOptionWithDefaultCstMessage("IsCustomDlgReadyToClose", "True", constraints, GetHwnd());
  // Setting the option back directly leaves it at False, so the next OK again changes it from
  // False to True.
  dataMgr.SetCurrentOptionA("IsCustomDlgReadyToClose", "False");
  std::string output;
  if (dataMgr.GetCurrentOptionA("OutputPaperSize", output) == S_OK)
    dataMgr.ChangeOptionWithDefaultCstMessage("OutputPaperSize", output, constraints, GetHwnd());
}

bool CDlgCustomForm::ApplyCustomSize() {
  CDataMgr& dataMgr = *GetDataMgr();
  CCstMessage_102 question(&dataMgr, StringModuleOf(dataMgr), GetHwnd());
  if (question.ShowWithValues(4085, 4086) != IDOK) return false;
  int width = 0;
  int length = 0;
  // An unreadable size still answers true, so OnOK goes on and closes with the paper unchanged.
  if (dataMgr.GetCurrentOptionInt("CustomFormWidth", width) != S_OK ||
      dataMgr.GetCurrentOptionInt("CustomFormLength", length) != S_OK)
    return true;
  ICstHandler* constraints = dataMgr.GetCstHandler();
  // Both numbers go in before PaperSize turns to SpecifySize, so the custom paper has its new size
  // when it is selected.
  dataMgr.ChangeOptionNumberWithDefaultCstMessage("CustomPageWidth", width, constraints, GetHwnd());
  dataMgr.ChangeOptionNumberWithDefaultCstMessage("CustomPageLength", length, constraints, GetHwnd());
  dataMgr.ChangeOptionWithDefaultCstMessage("PaperSize", "SpecifySize", constraints, GetHwnd());
  return true;
}

void CDlgCustomForm::OnOK() {
  CDataMgr& dataMgr = *GetDataMgr();
  if (!Validate()) return;
  if (!CheckPortraitForm(dataMgr, GetHwnd())) {
    // CheckPortraitForm swaps the numbers in the settings only; the posted refresh brings them
    // into the controls.
    PostRefresh();
    return;
  }
  std::string selected;
  if (dataMgr.GetCurrentOptionA("CustomFormListView", selected) != S_OK) return;
  if (selected != "None") {
    ApplyStoredForm(selected);
  } else if (!ApplyCustomSize()) {
    return;
  }
  CCstPosterChecker poster(&dataMgr, nullptr);
  poster.InitPosterConstraintWatch("PaperSize", "SpecifySize");
  poster.CheckPosterConstraints("PaperSize", "SpecifySize");
  EndDialog(GetHwnd(), IDOK);
}

void RegisterCustomFormDialog() {
  CDspCreator::RegisterDialog("DLG_D052_CustomForm", &CDspCreator::Make<CDspBasic, CDlgCustomForm>);
}

}  // namespace Qvpf
