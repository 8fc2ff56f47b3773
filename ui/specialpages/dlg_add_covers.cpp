#include "ui/specialpages/dlg_add_covers.h"

#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/sp_cover_paper.h"
#include "ui/specialpages/sp_default_command.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

constexpr char kOpenFlag[] = "IsOpenAddCoversDialog";
constexpr char kDialogName[] = "DLG_D035_AddCovers";
constexpr UINT kEditCoversCaption = 54103;

CSP_ListViewDisplayInfo& CoverData() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0); }

}  // namespace

void CDlgAddCovers::ApplyChange(const std::string& feature, const std::string& option) {
  CFinalSolutionsInfo solutions;
  GetDataMgr()->CheckConstraintsWithRetry(0, 0, feature.c_str(), option.c_str(), solutions);
  for (const CstFeatureOption& solution : solutions.GetSolutions())
    GetDataMgr()->SetCurrentOptionA(solution.feature, solution.option);
}

void CDlgAddCovers::ApplyNumberChange(const std::string& feature, int value) {
  ApplyChange(feature, std::to_string(value));
}

bool CDlgAddCovers::IsEditMode() const { return CoverData().GetDialogMode() == kSPEditSelection; }

bool CDlgAddCovers::HasCovers() const {
  const SPElementList& elements = CoverData().Elements();
  return !elements.empty() &&
         (elements.front()->GetKind() == kSPFrontCover || elements.back()->GetKind() == kSPBackCover);
}

void CDlgAddCovers::LoadPaper(const CSPElement& cover, bool front) {
  const CoverPaper& p = front ? kFrontPaper : kBackPaper;
  ApplyChange(p.size, cover.GetPaperSize());
  ApplyChange(p.color, cover.GetPaperColor());
  ApplyChange(p.type, cover.GetPaperType());
  ApplyChange(p.tray, cover.GetInserterTray());
  ApplyChange(p.printing, cover.GetCoverPrintingOption());
  if (front) ApplyChange("Units", cover.GetUnits());
  ApplyNumberChange(p.width, cover.GetCustomWidth());
  ApplyNumberChange(p.length, cover.GetCustomLength());
}

void CDlgAddCovers::Load() {
  const SPElementList& elements = CoverData().Elements();
  const CSPElement& front = *elements.front();
  const CSPElement& back = *elements.back();
  const bool hasFront = front.GetKind() == kSPFrontCover, hasBack = back.GetKind() == kSPBackCover;
  if (hasFront && hasBack) {
    const std::string option = front.GetCoverOption();
    if (option == "Both" || option == "BothDifferent") ApplyChange("CoverOptions", option);
  } else {
    ApplyChange("CoverOptions", hasFront ? "FrontOnly" : "BackOnly");
  }
  if (hasFront) LoadPaper(front, true);
  if (hasBack) LoadPaper(back, false);
}

void CDlgAddCovers::SetCaptionText(UINT id) {
  std::u16string caption;
  if (GetDataMgr()->GetModelResourceString(id, caption)) SetWindowTextW(GetHwnd(), caption.c_str());
}

LRESULT CDlgAddCovers::OnInitDialog(CMsgInfo& message) {
  ApplyChange("DocProp", "OPEN");
  CDataMgr& data = *GetDataMgr();
  data.SetCurrentOptionA(kOpenFlag, "True");
  if (HasCovers()) {
    Load();
  } else {
    const DWORD sheet = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetDocument;
    CUICmd_Default_SP(&data, sheet, kDialogName).Execute();
    for (const char* flag : {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange"})
      data.SetCurrentOptionA(flag, "Off");
  }
  const LRESULT result = CDspDlg::OnInitDialog(message);
  if (IsEditMode()) SetCaptionText(kEditCoversCaption);
  return result;
}

// Validation comes first: a refused value keeps the dialog open, still
// marked open, and the stored list untouched.
void CDlgAddCovers::OnOK() {
  if (!Validate()) return;
  CDataMgr& data = *GetDataMgr();
  CSP_ListViewDisplayInfo& covers = CoverData();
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
