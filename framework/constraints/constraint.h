// One "*Constraint:" statement of the description: a feature with a target
// (the condition on its value), an action level, the settings that resolve
// a conflict and the name of the message that explains it. A constraint
// acts when its own feature takes a value its target accepts while the
// other constraints of its array hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/constraints/target.h"

namespace Qvpf {

class CCstDMM;
class CCstOptionsInfo;
class CDXDAccess;
class CWhyCstInfo;
struct DDNodeRef;

// One setting of a constraint's option field.
struct TargetOperand {
  std::string feature;
  std::string option;
};

class CConstraint {
 public:
  // Both are borrowed and outlive the constraint.
  CConstraint(CCstDMM* view, CDXDAccess* access) : m_pView(view), m_pAccess(access) {}
  virtual ~CConstraint() = default;
  CConstraint(const CConstraint&) = delete;
  CConstraint& operator=(const CConstraint&) = delete;

  virtual DWORD GetAction() const { return m_dwAction; }
  virtual DWORD GetTargetKind() const { return m_dwTargetKind; }
  virtual const std::string& GetFeatureName() const { return m_feature; }
  // The text-length test of a "$" constraint on its own feature.
  virtual bool EvaluateText(const std::string& feature, const std::u16string& text);
  // Whether the feature is this constraint's and its target accepts the value.
  virtual bool EvaluateValue(const std::string& feature, const std::string& value);
  // The target's options, with this constraint's level and message.
  virtual void CollectOptions(CCstOptionsInfo& options);
  // This constraint's feature and current value as a condition of a conflict.
  virtual void AddCondition(CWhyCstInfo& why);
  // Raises the explanation's level, names its message and proposes the
  // option field's settings.
  virtual void AddSolutions(CWhyCstInfo& why);
  virtual void AddSwitchResults(CWhyCstInfo& why);
  // False for a statement that cannot be a constraint (too few fields, an
  // unknown action word, a target that selects no kind); such a statement is
  // left out and the others still load.
  virtual bool Parse(const DDNodeRef& node);

  // The same for a statement's text.
  bool ParseText(const std::string& text);

 private:
  bool ParseTargetField(const std::string& field);
  bool ParseAction(const std::string& word);
  void ParseOptionField(const std::string& field);
  bool ResolveLoadTimeWord(const std::string& feature, std::string& option);
  bool ResolveSolutionOption(const std::string& feature, std::string& option);

  CCstDMM* m_pView = nullptr;
  CDXDAccess* m_pAccess = nullptr;
  DWORD m_dwAction = 0;
  DWORD m_dwTargetKind = kTargetNone;
  std::string m_feature;
  std::unique_ptr<CTarget> m_pTarget;
  std::vector<TargetOperand> m_options;
  std::string m_messageName;
  bool m_bNotSameAsPaperSize = false;
};

// The fields of a "*Constraint:" value: everything before the first "(" is
// ignored, fields end at a "," outside nested parentheses, the last one
// before the closing ")".
std::vector<std::string> SplitConstraintFields(const std::string& text);

}  // namespace Qvpf
