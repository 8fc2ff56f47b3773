// The special-page dialogs' paper summary boxes and their select-paper
// buttons.
#include "ui/specialpages/sp_paper_summary.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "framework/base/text_cleanup.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/dialogs/paper_summaries.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"
#include "ui/specialpages/sp_cover_paper.h"

namespace Qvpf {

namespace {

// Builds the text of the paper summary boxes from the current settings and names the menu each box
// offers. Refresh rebuilds the whole text every time, and BuildText chooses by the box's name
// between the job's paper and a special page's first or second paper. Both kinds are put together
// from the same setting lines. The special page's version can instead name the inserter, or give
// the model's own text when no line is left.
constexpr UINT kKeepsOwnPaper = 54210;

// Ties a summary box to its menu and to the button whose state decides whether the menu is
// offered.
struct SummaryMenu {
  std::string_view box;
  const char* menu;
  const char* button;
};
constexpr SummaryMenu kSummaryMenus[] = {
    {"EDT_D035_CoverPaperSummary", "MN_CoverSelectPaper", "BTN_D035_CoverSelectPaper"},
    {"EDT_D035_BackCoverPaperSummary", "MN_BackCoverSelectPaper", "BTN_D035_BackCoverSelectPaper"},
    {"EDT_D036_InsertPaperSummary", "MN_InsertSelectPaper", "BTN_D036_InsertSelectPaper"},
    {"EDT_D037_ExceptionPaperSummary", "MN_ExceptionSelectPaper", "BTN_D037_ExceptionSelectPaper"},
};

constexpr std::string_view kJobPaperBoxes[] = {"EDT_D035_JobSettingReferenceSummary",
                                               "EDT_D036_JobSettingReferenceSummary",
                                               "EDT_D037_JobSettingReferenceSummary"};
// A box named neither here nor among the job's boxes shows the first paper.
constexpr std::string_view kSecondPaperBoxes[] = {"EDT_D035_BackCoverPaperSummary", "EDT_D039_SPPaperSummary2nd"};

// One paper's settings, each line left out while its no-change flag is on.
struct SummaryPaper {
  const char* tray;
  // The order has to match kSPNoChangeFlags, because BuildSPPaperSummary reads both with the same
  // index.
  const char* lines[3];
};
constexpr SummaryPaper kFirstPaper = {"SPTray8Inserter", {"SPPaperSize", "SPPaperColor", "SPPaperType"}};
constexpr SummaryPaper kSecondPaper = {"SPTray8Inserter2nd", {"SPPaperSize2nd", "SPPaperColor2nd", "SPPaperType2nd"}};

}  // namespace

std::unique_ptr<CCtrlBase> CEditBox_SPPaperSummary::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_SPPaperSummary>(args);
}

LRESULT CEditBox_SPPaperSummary::Refresh(CMsgInfo* /*message*/) {
  UpdateDisplay(GetUpdateFlags(), false);
  // The text goes straight to the window and is not kept, so a changed setting appears only at the
  // next Refresh.
  SetWindowTextW(GetHwnd(), BuildText().c_str());
  RefreshState();
  return 1;
}

std::u16string CEditBox_SPPaperSummary::BuildText() {
  if (std::ranges::find(kJobPaperBoxes, GetName()) != std::end(kJobPaperBoxes)) return BuildJobPaperSummary();
  return BuildSPPaperSummary(std::ranges::find(kSecondPaperBoxes, GetName()) != std::end(kSecondPaperBoxes));
}

std::u16string CEditBox_SPPaperSummary::FeatureName(const std::string& keyword) {
  std::u16string name;
  GetDataMgr()->GetFeatureDisplayNameW(keyword, name);
  // The names may carry access key marks meant for labels and menus; in running text they would
  // show as stray characters.
  return StripAccessKeys(NormalizeText(name));
}

void CEditBox_SPPaperSummary::AppendSettingLine(const std::string& keyword, std::u16string& text) {
  std::string option;
  std::u16string shown;
  GetDataMgr()->GetCurrentOptionA(keyword, option);
  GetDataMgr()->GetOptionDisplayNameW(keyword, option, shown);
  // Gives a line of the form "name: option". An edit control needs both carriage return and line
  // feed to break the line.
  text += FeatureName(keyword) + u": " + shown + u"\r\n";
}

std::u16string CEditBox_SPPaperSummary::BuildJobPaperSummary() {
  std::u16string text;
  // Only "Off" shows the document's own size; with any other value the output size is the one that
  // counts.
  AppendSettingLine(IsFeatureValue(*GetDataMgr(), "FitToNewPage", "Off") ? "PaperSize" : "OutputPaperSize", text);
  AppendSettingLine("PaperColor", text);
  AppendSettingLine("PaperType", text);
  return text;
}

// A cover from the inserter is named by the inserter alone, unless the
// rules hide the inserter or the exceptions' dialog is open, which never
// takes paper from it.
std::u16string CEditBox_SPPaperSummary::BuildSPPaperSummary(bool second) {
  CDataMgr& data = *GetDataMgr();
  const SummaryPaper& paper = second ? kSecondPaper : kFirstPaper;
  ICstHandler* rules = data.GetCstHandler();
  // Without a rule handler nothing is hidden, and the setting alone decides.
  const bool hidden = rules != nullptr && rules->GetFeatureConstraintLevel(paper.tray) == kCstHide;
  // The dialog's flag must read exactly "False", so any other value leads to the paper lines.
  if (!hidden && IsFeatureValue(data, "IsOpenAddExceptionsDialog", "False") && IsFeatureValue(data, paper.tray, "On"))
    return FeatureName(paper.tray);
  std::u16string text;
  for (size_t i = 0; i < std::size(paper.lines); ++i)
    if (!IsFeatureValue(data, kSPNoChangeFlags[i], "On")) AppendSettingLine(paper.lines[i], text);
  // Reached with no text when all three flags are on; the model's string then fills a box that
  // would otherwise be blank.
  if (text.empty()) data.GetModelResourceString(kKeepsOwnPaper, text);
  return text;
}

// A special page's box holds its menu back only for a button that is there
// and disabled.
std::string CEditBox_SPPaperSummary::GetMenuName() const {
  // Job paper boxes have no row in the table, so they get an empty name and offer no menu.
  for (const SummaryMenu& entry : kSummaryMenus)
    if (entry.box == GetName())
      return MenuOfSummaryButton(*this, entry.button, entry.menu, MissingSummaryButton::kOffersMenu);
  return {};
}

std::unique_ptr<CCtrlBase> CButton_SPSelectPaper::Make(const CCtrlArgs& args) {
  // Besides the usual arguments the button receives the name of its summary box.
  return std::make_unique<CButton_SPSelectPaper>(args.info, args.dataMgr, args.dialog, args.name, args.windowName,
                                                 args.summaryName);
}

}  // namespace Qvpf
