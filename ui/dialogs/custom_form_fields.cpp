// The settings that the custom paper forms dialog and its controls share,
// kept in one place so every control reads the same form.
#include "ui/dialogs/custom_form_fields.h"

#include <win/windows.h>

#include "framework/constraints/cst_message.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/model/forms/form.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Fills and checks the settings that describe the form being edited, and binds controls to their
// own constraint handlers. The fields are filled in one of three ways: from a stored form, as a
// plain A4 form, or as the form shown at opening. The last two share the same defaults for sharing
// and for the list. Nothing is cached here: each call reads or writes the data manager's settings,
// so callers must refresh the controls themselves. Field sizes are tenths of a millimetre, so 2100
// is 210 mm.
constexpr int kA4Width = 2100;
constexpr int kA4Length = 2970;

void SetNewFormDefaults(CDataMgr& dataMgr) {
  dataMgr.SetCurrentOptionA("ShareCustomForm", "On");
  dataMgr.SetCurrentOptionA("CustomFormListView", "None");
  dataMgr.SetCurrentOptionW("CustomFormSizeInfo", u"");
}

}  // namespace

std::u16string DefaultFormName(CDataMgr& dataMgr) {
  constexpr UINT kDefaultFormName = 20504;
  std::u16string name;
  dataMgr.LoadResourceString(StringModuleOf(dataMgr), kDefaultFormName, name);
  return name;
}

CForm* FormsOf(CDataMgr& dataMgr) { return CForm::GetInstance(dataMgr.GetDeviceModelMgr()); }

std::u16string StringModuleOf(CDataMgr& dataMgr) {
  std::u16string module;
  dataMgr.GetDefaultResourceDllName("String", module);
  return module;
}

void ShowFormInDialog(CDataMgr& dataMgr, const PaperFormInfo& form) {
  dataMgr.SetCurrentOptionW("CustomFormName", form.formName);
  // Whole-number division drops what is finer than a field can show: a stored 215900 gives 2159,
  // and 215950 gives 2159 too.
  dataMgr.SetCurrentOptionInt("CustomFormWidth", static_cast<int>(form.width / kFormUnitsPerField));
  dataMgr.SetCurrentOptionInt("CustomFormLength", static_cast<int>(form.length / kFormUnitsPerField));
  dataMgr.SetCurrentOptionA("ShareCustomForm", form.formType == kFormTypeCommon ? "On" : "Off");
  dataMgr.SetCurrentOptionA("CustomFormListView", form.optionKeyword);
  dataMgr.SetCurrentOptionW("CustomFormSizeInfo", form.displayName);
  // The fields now equal the stored form, so there is no edit to save.
  dataMgr.SetCurrentOptionA("SaveCustomForm", "Disable");
  dataMgr.SetCurrentOptionA("AddCustomForm", "Off");
}

void ResetFormFields(CDataMgr& dataMgr) {
  dataMgr.SetCurrentOptionW("CustomFormName", DefaultFormName(dataMgr));
  dataMgr.SetCurrentOptionInt("CustomFormWidth", kA4Width);
  dataMgr.SetCurrentOptionInt("CustomFormLength", kA4Length);
  SetNewFormDefaults(dataMgr);
  dataMgr.SetCurrentOptionA("SaveCustomForm", "Disable");
}

void InitNewFormFields(CDataMgr& dataMgr, DWORD sheetKind) {
  dataMgr.SetCurrentOptionW("CustomFormName", DefaultFormName(dataMgr));
  int width = kA4Width;
  int length = kA4Length;
  if (ReadOptionText(dataMgr, "PaperSize") == "SpecifySize") {
    dataMgr.GetCurrentOptionInt("CustomPageWidth", width);
    dataMgr.GetCurrentOptionInt("CustomPageLength", length);
  }
  dataMgr.SetCurrentOptionInt("CustomFormWidth", width);
  dataMgr.SetCurrentOptionInt("CustomFormLength", length);
  SetNewFormDefaults(dataMgr);
  bool addForm = false;
  CForm* forms = FormsOf(dataMgr);
  if (sheetKind == kSheetDocument && forms != nullptr) {
    // The count must be below the limit: with a limit of 10, nine common forms still start a new
    // one and ten leave the box off.
    addForm = static_cast<LONG>(forms->GetCommonFormCount()) < forms->GetMaxCommonForms(&dataMgr);
    // This has to come after SetNewFormDefaults, which turns sharing on.
    if (forms->GetFormDbAccess() == CForm::kFormDbReadOnly) dataMgr.SetCurrentOptionA("ShareCustomForm", "Off");
  }
  dataMgr.SetCurrentOptionA("AddCustomForm", addForm ? "On" : "Off");
}

bool CheckPortraitForm(CDataMgr& dataMgr, HWND owner) {
  int width = 0;
  int length = 0;
  if (dataMgr.GetCurrentOptionInt("CustomFormWidth", width) != S_OK ||
      dataMgr.GetCurrentOptionInt("CustomFormLength", length) != S_OK)
    return false;
  // A square form passes. A width of 2970 with a length of 2100 is stored back as 2100 by 2970 and
  // refused once; the next call then accepts it.
  if (length >= width) return true;
  CCstMessage_87(&dataMgr, StringModuleOf(dataMgr), owner).Show();
  dataMgr.SetCurrentOptionInt("CustomFormWidth", length);
  dataMgr.SetCurrentOptionInt("CustomFormLength", width);
  return false;
}

bool BindWithHandler(CCtrlBase& control, ICstHandler* handler, CToolTip* toolTip) {
  // A control that is already bound is left alone, so its tool tip is not added twice.
  if (control.HasDspInfo()) return true;
  CDataMgr& dataMgr = *control.GetDataMgr();
  std::string keyword;
  // Without a feature of the control's name, the display info is made with an empty keyword.
  if (!dataMgr.GetFeature(control.GetName(), keyword)) keyword.clear();
  control.SetDspInfo(CreateDspInfo(&dataMgr, keyword, handler));
  if (toolTip != nullptr && control.GetHwnd() != nullptr) toolTip->AddTool(control.GetHwnd());
  if (control.IsAvailable()) return true;
  control.SetState(kDspStateHidden, nullptr);
  return false;
}

bool CanOverwriteForm(CForm& forms, const PaperFormInfo& form) {
  return forms.CanModifyForm(form, static_cast<int>(forms.GetFormDbAccess()));
}

// Levels compare as numbers, so one at or above dim-out passes through unchanged.
DWORD DimmedLevel(DWORD level, bool dim) { return dim && level < kCstDimout ? kCstDimout : level; }

}  // namespace Qvpf
