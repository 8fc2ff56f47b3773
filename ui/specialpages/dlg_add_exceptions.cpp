// The Add Exceptions dialog for page ranges on other paper and sides.
#include "ui/specialpages/dlg_add_exceptions.h"

#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

// Runs the exceptions dialog on ordinary settings. Opening marks the dialog open, then fills the
// settings either from the selected exceptions or from the dialog's defaults, and only then lets
// the base class initialise the window, so that it starts from finished values. OK validates,
// clears the open mark and hands the settings to the special-pages list, whose answer decides
// whether the dialog closes.
constexpr char kExceptionsOpenFlag[] = "IsOpenAddExceptionsDialog";
constexpr char kExceptionsDialogName[] = "DLG_D037_AddExceptions";
constexpr UINT kEditExceptionsCaption = 54144;
constexpr UINT kTooManyExceptions[] = {4049, 4050};

}  // namespace

// Outside edit mode a selection of several elements is not loaded, so adding then starts from the
// defaults.
bool CDlgAddExceptions::ShouldLoadSelection() const {
  if (IsEditMode()) return true;
  int count = 0;
  return SpecialPages().GetSelectedKind(count) == kSPException && count == 1;
}

void CDlgAddExceptions::Load() {
  const CSPElement* first = nullptr;
  SPSharedPaper shared;
  std::string pages;
  for (const auto& element : SpecialPages().Elements()) {
    if (!element->IsSelected()) continue;
    if (first == nullptr) {
      // The first selected element decides: if it is no exception, the load stops before any
      // setting is changed. Other kinds selected after an exception are merely skipped.
      if (element->GetKind() != kSPException) return;
      first = element.get();
    } else if (element->GetKind() == kSPException) {
      // Each later exception is compared with the first, so the differences add up in one record.
      shared.Compare(*first, *element);
    } else {
      continue;
    }
    pages += (pages.empty() ? "" : ", ") + GetExceptionRangeText(*element);
  }
  if (first == nullptr) return;
  LoadSharedPaper(*first, shared, true);
  ChangeSetting("Units", shared.unitsDiffer ? "Inches" : first->GetUnits());
  // When adding, the selected exception lends its paper but not its pages: the page list returns
  // to its default, and is written only if it differs.
  if (SpecialPages().GetDialogMode() == kSPAddExceptions) {
    std::string fallback, current;
    GetDataMgr()->GetCurrentOptionA("ExceptionPages", current);
    if (DefaultOptionOf("ExceptionPages", fallback) && fallback != current) ChangeSetting("ExceptionPages", fallback);
  } else {
    ChangeSetting("ExceptionPages", pages);
  }
  // The custom size comes from the first exception even when the others differ.
  ChangeSettingInt("SPCustomPageWidth", first->GetCustomWidth());
  ChangeSettingInt("SPCustomPageLength", first->GetCustomLength());
}

LRESULT CDlgAddExceptions::OnInitDialog(CMsgInfo& message) {
  ApplyOpeningSolution();
  CDataMgr& data = *GetDataMgr();
  data.ChangeOptionWithCstMessageEx(kExceptionsOpenFlag, "True", data.GetCstHandler());
  if (ShouldLoadSelection())
    Load();
  else
    ApplyDialogDefaults(kExceptionsDialogName, true);
  const LRESULT result = CDspDlg::OnInitDialog(message);
  if (IsEditMode()) SetTitleFromString(kEditExceptionsCaption);
  return result;
}

void CDlgAddExceptions::OnOK() {
  // These checks come before the mark is cleared, so a refusal here leaves the dialog marked open.
  if (!Validate() || LacksPageList("ExceptionPages")) return;
  CDataMgr& data = *GetDataMgr();
  data.SetCurrentOptionA(kExceptionsOpenFlag, "False");
  CSP_ListViewDisplayInfo& list = SpecialPages();
  // An answer other than the two handled below neither closes the dialog nor shows a message here.
  const int answer = IsEditMode() ? list.EditExceptions(data) : list.AddExceptions(data);
  if (answer == kSPDone)
    StoreAndEnd();
  else if (answer == kSPTooManyExceptions)
    ShowPageListMessage("ExceptionPages", kTooManyExceptions[0], kTooManyExceptions[1]);
}

void CDlgAddExceptions::OnCancel() {
  GetDataMgr()->SetCurrentOptionA(kExceptionsOpenFlag, "False");
  CDspDlg::OnCancel();
}

}  // namespace Qvpf
