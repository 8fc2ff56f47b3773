// The Add Inserts dialog for sheets put in before pages.
#include "ui/specialpages/dlg_add_inserts.h"

#include <cstdlib>

#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

// Runs the inserts dialog on ordinary settings. Opening sets the open mark, loads the selected
// inserts or the defaults, and then calls the base class, which thus finds the settings ready.
// Load folds several inserts into one set of values, with a rule for each value they do not share.
// OK passes the settings to the list's add or edit, and closes the dialog only when the list
// reports it is done.
constexpr char kInsertsOpenFlag[] = "IsOpenAddInsertsDialog";
constexpr char kInsertsDialogName[] = "DLG_D036_AddInserts";
constexpr UINT kEditInsertsCaption = 54122;
// More than 250 inserts: caption and text.
constexpr UINT kTooManyInserts[] = {4049, 4050};

}  // namespace

// Edit mode loads any number of selected inserts; adding takes values over only from a single one.
bool CDlgAddInserts::ShouldLoadSelection() const {
  if (IsEditMode()) return true;
  int count = 0;
  return SpecialPages().GetSelectedKind(count) == kSPInsert && count == 1;
}

void CDlgAddInserts::Load() {
  const SPElementList& elements = SpecialPages().Elements();
  const CSPElement* first = nullptr;
  SPSharedPaper shared;
  std::string pages;
  int trays = 0, quantity = 0;
  for (const auto& element : elements) {
    if (!element->IsSelected()) continue;
    if (first == nullptr) {
      // A first selected element of another kind ends the load with the settings untouched.
      if (element->GetKind() != kSPInsert) return;
      first = element.get();
      quantity = first->GetQuantity();
    } else if (element->GetKind() == kSPInsert) {
      shared.Compare(*first, *element);
      // -1 marks a mixed quantity, and the test for a positive value keeps it there. Quantities 2,
      // 3, 2 give 2, then -1, then still -1, and the default quantity is shown.
      if (quantity > 0 && element->GetQuantity() != quantity) quantity = -1;
    } else {
      continue;
    }
    // An insert with a page below 1 adds no text. If none adds any, the list stays empty and the
    // position below becomes "Before"; pages 3 and 8 give "3, 8" and "After".
    if (element->GetInsertPage() >= 1) pages += (pages.empty() ? "" : ", ") + std::to_string(element->GetInsertPage());
    trays += element->GetInserterTray() == "On";
  }
  if (first == nullptr) return;
  LoadSharedPaper(*first, shared, false);
  int selected = 0;
  SpecialPages().GetSelectedKind(selected);
  // The inserter shows "On" only if the count of "On" trays equals the selected count: two out of
  // three show "Off".
  ChangeSetting("SPTray8Inserter", trays == selected ? "On" : "Off");
  std::string fallback;
  if (quantity > 0)
    ChangeSettingInt("InsertQuantity", quantity);
  else if (DefaultOptionOf("InsertQuantity", fallback))
    ChangeSettingInt("InsertQuantity", std::atoi(fallback.c_str()));
  ChangeSetting("InsertOptions", pages.empty() ? "Before" : "After");
  // Inserts with different units are shown in inches, whatever the first one uses.
  ChangeSetting("Units", shared.unitsDiffer ? "Inches" : first->GetUnits());
  ChangeSetting("InsertPages", pages);
  ChangeSettingInt("SPCustomPageWidth", first->GetCustomWidth());
  ChangeSettingInt("SPCustomPageLength", first->GetCustomLength());
}

LRESULT CDlgAddInserts::OnInitDialog(CMsgInfo& message) {
  ApplyOpeningSolution();
  CDataMgr& data = *GetDataMgr();
  data.ChangeOptionWithCstMessageEx(kInsertsOpenFlag, "True", data.GetCstHandler());
  if (ShouldLoadSelection())
    Load();
  else
    ApplyDialogDefaults(kInsertsDialogName, false);
  const LRESULT result = CDspDlg::OnInitDialog(message);
  if (IsEditMode()) SetTitleFromString(kEditInsertsCaption);
  return result;
}

void CDlgAddInserts::OnOK() {
  if (!Validate()) return;
  CDataMgr& data = *GetDataMgr();
  std::string position;
  data.GetCurrentOptionA("InsertOptions", position);
  // The page list matters only for "After"; with "Before" an empty list must not stop OK.
  if (position == "After" && LacksPageList("InsertPages")) return;
  data.SetCurrentOptionA(kInsertsOpenFlag, "False");
  CSP_ListViewDisplayInfo& list = SpecialPages();
  const int answer = IsEditMode() ? list.EditInserts(data) : list.AddInserts(data);
  if (answer == kSPDone)
    StoreAndEnd();
  else if (answer == kSPPageLimit)
    ShowPageListMessage("InsertPages", kTooManyInserts[0], kTooManyInserts[1]);
}

void CDlgAddInserts::OnCancel() {
  GetDataMgr()->SetCurrentOptionA(kInsertsOpenFlag, "False");
  CDspDlg::OnCancel();
}

}  // namespace Qvpf
