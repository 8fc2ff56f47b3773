// The folding dialogs and the transparency separators' dialog, which marks
// itself open the same way.
#include "ui/dialogs/folding_dialog.h"

#include <algorithm>
#include <iterator>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

// Ties the folding titles to their pairs of choices and decides when a choice must be held back.
// IsSubsetLimitExceeded tests a proposed FoldingType change against the current settings, and
// CCstHandler_FoldingType uses it as its Applies rule, with MarkChange supplying the condition to
// show. Titles take another path: their level is worked out from the constraint levels of the two
// options listed under them in kFoldingGroups.
struct FoldingGroup {
  const char* title;
  const char* options[2];
};
constexpr FoldingGroup kFoldingGroups[] = {
    {"BiFoldSingleTitle", {"BiFoldSingleInside", "BiFoldSingleOutside"}},
    {"BiFoldMultipleTitle", {"BiFoldMutiple", "BiFoldAndStapleMultiple"}},
    {"CTriFoldSingleTitle", {"CTriFoldSingleInside", "CTriFoldSingleOutside"}},
    {"ZTriFoldSingleTitle", {"ZTriFoldSingleInside", "ZTriFoldSingleOutside"}},
};

bool FoldingSettingIs(CDataMgr& data, const char* feature, const char* value) {
  std::string current;
  return data.GetCurrentOptionA(feature, current) == S_OK && current == value;
}

}  // namespace

// The tests run left to right, so the sheet limit is looked up only once the change and the other
// settings match. With a limit of 15, 15 sheets pass and 16 exceed it.
bool IsSubsetLimitExceeded(CDataMgr& data, const std::string& feature, const std::string& option) {
  return FoldingSettingIs(data, "PDLKind", "PS") && feature == "FoldingType" && option == "BiFoldAndStapleMultiple" &&
         FoldingSettingIs(data, "PageLayout", "Booklet") && FoldingSettingIs(data, "Divide", "CustomSubsets") &&
         [&data] {
           const int limit = GetBookletSheetLimit(data);
           int sheets = 0;
           return limit > 0 && data.GetCurrentOptionInt("SheetsPerSubsets", sheets) == S_OK && sheets > limit;
         }();
}

bool CCstHandler_FoldingType::Applies(const std::string& feature, const std::string& value) {
  return IsSubsetLimitExceeded(Data(), feature, value);
}

void CCstHandler_FoldingType::MarkChange(CWhyCstInfo& why) {
  why.SetLevel(kCstSelectionChange);
  std::string sheets;
  Data().GetCurrentOptionA("SheetsPerSubsets", sheets);
  why.AddCondition("SheetsPerSubsets", sheets, kCstSelectionChange);
}

DWORD CCstHandler_FoldingType::GetFeatureConstraintLevel(const std::string& feature) {
  const auto* group = std::find_if(std::begin(kFoldingGroups), std::end(kFoldingGroups),
                                   [&](const FoldingGroup& entry) { return feature == entry.title; });
  // Only the four titles are handled here; any other keyword goes to the base class.
  if (group == std::end(kFoldingGroups)) return CCstHandler_Override::GetFeatureConstraintLevel(feature);
  CCstOptionsInfo constrained;
  GetInnerHandler()->CollectConstrainedOptionsFor(0, 0, "FoldingType", constrained);
  const auto& entries = constrained.GetEntries();
  for (const char* option : group->options) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [option](const CstOptionLevel& entry) { return entry.option == option; });
    // One option that is missing from the list, or listed at another level, is enough to keep the
    // title normal. With BiFoldSingleInside dimmed and BiFoldSingleOutside absent,
    // BiFoldSingleTitle stays normal.
    if (found == entries.end() || found->level != kCstDimout) return kCstNormal;
  }
  return kCstDimout;
}

bool CDlgTransparencySeparators::IsToolTipEnabled() {
  return FoldingSettingIs(*GetDataMgr(), "PDLKind", "MRQ") || CMarkedOpenDialog::IsToolTipEnabled();
}

}  // namespace Qvpf
