// Option sets: an option word or "LIST(...)" of them, among them the words
// that stand for defaults and current values. The same kind serves event
// targets (":START"); the previous-value kind ("&") tests the stored option.
#pragma once

#include <string>
#include <vector>

#include "framework/constraints/target.h"

namespace Qvpf {

class CTarget_Option : public CTarget {
 public:
  // `kind` is kTargetOption or kTargetEvent.
  CTarget_Option(DWORD kind, const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);

  // Whether the value is one of the words.
  bool Evaluate(const std::string& value) override;
  bool GetPlainOptions(std::vector<std::string>& options) override;

 protected:
  // Adds the options a value word stands for: "DEFAULT", "CURRENT", the
  // paper-size words and "USER_PAPERSIZE" are looked up (nothing when the
  // read fails), any other word stands for itself.
  virtual void ResolveValue(const std::string& word, std::vector<std::string>& options);
};

class CTarget_PreOption : public CTarget_Option {
 public:
  CTarget_PreOption(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);

  // The value given is ignored: the feature's stored option is tested, as
  // it was before any pending change.
  bool Evaluate(const std::string& value) override;
};

}  // namespace Qvpf
