// Combinations of targets.
#include "framework/constraints/target_logic.h"

#include "framework/constraints/target_nesting.h"
#include "framework/constraints/target_text.h"

namespace Qvpf {

CTarget_Logic::CTarget_Logic(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view)
    : CTarget(kTargetOption, feature, text, access, view) {}

// The result starts as false and the operands change it from left to right. For ".A4+.A3-.A4" the
// value A4 goes true, true, false, and A3 goes false, true, true.
bool CTarget_Logic::Evaluate(const std::string& value) {
  const CTargetNesting nesting;
  if (!nesting.Allowed()) return false;
  std::vector<std::unique_ptr<CTarget>> operands;
  BuildOperands(operands);
  bool result = false;
  for (const auto& operand : operands) {
    const bool holds = operand->Evaluate(value);
    switch (operand->GetOperator()) {
      case kOperatorDifference:
        if (holds) result = false;
        break;
      case kOperatorIntersection: result = result && holds; break;
      default:
        if (holds) result = true;
        break;
    }
  }
  // The nesting is asked again after the operands have run; if it refuses, the answer is false
  // even for a negated group.
  return nesting.Allowed() && result != m_bNegated;
}

bool CTarget_Logic::GetSwitchSubject(std::string& subject, std::string& value) {
  const CTargetNesting nesting;
  if (!nesting.Allowed()) return false;
  std::vector<std::unique_ptr<CTarget>> operands;
  BuildOperands(operands);
  for (const auto& operand : operands)
    if (operand->GetSwitchSubject(subject, value)) return nesting.Allowed();
  return false;
}

void CTarget_Logic::ParseNegation() {
  if (m_text.empty() || m_text.front() != '!') return;
  const size_t open = m_text.find_first_not_of(" \t", 1);
  // In "!A4+.A3" the "!" stays in the text and so reaches the first operand alone.
  if (open == std::string::npos || !IsGroupAt(m_text, open)) return;
  m_bNegated = true;
  m_text.erase(0, 1);
}

bool CTarget_Logic::GetPlainOptions(std::vector<std::string>& options) {
  const CTargetNesting nesting;
  if (!nesting.Allowed()) return false;
  std::vector<std::unique_ptr<CTarget>> operands;
  BuildOperands(operands);
  // Working on a copy keeps `options` unchanged when the nesting refuses.
  std::vector<std::string> merged = options;
  for (const auto& operand : operands) operand->CollectOptions(merged);
  if (!nesting.Allowed()) return false;
  AddSameAsPaperSize(merged);
  options = std::move(merged);
  return true;
}

void CTarget_Logic::BuildOperands(std::vector<std::unique_ptr<CTarget>>& operands) {
  std::vector<size_t> ends = FindSplitPoints(m_text, "+-");
  // "*" is tried just when no "+" or "-" splits the text. ".A4+.A3*.B5" becomes ".A4" and
  // "+.A3*.B5", and the second piece is parsed as a combination of its own, which makes "*" bind
  // more tightly.
  if (ends.empty()) ends = FindSplitPoints(m_text, "*");
  ends.push_back(m_text.size());
  size_t start = 0;
  for (const size_t end : ends) {
    if (auto operand = ParseTarget(m_feature, m_text.substr(start, end - start), m_pAccess, m_pView))
      operands.push_back(std::move(operand));
    // The next piece starts at the operator itself, not behind it, because ParseOperator reads it
    // from there.
    start = end;
  }
}

}  // namespace Qvpf
