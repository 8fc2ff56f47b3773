// One "*ConstraintsArray:" (or "*ForcedConstraintsArray:") block.
#include "framework/constraints/constraints_array.h"

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/macro_switch_map.h"
#include "framework/description/dxd_access.h"

namespace Qvpf {

namespace {

// Whole-feature and event constraints only act; they are never conditions.
bool IsCondition(const CConstraint& constraint) {
  const DWORD kind = constraint.GetTargetKind();
  return kind != kTargetNone && kind != kTargetEvent;
}

}  // namespace

// A block whose only constraints are whole-feature ones has no condition to fail, so Evaluate
// gives true and all of them are added. A whole-feature constraint never counts as a condition of
// its neighbours.
void CConstraintsArray::CollectFeatures(DWORD_PTR, DWORD_PTR, CCstFeaturesInfo& features) {
  for (const auto& constraint : m_constraints) {
    if (constraint->GetTargetKind() != kTargetNone || !Evaluate(constraint.get())) continue;
    features.Add(constraint->GetFeatureName(), constraint->GetAction());
  }
}

// The feature's current value plays no part in its own constraint, since Evaluate leaves that one
// out. With an action on A=1 and a plain condition B=2, option 1 of A is constrained whenever B is
// 2, even while A is 0.
void CConstraintsArray::CollectOptions(DWORD_PTR, DWORD_PTR, const std::string& feature, CCstOptionsInfo& options) {
  for (const auto& constraint : m_constraints) {
    if (constraint->GetFeatureName() != feature || constraint->GetAction() == kCstNormal) continue;
    if (!IsCondition(*constraint) || !Evaluate(constraint.get())) continue;
    constraint->CollectOptions(options);
  }
}

void CConstraintsArray::CollectConflicts(DWORD_PTR, DWORD_PTR, const std::string& feature, const std::string& value,
                                         CWhyCstInfo& why) {
  for (const auto& acting : m_constraints) {
    // Emptied for each acting constraint, so that macro results recorded while testing one are not
    // reported with the next.
    if (CMacroSwitchMap* map = m_pView->GetSwitchMap()) map->Clear();
    if (acting->GetAction() == kCstNormal || !acting->EvaluateValue(feature, value) || !Evaluate(acting.get()))
      continue;
    for (const auto& other : m_constraints) {
      // Evaluate has just found these conditions to hold, so together they explain why the
      // constraint acts.
      if (other != acting && IsCondition(*other)) other->AddCondition(why);
    }
    acting->AddSolutions(why);
    if (m_pView->GetSwitchMap()) AddSwitchResults(why);
  }
}

void CConstraintsArray::Parse(const DDNodeRef& node) {
  // Statements are walked by position: two constraints may read alike.
  DDNodeRef statement{};
  for (DWORD i = 0; m_pAccess->FindNode(&node, "*Constraint:", i, &statement); ++i) {
    auto constraint = std::make_unique<CConstraint>(m_pView, m_pAccess);
    // A statement that fails to parse is dropped, but the index still moves on, so those after it
    // are read.
    if (constraint->Parse(statement)) m_constraints.push_back(std::move(constraint));
  }
}

// Stops at the first condition that fails, so the later ones are not looked at. With no condition
// left to test the answer is true; a null argument excludes nothing.
bool CConstraintsArray::Evaluate(const CConstraint* excluded) {
  for (const auto& constraint : m_constraints) {
    if (constraint.get() == excluded || !IsCondition(*constraint)) continue;
    if (!Holds(*constraint)) return false;
  }
  return true;
}

void CConstraintsArray::AddSwitchResults(CWhyCstInfo& why) {
  for (const auto& constraint : m_constraints) {
    if (constraint->GetTargetKind() != kTargetEvent) constraint->AddSwitchResults(why);
  }
}

// A condition on a feature the model lacks does not block; one on a known
// feature whose value cannot be read fails.
bool CConstraintsArray::Holds(CConstraint& constraint) {
  const std::string& feature = constraint.GetFeatureName();
  // String targets are tested on the UTF-16 text, the others on the narrow one. Both reads see
  // pending values first, so a change being tried out counts as made.
  if (constraint.GetTargetKind() == kTargetString) {
    std::u16string text;
    if (FAILED(m_pView->GetCurrentOptionW(feature, text))) return !m_pView->IsKnownFeature(feature);
    return constraint.EvaluateText(feature, text);
  }
  std::string value;
  if (FAILED(m_pView->GetCurrentOption(feature, value))) return !m_pView->IsKnownFeature(feature);
  return constraint.EvaluateValue(feature, value);
}

}  // namespace Qvpf
