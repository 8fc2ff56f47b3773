// A "@" reference to a macro of the description: a "*ConstraintMacro:" (or
// "*Macro:") block whose "*Switch:" statements name a setting, whose
// "*Case:" blocks test its value and whose "*Return:" statements give the
// target that stands in for the reference. Switches and cases nest.
//
//   *ConstraintMacro: CM_OutputColor
//   {
//       *Switch: $ColorDevice          (a feature, or "$" and a root keyword)
//       {
//           *Case: False
//           {
//               *Return: Gray
//           }
//       }
//       *Return: LIST(Auto,Gray,Color)
//   }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/constraints/target.h"
#include "framework/description/dd_node_ref.h"

namespace Qvpf {

class CTarget_Macro : public CTarget {
 public:
  CTarget_Macro(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);

  // The returned target's answer, negated by this reference; false without
  // a definition or a result.
  bool Evaluate(const std::string& value) override;
  // The subject of the definition's first switch and the value it has.
  bool GetSwitchSubject(std::string& subject, std::string& value) override;
  bool GetPlainOptions(std::vector<std::string>& options) override { return GetMacroOptions(options); }

  // The text after the leading "@".
  std::string GetMacroName() const;

 protected:
  // The returned target's options; false, the list unchanged, without a
  // definition or a result.
  virtual bool GetMacroOptions(std::vector<std::string>& options);
  virtual bool LoadDefinition(DDNodeRef& definition);
  // The "*Return:" that decides for the block: that of the first switch
  // with a matching case that decides, else the block's own first one.
  // Every switch looked at is recorded in the view's switch map.
  virtual bool EvaluateSwitch(const DDNodeRef& block, DDNodeRef& result);
  // The first case whose options hold the subject's value.
  virtual bool EvaluateCase(const DDNodeRef& switchNode, DDNodeRef& matched);
  // The switch's subject and its value: the feature's current option
  // (pending values first), else for "$Name" the description's "*Name:",
  // else "E_FAIL".
  virtual bool GetResultValue(const DDNodeRef& switchNode, std::string& subject, std::string& value);

 private:
  // The target of the deciding "*Return:", under this reference's feature.
  std::unique_ptr<CTarget> ParseReturn();
};

}  // namespace Qvpf
