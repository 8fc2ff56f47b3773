// One "*ConstraintsArray:" (or "*ForcedConstraintsArray:") block: a
// conjunction of constraints. A constraint with an action acts when its own
// feature takes a value its target accepts while every other constraint of
// the array holds for the current settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/constraints/constraint.h"

namespace Qvpf {

class CCstDMM;
class CCstFeaturesInfo;
class CCstOptionsInfo;
class CDXDAccess;
class CWhyCstInfo;
struct DDNodeRef;

class CConstraintsArray {
 public:
  // Both are borrowed and outlive the array.
  CConstraintsArray(CDXDAccess* access, CCstDMM* view) : m_pAccess(access), m_pView(view) {}
  virtual ~CConstraintsArray() = default;
  CConstraintsArray(const CConstraintsArray&) = delete;
  CConstraintsArray& operator=(const CConstraintsArray&) = delete;

  // Whole-feature constraints whose conditions hold, with their levels.
  virtual void CollectFeatures(DWORD_PTR context1, DWORD_PTR context2, CCstFeaturesInfo& features);
  // The options of the feature that its acting constraints constrain.
  virtual void CollectOptions(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                              CCstOptionsInfo& options);
  // What the feature taking the value (already a pending value) sets off.
  virtual void CollectConflicts(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                const std::string& value, CWhyCstInfo& why);
  // Loads the block's statements in order; those that cannot be constraints
  // are left out.
  virtual void Parse(const DDNodeRef& node);
  // Whether every condition but the excluded constraint holds.
  virtual bool Evaluate(const CConstraint* excluded);
  virtual void AddSwitchResults(CWhyCstInfo& why);

  const std::vector<std::unique_ptr<CConstraint>>& GetConstraints() const { return m_constraints; }

 private:
  bool Holds(CConstraint& constraint);

  CDXDAccess* m_pAccess = nullptr;
  CCstDMM* m_pView = nullptr;
  std::vector<std::unique_ptr<CConstraint>> m_constraints;
};

}  // namespace Qvpf
