// The Add Covers dialog, whose settings become the list's covers only on
// OK.
#include "ui/specialpages/dlg_add_covers.h"

#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_cover_paper.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

// Edits the covers at the two ends of the special pages list through the dialog's settings.
// Opening fills those settings from existing covers, or from defaults when there are none, before
// the base class initialises the dialog. OK validates, applies the settings to the list and stores
// it; Cancel does neither. Both ways out reset the open flag that opening has set.
constexpr char kOpenFlag[] = "IsOpenAddCoversDialog";
constexpr char kDialogName[] = "DLG_D035_AddCovers";
constexpr UINT kEditCoversCaption = 54103;

}  // namespace

bool CDlgAddCovers::HasCovers() const {
  const SPElementList& elements = SpecialPages().Elements();
  // The emptiness test must come first, as front and back need an element. A front cover counts
  // only in first place, a back cover only in last.
  return !elements.empty() &&
         (elements.front()->GetKind() == kSPFrontCover || elements.back()->GetKind() == kSPBackCover);
}

void CDlgAddCovers::LoadPaper(const CSPElement& cover, bool front) {
  const CoverPaper& p = front ? kFrontPaper : kBackPaper;
  ChangeSetting(p.size, cover.GetPaperSize());
  ChangeSetting(p.color, cover.GetPaperColor());
  ChangeSetting(p.type, cover.GetPaperType());
  ChangeSetting(p.tray, cover.GetInserterTray());
  ChangeSetting(p.printing, cover.GetCoverPrintingOption());
  // Units is one setting and not one per cover, so it is written from the front cover alone.
  if (front) ChangeSetting("Units", cover.GetUnits());
  ChangeSettingInt(p.width, cover.GetCustomWidth());
  ChangeSettingInt(p.length, cover.GetCustomLength());
}

// Needs HasCovers to be true, since both ends are dereferenced unchecked. In a list of one, front
// and back are the same element, and its kind decides which cover it is.
void CDlgAddCovers::Load() {
  const SPElementList& elements = SpecialPages().Elements();
  const CSPElement& front = *elements.front();
  const CSPElement& back = *elements.back();
  const bool hasFront = front.GetKind() == kSPFrontCover, hasBack = back.GetKind() == kSPBackCover;
  if (hasFront && hasBack) {
    const std::string option = front.GetCoverOption();
    if (option == "Both" || option == "BothDifferent") ChangeSetting("CoverOptions", option);
  } else {
    // At least one cover exists here, so no front cover means BackOnly.
    ChangeSetting("CoverOptions", hasFront ? "FrontOnly" : "BackOnly");
  }
  if (hasFront) LoadPaper(front, true);
  if (hasBack) LoadPaper(back, false);
}

LRESULT CDlgAddCovers::OnInitDialog(CMsgInfo& message) {
  ApplyOpeningSolution();
  CDataMgr& data = *GetDataMgr();
  data.SetCurrentOptionA(kOpenFlag, "True");
  if (HasCovers()) {
    Load();
  } else {
    ApplyDialogDefaults(kDialogName, false);
  }
  const LRESULT result = CDspDlg::OnInitDialog(message);
  if (IsEditMode()) SetTitleFromString(kEditCoversCaption);
  return result;
}

// Validation comes first: a refused value keeps the dialog open, still
// marked open, and the stored list untouched.
void CDlgAddCovers::OnOK() {
  if (!Validate()) return;
  CDataMgr& data = *GetDataMgr();
  CSP_ListViewDisplayInfo& covers = SpecialPages();
  // The options must enter the list before Store, or the old covers would be stored.
  covers.ApplyCoverOptions(data);
  covers.Store(data);
  data.SetCurrentOptionA(kOpenFlag, "False");
  EndDialog(GetHwnd(), IDOK);
}

void CDlgAddCovers::OnCancel() {
  GetDataMgr()->SetCurrentOptionA(kOpenFlag, "False");
  CDspDlg::OnCancel();
}

}  // namespace Qvpf
