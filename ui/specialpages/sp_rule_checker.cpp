// The checker that holds every special page against the description's
// option lists and records each conflict.
#include "ui/specialpages/sp_rule_checker.h"

#include <algorithm>

#include "framework/constraints/final_solutions_info.h"
#include "ui/host/data_mgr.h"
#include "ui/specialpages/sp_custom_size.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_rule_flags.h"

namespace Qvpf {

namespace {

// Walks the element list once per run and leaves each verdict as an option value of "True" or
// "False". The constructor fills the macro lists that later lookups read. EvaluateRules clears the
// flags, then gives each element to ApplyRule rule by rule; ApplyRule filters by element set, asks
// Breaks for the verdict and writes it through Raise, with Mirror copying some flags to a second
// name. The flags carry the state between elements: a guarded rule tests only while its flag reads
// "False", so the reset has to come first.
constexpr char kCustomSize[] = "SpecifySize";

bool IsCoverKind(const CSPElement& e) { return e.GetKind() == kSPFrontCover || e.GetKind() == kSPBackCover; }
bool IsBlank(const CSPElement& e) { return e.GetCoverPrintingOption() == "Blank"; }
bool FromInserter(const CSPElement& e) { return e.GetInserterTray() == "On"; }

}  // namespace

// The sets overlap. A blank cover whose inserter option is not "On" belongs to kCovers,
// kBlankCovers, kCoversViaTray and kBlankCoversViaTray at once, so the rules of all four apply to
// it.
bool IsInSPElementSet(SPElementSet set, const CSPElement& e) {
  const bool cover = IsCoverKind(e), insert = e.GetKind() == kSPInsert, exception = e.GetKind() == kSPException;
  switch (set) {
    case SPElementSet::kCovers: return cover;
    case SPElementSet::kBackCovers: return e.GetKind() == kSPBackCover;
    case SPElementSet::kBlankCovers: return cover && IsBlank(e);
    case SPElementSet::kCoversViaTray: return cover && !FromInserter(e);
    case SPElementSet::kBlankCoversViaTray: return cover && IsBlank(e) && !FromInserter(e);
    case SPElementSet::kPrintedCovers: return cover && !IsBlank(e);
    case SPElementSet::kInserts: return insert;
    case SPElementSet::kInsertsViaTray: return insert && !FromInserter(e);
    case SPElementSet::kCoversAndInsertsFromInserter: return (cover || insert) && FromInserter(e);
    case SPElementSet::kExceptions: return exception;
    case SPElementSet::kPrePrintedSides:
      return (cover && e.GetCoverPrintingOption() == "Both") || (exception && e.GetExceptionDuplex() != "None");
    case SPElementSet::kEvery: return true;
  }
  return false;
}

CSPRuleChecker::CSPRuleChecker(CDataMgr& data) : m_data(data) {
  for (const SPRuleMacro& macro : kSPRuleMacros) {
    std::vector<std::string> options;
    m_data.EvaluateMacro(macro.macro, macro.feature, options);
    // Stored even when the macro yields nothing. An empty list still counts as a list, so every
    // value is then "not in" it and the matching rules fire.
    m_macroOptions[macro.macro] = options;
  }
}

void CSPRuleChecker::ResetFlags() {
  for (const char* flag : kSPRuleFlags) m_data.SetCurrentOptionA(flag, "False");
}

bool CSPRuleChecker::IsNotInMacroList(const std::string& macro, const std::string& value) const {
  const auto found = m_macroOptions.find(macro);
  return found != m_macroOptions.end() &&
         std::find(found->second.begin(), found->second.end(), value) == found->second.end();
}

bool CSPRuleChecker::IsInMacroList(const std::string& macro, const std::string& value) const {
  const auto found = m_macroOptions.find(macro);
  return found != m_macroOptions.end() &&
         std::find(found->second.begin(), found->second.end(), value) != found->second.end();
}

// Any text other than "False" counts as already raised.
bool CSPRuleChecker::IsFlagFalse(const std::string& flag) {
  std::string value;
  m_data.GetCurrentOptionA(flag, value);
  return value == "False";
}

void CSPRuleChecker::Raise(const std::string& flag, SPWrite write) {
  if (write == SPWrite::kEngine)
    m_data.ChangeOptionWithCstMessageEx(flag, "True", m_data.GetCstHandler());
  else
    m_data.SetCurrentOptionA(flag, "True");
}

// Copies whichever value the flag has now, so a mirror can go back to "False" as well as up to
// "True".
void CSPRuleChecker::Mirror(const SPRuleFlag& entry) {
  if (entry.mirror.empty()) return;
  std::string value;
  m_data.GetCurrentOptionA(entry.flag, value);
  m_data.SetCurrentOptionA(entry.mirror, value);
}

void CSPRuleChecker::CheckCustomSize(const CSPElement* element, const std::string& flag, const std::string& macro) {
  SPSizeRange range;
  ParseConstraintMacroRanges(m_data, macro, range);
  if (element == nullptr) return;
  // A custom size out of range is raised through the constraint handler even when the rule's own
  // write mode is plain.
  if (IsOutsideCustomRange(range, element->GetCustomLength(), element->GetCustomWidth())) {
    Raise(flag, SPWrite::kEngine);
    return;
  }
  // An earlier element's conflict in this run is not undone by one that
  // passes.
  std::string value;
  m_data.GetCurrentOptionA(flag, value);
  if (value != "True") m_data.SetCurrentOptionA(flag, "False");
}

bool CSPRuleChecker::Breaks(const SPRuleFlag& entry, const CSPElement& e, bool& written) {
  const std::string size = e.GetPaperSize(), type = e.GetPaperType();
  // Both lists must exist before the size is looked up. IsInMacroList also answers false for an
  // absent list, which would otherwise read as a conflict.
  const auto sizeInNeither = [&] {
    return m_macroOptions.count(entry.list) && m_macroOptions.count(entry.second) && !IsInMacroList(entry.list, size) &&
           !IsInMacroList(entry.second, size);
  };
  // CheckCustomSize has already written the flag, so this answers false and sets `written`, and
  // ApplyRule does not raise the flag again.
  const auto custom = [&](const char* macro) {
    CheckCustomSize(&e, entry.flag, macro);
    written = true;
    return false;
  };
  switch (entry.test) {
    case SPTest::kAlways: return true;
    case SPTest::kSizeNotIn: return IsNotInMacroList(entry.list, size);
    case SPTest::kTypeNotIn: return IsNotInMacroList(entry.list, type);
    case SPTest::kSizeIn: return IsInMacroList(entry.list, size);
    case SPTest::kTypeIn: return IsInMacroList(entry.list, type);
    case SPTest::kSizeInNeither: return sizeInNeither();
    case SPTest::kStapleSize:
      return size == kCustomSize ? custom(kSPStapleRangeMacro) : IsNotInMacroList(entry.list, size);
    case SPTest::kStapleSizePair: return size == kCustomSize ? custom(kSPStapleRangeMacro) : sizeInNeither();
    case SPTest::kZFoldType:
      // The type has to be in both lists; missing from either one is a conflict.
      return IsNotInMacroList("@CM_PaperType_CanSelectWhen_ZFoldHalfSheet", type) || IsNotInMacroList(entry.list, type);
    case SPTest::kCoverNotBoth: return e.GetCoverOption() != "Both";
    case SPTest::kCoverNotNone: return e.GetCoverOption() != "None";
    case SPTest::kPrintingIsPrinted: return e.GetCoverPrintingOption() == "Printed";
    case SPTest::kPrintingFrontOrBack:
      return e.GetCoverPrintingOption() == "Front" || e.GetCoverPrintingOption() == "Back";
    case SPTest::kPrintingNotBlank: return !IsBlank(e);
    // The element's own values play no part here. Being in the rule's element set is enough once
    // the option is not hidden.
    case SPTest::kInserterNotHidden: return m_data.GetConstrainedOptionList("SPTray8Inserter") != kCstHide;
    case SPTest::kTypeIsThin: return type == "Thin";
    case SPTest::kCannotInvert:
      return size == kCustomSize ? custom(kSPInvertRangeMacro) : IsInMacroList(entry.list, size);
  }
  return false;
}

void CSPRuleChecker::ApplyRule(const SPRule& rule, const CSPElement& element) {
  const bool member = IsInSPElementSet(rule.elements, element);
  // The first flag decides for the whole group: its value is the guard and its test the verdict,
  // and the other entries' tests are not read. A custom-size test does not fit this guard, because
  // its false answer would leave the rest of the group unraised.
  if (member && rule.guard == SPGuard::kFirstFlag) {
    bool written = false;
    if (IsFlagFalse(rule.flags.front().flag) && Breaks(rule.flags.front(), element, written))
      for (const SPRuleFlag& entry : rule.flags) Raise(entry.flag, rule.write);
  } else if (member) {
    for (const SPRuleFlag& entry : rule.flags) {
      // With kOtherSizesOnly a custom size is tested again even after the flag is up, which is
      // harmless because CheckCustomSize keeps an earlier "True". With kNone nothing is skipped.
      const bool guarded = rule.guard == SPGuard::kEachFlag ||
                           (rule.guard == SPGuard::kOtherSizesOnly && element.GetPaperSize() != kCustomSize);
      if (guarded && !IsFlagFalse(entry.flag)) continue;
      bool written = false;
      if (Breaks(entry, element, written) && !written) Raise(entry.flag, rule.write);
      if (rule.mirror == SPMirror::kWhenTested) Mirror(entry);
    }
  }
  // Runs for elements outside the rule's set too, unlike kWhenTested, which copies only after a
  // member was tested.
  if (rule.mirror == SPMirror::kEveryElement)
    for (const SPRuleFlag& entry : rule.flags) Mirror(entry);
}

// Stands outside the rule table because its answer is about the list as a whole: one cover or
// insert taken from the inserter settles it, and exceptions do not count.
void CSPRuleChecker::CheckInserterRule() {
  constexpr char kInserterFlag[] = "SP_CNST_7645";
  m_data.SetCurrentOptionA(kInserterFlag, "False");
  for (const auto& element : FindSpecialPagesData(GetSpecialPagesRegistry(), 0).Elements()) {
    if (!element || element->GetKind() == kSPException || !FromInserter(*element)) continue;
    m_data.SetCurrentOptionA(kInserterFlag, "True");
    return;
  }
}

void CSPRuleChecker::EvaluateRules() {
  ResetFlags();
  const SPElementList& elements = FindSpecialPagesData(GetSpecialPagesRegistry(), 0).Elements();
  for (const auto& element : elements) {
    if (!element) continue;
    for (const SPRule& rule : GetSPRules()) ApplyRule(rule, *element);
  }
  CheckInserterRule();
  if (!elements.empty()) m_data.SetCurrentOptionA("SP_CNST_7031", "True");
}

}  // namespace Qvpf
