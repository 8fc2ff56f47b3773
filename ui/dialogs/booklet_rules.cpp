// The booklet rules shared by the booklet dialogs' controls: the finisher's
// sheet limit, the test against it and the wrappers that apply it.
#include "ui/dialogs/booklet_rules.h"

#include <cstdlib>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

// The setting, or the change's new option when the change is to it.
bool BookletSettingIs(CDataMgr& data, const std::string& changed, const std::string& option, const char* feature,
                      const char* value) {
  // With an empty changed name, which matches no feature, the stored setting is read. A read that
  // fails counts as no match.
  if (changed == feature) return option == value;
  std::string current;
  return data.GetCurrentOptionA(feature, current) == S_OK && current == value;
}

// This is not the negation of BookletSettingIs: a failed read gives false in both, so a setting
// that cannot be read does not dim anything.
bool BookletSettingReadsOtherThan(CDataMgr& data, const char* feature, const char* value) {
  std::string current;
  return data.GetCurrentOptionA(feature, current) == S_OK && current != value;
}

int SheetsPerSubsetOf(CDataMgr& data, const std::string& changed, const std::string& option) {
  // Text without a leading number becomes 0 and so never exceeds a positive limit, just as an
  // unreadable setting does below.
  if (changed == "SheetsPerSubsets") return std::atoi(option.c_str());
  int sheets = 0;
  return data.GetCurrentOptionInt("SheetsPerSubsets", sheets) == S_OK ? sheets : 0;
}

}  // namespace

int GetBookletSheetLimit(CDataMgr& data) {
  std::string option;
  if (data.GetCurrentOptionA("MaxBookletNumber", option) != S_OK) return 0;
  // "Max_20" gives 20, "20" is read whole, and "Max_12b" gives 12 because the loop stops at the
  // first character that is not a digit.
  const size_t underscore = option.rfind('_');
  const std::string number = underscore == std::string::npos ? option : option.substr(underscore + 1);
  int limit = 0;
  for (char digit : number) {
    // The size test comes before the multiplication: at most 100000 is multiplied, so the result
    // stays at or below 1000009 and cannot overflow an int.
    if (digit < '0' || digit > '9' || limit > 100000) break;
    limit = limit * 10 + (digit - '0');
  }
  return limit;
}

bool IsOverBookletSheetLimit(CDataMgr& data, const std::string& feature, const std::string& option) {
  const int limit = GetBookletSheetLimit(data);
  // All four conditions must hold, and the comparison is strict: with a limit of 15, 15 sheets
  // pass and 16 are over.
  return limit > 0 && BookletSettingIs(data, feature, option, "PageLayout", "Booklet") &&
         BookletSettingIs(data, feature, option, "Divide", "CustomSubsets") &&
         BookletSettingIs(data, feature, option, "BookletFinishing", "FoldAndStaple") &&
         SheetsPerSubsetOf(data, feature, option) > limit;
}

// The empty feature name equals no setting, so the test runs wholly on the stored settings.
bool UpdateSheetsPerSubset(CDataMgr& data) { return IsOverBookletSheetLimit(data, {}, {}); }

DWORD CCstHandler_BookletCreationUnits::GetFeatureConstraintLevel(const std::string& feature) {
  if (BookletSettingReadsOtherThan(Data(), "PageLayout", "Booklet")) return kCstDimout;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

DWORD CCstHandler_BookletCreationUnitsText::GetFeatureConstraintLevel(const std::string& feature) {
  std::string margin;
  if (Data().GetCurrentOptionA("CenterMargin", margin) == S_OK && margin == "Off") return kCstDimout;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

bool CCstHandler_SheetLimit::CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                                const std::string& value, CWhyCstInfo& why) {
  // A change the inner handler refuses stays refused and is not marked. Marking comes last so that
  // the rule's level is set after the inner handler has filled in its answer.
  if (!GetInnerHandler()->CheckChangeDefault(context1, context2, feature, value, why)) return false;
  if (Applies(feature, value)) MarkChange(why);
  return true;
}

bool CCstHandler_SheetLimit::ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                           const std::string& value, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::ResolveChange(context1, context2, feature, value, solutions)) return false;
  // Both Applies overrides require a limit above 0, so 0 is never written as the solution. With 20
  // sheets and a limit of 15 the solution is "15".
  if (Applies(feature, value)) solutions.SetSolution("SheetsPerSubsets", std::to_string(GetBookletSheetLimit(Data())));
  return true;
}

bool CCstHandler_Divide::Applies(const std::string& feature, const std::string& value) {
  return feature == "Divide" && value == "CustomSubsets" && IsOverBookletSheetLimit(Data(), feature, value);
}

void CCstHandler_Divide::MarkChange(CWhyCstInfo& why) {
  // An unreadable "PDLKind" counts as not MRQ, so the change is then silent.
  if (!BookletSettingIs(Data(), {}, {}, "PDLKind", "MRQ")) {
    why.SetLevel(kCstSilentChange);
    return;
  }
  why.SetLevel(kCstSelectionChange);
  std::string sheets;
  Data().GetCurrentOptionA("SheetsPerSubsets", sheets);
  // These conditions are the four settings the limit test reads. "Divide" is given with its
  // proposed option, as the change has not been stored yet.
  why.AddCondition("SheetsPerSubsets", sheets, kCstSelectionChange);
  why.AddCondition("PageLayout", "Booklet", kCstSelectionChange);
  why.AddCondition("Divide", "CustomSubsets", kCstSelectionChange);
  why.AddCondition("BookletFinishing", "FoldAndStaple", kCstSelectionChange);
}

bool CCstHandler_BookletFinishing::Applies(const std::string& feature, const std::string& value) {
  // The empty names make the language come from the stored setting, while the limit test sees
  // "FoldAndStaple" as already chosen. If the language cannot be read, the rule does not apply.
  return feature == "BookletFinishing" && value == "FoldAndStaple" &&
         BookletSettingIs(Data(), {}, {}, "PDLKind", "PS") && IsOverBookletSheetLimit(Data(), feature, value);
}

void CCstHandler_BookletFinishing::MarkChange(CWhyCstInfo& why) { why.SetLevel(kCstSilentChange); }

}  // namespace Qvpf
