// The options of the special-page features that the rules hide or dim
// while the special-page dialogs are open.
#include "ui/specialpages/sp_constraint_mgr.h"

#include <algorithm>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_element.h"

namespace Qvpf {

namespace {

// Collects the cover, side and paper options that the rules hide or dim, and tests special-page
// elements against them. The rules depend on these open marks, so an evaluation sets all three,
// gathers the lists and restores the marks. Later tests read only the stored lists, so they
// reflect the last evaluation and not the present settings.
constexpr const char* kSPDialogOpenFlags[] = {"IsOpenAddCoversDialog", "IsOpenAddInsertsDialog",
                                              "IsOpenAddExceptionsDialog"};

bool Holds(const std::vector<std::string>& list, const std::string& option) {
  return std::find(list.begin(), list.end(), option) != list.end();
}

}  // namespace

CSPConstraintMgr& CSPConstraintMgr::GetInstance() {
  static CSPConstraintMgr instance;
  return instance;
}

// Entries with other constraint levels are passed over. The list is appended to, not replaced, so
// the caller must empty it first.
void CSPConstraintMgr::CollectDisabledOptions(CDataMgr& data, const std::string& feature,
                                              std::vector<std::string>& list) {
  CCstOptionsInfo options;
  data.CollectConstrainedOptionsFor(feature, options);
  for (const CstOptionLevel& entry : options.GetEntries())
    if (entry.level == kCstHide || entry.level == kCstDimout) list.push_back(entry.option);
}

void CSPConstraintMgr::GetCoverRules(CDataMgr& data) {
  CollectDisabledOptions(data, "CoverOptions", m_coverOptions);
  CollectDisabledOptions(data, "CoverPrintingOptions", m_coverPrintingOptions);
}

void CSPConstraintMgr::GetExceptionRules(CDataMgr& data) {
  CollectDisabledOptions(data, "ExceptionDuplex", m_exceptionDuplexOptions);
}

// These two lists serve covers, inserts and exceptions alike.
void CSPConstraintMgr::GetPaperRules(CDataMgr& data) {
  CollectDisabledOptions(data, "SPPaperSize", m_paperSizes);
  CollectDisabledOptions(data, "SPPaperType", m_paperTypes);
}

void CSPConstraintMgr::EvaluateForOpenDialogs(CDataMgr& data) {
  // Without this, options from an earlier evaluation would stay in the lists after the rules had
  // released them.
  for (auto* list : {&m_coverOptions, &m_coverPrintingOptions, &m_exceptionDuplexOptions, &m_paperSizes, &m_paperTypes})
    list->clear();
  std::string held[std::size(kSPDialogOpenFlags)];
  for (size_t i = 0; i < std::size(kSPDialogOpenFlags); ++i) {
    // Each mark is read before it is overwritten, because a dialog may really be open during the
    // evaluation.
    data.GetCurrentOptionA(kSPDialogOpenFlags[i], held[i]);
    data.SetCurrentOptionA(kSPDialogOpenFlags[i], "True");
  }
  GetCoverRules(data);
  GetExceptionRules(data);
  GetPaperRules(data);
  // The marks go back only after all rules are collected. An early return added above would leave
  // dialogs marked open that are not.
  for (size_t i = 0; i < std::size(kSPDialogOpenFlags); ++i) data.SetCurrentOptionA(kSPDialogOpenFlags[i], held[i]);
}

// One match is enough. If the size list holds an element's paper size, a cover, insert or
// exception with it is constrained, whatever its other options.
bool CSPConstraintMgr::IsConstrained(CDataMgr& /*data*/, const CSPElement& element) const {
  const bool paper = Holds(m_paperSizes, element.GetPaperSize()) || Holds(m_paperTypes, element.GetPaperType());
  switch (element.GetKind()) {
    case kSPFrontCover:
    case kSPBackCover:
      // Covers are tested on three grounds: the cover option, its printing option and the paper.
      return Holds(m_coverOptions, element.GetCoverOption()) ||
             Holds(m_coverPrintingOptions, element.GetCoverPrintingOption()) || paper;
    case kSPInsert: return paper;
    case kSPException: return Holds(m_exceptionDuplexOptions, element.GetExceptionDuplex()) || paper;
    // An element of another kind is not constrained, even if its paper is in the lists.
    default: return false;
  }
}

}  // namespace Qvpf
