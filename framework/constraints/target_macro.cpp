// A "@" reference to a macro of the description.
#include "framework/constraints/target_macro.h"

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/macro_switch_map.h"
#include "framework/constraints/target_nesting.h"
#include "framework/constraints/target_text.h"
#include "framework/description/dxd_access.h"

namespace Qvpf {

namespace {

// Tried in this order, so a "*ConstraintMacro:" hides a "*Macro:" of the same name.
constexpr const char* kDefinitionKeywords[] = {"*ConstraintMacro:", "*Macro:"};
constexpr char kSwitchKeyword[] = "*Switch:";
constexpr char kCaseKeyword[] = "*Case:";
constexpr char kReturnKeyword[] = "*Return:";
// The value of a subject that is neither a feature nor a description value.
constexpr char kNoSubjectValue[] = "E_FAIL";

}  // namespace

CTarget_Macro::CTarget_Macro(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view)
    : CTarget(kTargetOption, feature, text, access, view) {}

std::string CTarget_Macro::GetMacroName() const {
  return !m_text.empty() && m_text.front() == '@' ? m_text.substr(1) : m_text;
}

// The macro's own negation is applied on top of the returned target's answer. A macro that yields
// no target is false, negated or not.
bool CTarget_Macro::Evaluate(const std::string& value) {
  const CTargetNesting nesting;
  if (!nesting.Allowed()) return false;
  const std::unique_ptr<CTarget> returned = ParseReturn();
  if (!returned) return false;
  const bool holds = returned->Evaluate(value);
  return nesting.Allowed() && holds != m_bNegated;
}

// Looks at the definition's first "*Switch:" without testing its cases. LoadDefinition has to come
// first, as it also rules out a null m_pAccess.
bool CTarget_Macro::GetSwitchSubject(std::string& subject, std::string& value) {
  const CTargetNesting nesting;
  DDNodeRef definition{}, first{};
  return nesting.Allowed() && LoadDefinition(definition) &&
         m_pAccess->FindNode(&definition, kSwitchKeyword, 0, &first) && GetResultValue(first, subject, value) &&
         nesting.Allowed();
}

bool CTarget_Macro::GetMacroOptions(std::vector<std::string>& options) {
  const CTargetNesting nesting;
  if (!nesting.Allowed()) return false;
  const std::unique_ptr<CTarget> returned = ParseReturn();
  if (!returned) return false;
  std::vector<std::string> merged = options;
  // Unlike a combination, a macro reports a failed merge, and `options` then keeps its old
  // content.
  if (!returned->CollectOptions(merged) || !nesting.Allowed()) return false;
  AddSameAsPaperSize(merged);
  options = std::move(merged);
  return true;
}

std::unique_ptr<CTarget> CTarget_Macro::ParseReturn() {
  DDNodeRef definition{}, result{};
  std::string text;
  if (!LoadDefinition(definition) || !EvaluateSwitch(definition, result) || !m_pAccess->GetNodeValue(&result, text))
    return nullptr;
  // The returned text is parsed for the macro's own feature and may be another macro or a
  // combination, which is why the callers hold a CTargetNesting.
  return ParseTarget(m_feature, text, m_pAccess, m_pView);
}

bool CTarget_Macro::LoadDefinition(DDNodeRef& definition) {
  if (!m_pAccess) return false;
  const std::string name = GetMacroName();
  for (const char* keyword : kDefinitionKeywords)
    if (m_pAccess->FindConstruct(nullptr, keyword, name.c_str(), &definition)) return true;
  return false;
}

// Finds the "*Return:" that applies. The switches are tried in order, and a matching case is
// searched as a block of its own; if it yields no return, the next switch follows, and the block's
// own "*Return:" is the fallback. With a "PaperSize" switch whose case ".A4" returns ".On", and
// ".Off" returned after it, A4 gives ".On" and A3 ".Off".
bool CTarget_Macro::EvaluateSwitch(const DDNodeRef& block, DDNodeRef& result) {
  const CTargetNesting nesting;
  if (!nesting.Allowed()) return false;
  DDNodeRef switchNode{};
  for (DWORD i = 0; m_pAccess->FindNode(&block, kSwitchKeyword, i, &switchNode); ++i) {
    std::string subject, value;
    CMacroSwitchMap* map = m_pView ? m_pView->GetSwitchMap() : nullptr;
    // Recorded before the cases are tested, so the map also learns of a switch that matches no
    // case; switches behind a successful one are not reached.
    if (map && GetResultValue(switchNode, subject, value)) map->Set(subject, value);
    DDNodeRef matched{};
    if (EvaluateCase(switchNode, matched) && EvaluateSwitch(matched, result)) return true;
  }
  return m_pAccess->FindNode(&block, kReturnKeyword, 0, &result);
}

// The first matching case wins. Its text is parsed as a target of the subject, and the subject's
// value must be among the options that target denotes; cases that cannot be read or select no kind
// are passed over.
bool CTarget_Macro::EvaluateCase(const DDNodeRef& switchNode, DDNodeRef& matched) {
  std::string subject, value;
  if (!GetResultValue(switchNode, subject, value)) return false;
  DDNodeRef caseNode{};
  for (DWORD i = 0; m_pAccess->FindNode(&switchNode, kCaseKeyword, i, &caseNode); ++i) {
    std::string text;
    if (!m_pAccess->GetNodeValue(&caseNode, text)) continue;
    const std::unique_ptr<CTarget> test = ParseTarget(subject, text, m_pAccess, m_pView);
    std::vector<std::string> options;
    if (!test) continue;
    test->CollectOptions(options);
    if (!HasOption(options, value)) continue;
    matched = caseNode;
    return true;
  }
  return false;
}

bool CTarget_Macro::GetResultValue(const DDNodeRef& switchNode, std::string& subject, std::string& value) {
  if (!m_pAccess->GetNodeValue(&switchNode, subject)) return false;
  // A current option takes precedence over the other readings. Failing that, "$ModelID" is looked
  // up as "*ModelID:", and if this fails the switch has no value and matches nothing.
  if (m_pView && SUCCEEDED(m_pView->GetCurrentOption(subject, value))) return true;
  if (subject.starts_with('$'))
    return m_pView && SUCCEEDED(m_pView->GetDescriptionValue("*" + subject.substr(1) + ":", value));
  // Other subjects get this text as their value and count as read, so their cases are still
  // tested.
  value = kNoSubjectValue;
  return true;
}

}  // namespace Qvpf
