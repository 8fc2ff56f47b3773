// Combinations of targets: operands joined by "+" (union), "-" (difference)
// and "*" (intersection), "*" binding more tightly, evaluated left to right;
// "!(...)" negates a whole group. The operands share the combination's
// feature and are built anew for every use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/constraints/target.h"

namespace Qvpf {

class CTarget_Logic : public CTarget {
 public:
  CTarget_Logic(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);

  bool Evaluate(const std::string& value) override;
  // Those of the first operand that has any.
  bool GetSwitchSubject(std::string& subject, std::string& value) override;
  // Only "!" before a group that spans the rest of the text negates.
  void ParseNegation() override;
  // Each operand merges into the list in turn.
  bool GetPlainOptions(std::vector<std::string>& options) override;

 protected:
  // Split at the top-level "+" and "-", else at the top-level "*"; each
  // operand after the first starts with its operator. An operand that
  // selects no kind is left out.
  virtual void BuildOperands(std::vector<std::unique_ptr<CTarget>>& operands);
};

}  // namespace Qvpf
