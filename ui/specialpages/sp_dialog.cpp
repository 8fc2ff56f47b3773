// What the Add Covers, Add Inserts and Add Exceptions dialogs share.
#include "ui/specialpages/sp_dialog.h"

#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/sp_cover_paper.h"
#include "ui/specialpages/sp_default_command.h"
#include "ui/specialpages/sp_element.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

// Custom length and width count only when both sizes are "SpecifySize", and the units only when
// those numbers agree. Two elements of 2100 by 2970, one in "Millimeter" and one in "Inches", set
// unitsDiffer and leave sizeDiffers off. Colour, type and duplex are compared whatever the size
// gave.
void SPSharedPaper::Compare(const CSPElement& first, const CSPElement& other) {
  if (!sizeDiffers) {
    if (other.GetPaperSize() != first.GetPaperSize())
      sizeDiffers = true;
    else if (first.GetPaperSize() == "SpecifySize") {
      if (other.GetCustomLength() != first.GetCustomLength() || other.GetCustomWidth() != first.GetCustomWidth())
        sizeDiffers = true;
      else if (other.GetUnits() != first.GetUnits())
        unitsDiffer = true;
    }
  }
  colorDiffers = colorDiffers || other.GetPaperColor() != first.GetPaperColor();
  typeDiffers = typeDiffers || other.GetPaperType() != first.GetPaperType();
  duplexDiffers = duplexDiffers || other.GetExceptionDuplex() != first.GetExceptionDuplex();
}

CSP_ListViewDisplayInfo& CSPDlg::SpecialPages() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0); }

void CSPDlg::ChangeSetting(const std::string& feature, const std::string& option) {
  CFinalSolutionsInfo solutions;
  // The requested pair is not written directly. What reaches the settings is the list of pairs
  // that the check puts into solutions, in the order of that list.
  GetDataMgr()->CheckConstraintsWithRetry(0, 0, feature.c_str(), option.c_str(), solutions);
  for (const CstFeatureOption& solution : solutions.GetSolutions())
    GetDataMgr()->SetCurrentOptionA(solution.feature, solution.option);
}

void CSPDlg::ChangeSettingInt(const std::string& feature, int value) { ChangeSetting(feature, std::to_string(value)); }

bool CSPDlg::IsEditMode() const { return SpecialPages().GetDialogMode() == kSPEditSelection; }

void CSPDlg::SetTitleFromString(UINT id) {
  std::u16string caption;
  if (GetDataMgr()->GetModelResourceString(id, caption)) SetWindowTextW(GetHwnd(), caption.c_str());
}

void CSPDlg::ApplyOpeningSolution() { ChangeSetting("DocProp", "OPEN"); }

// Without UI info the defaults are taken for the document sheet.
DWORD CSPDlg::SheetKind() const { return GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetDocument; }

void CSPDlg::ApplyDialogDefaults(const char* dialog, bool withDuplex) {
  CDataMgr& data = *GetDataMgr();
  // The defaults go in first and the flags after them, straight through SetCurrentOptionA, so
  // "Off" stands whatever the command did to them.
  CUICmd_Default_SP(&data, SheetKind(), dialog).Execute();
  for (const char* flag : kSPNoChangeFlags) data.SetCurrentOptionA(flag, "Off");
  if (withDuplex) data.SetCurrentOptionA(kSPDuplexNoChangeFlag, "Off");
}

void CSPDlg::LoadSharedPaper(const CSPElement& first, const SPSharedPaper& shared, bool withDuplex) {
  struct Shown {
    const char* feature;
    const char* flag;
    std::string value;
    bool differs;
  };
  std::vector<Shown> shown = {
      {"SPPaperSize", kSPNoChangeFlags[0], first.GetPaperSize(), shared.sizeDiffers},
      {"SPPaperColor", kSPNoChangeFlags[1], first.GetPaperColor(), shared.colorDiffers},
      {"SPPaperType", kSPNoChangeFlags[2], first.GetPaperType(), shared.typeDiffers},
  };
  if (withDuplex)
    shown.push_back({"ExceptionDuplex", kSPDuplexNoChangeFlag, first.GetExceptionDuplex(), shared.duplexDiffers});
  for (Shown& s : shown) {
    // DefaultOptionOf writes through the reference into s.value. It leaves the value alone when
    // there is no default, and the first element's value is then shown. The custom length and
    // width are not loaded here.
    if (s.differs) DefaultOptionOf(s.feature, s.value);
    ChangeSetting(s.feature, s.value);
  }
  // A paper value set above can bring further pairs with it through its solutions. The flags come
  // in a second pass so that they have the last word.
  for (const Shown& s : shown) ChangeSetting(s.flag, s.differs ? "On" : "Off");
}

bool CSPDlg::DefaultOptionOf(const std::string& feature, std::string& option) const {
  std::vector<std::string> defaults;
  if (FAILED(GetDataMgr()->GetTextEntryAttributes(feature, "DefaultOption", defaults)) || defaults.empty())
    return false;
  option = defaults.front();
  return true;
}

void CSPDlg::StoreAndEnd() {
  SpecialPages().Store(*GetDataMgr());
  // The message is queued, not sent: the owner handles it later from its message loop, when Store
  // has already written the settings. Store therefore has to stay first.
  if (GetParentWindow() != nullptr) PostMessageW(GetParentWindow(), kMsgRefreshControls, 0, 0);
  EndDialog(GetHwnd(), IDOK);
}

bool CSPDlg::LacksPageList(const char* feature) const {
  std::string pages;
  GetDataMgr()->GetCurrentOptionA(feature, pages);
  // The search finds nothing both for an empty text and for one made of spaces alone.
  return pages.find_first_not_of(' ') == std::string::npos;
}

void CSPDlg::ShowPageListMessage(const std::string& feature, UINT caption, UINT text) {
  std::u16string module;
  GetDataMgr()->GetDefaultResourceDllName("String", module);
  CCstMessage_90(GetDataMgr(), module, GetHwnd(), feature).ShowWithValues(caption, text);
}

}  // namespace Qvpf
