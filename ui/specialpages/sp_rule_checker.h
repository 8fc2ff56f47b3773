// The special-page rule checker: compares every cover, insert and
// exception of special-pages data set 0 with the option lists of the
// description's "@CM_" macros and records each conflict as a rule flag
// ("SP_CNST_..." = "True"), which the description's constraints then act
// on. The macros are evaluated once, when the checker is made; a run starts
// by setting every flag "False", so two runs over the same list give the
// same flags. Within one run a raised flag stays raised.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/specialpages/sp_rules.h"

namespace Qvpf {

class CDataMgr;
class CSPElement;

class CSPRuleChecker {
 public:
  explicit CSPRuleChecker(CDataMgr& data);

  void EvaluateRules();
  void ResetFlags();
  // True when the macro has a list and the value is not in it.
  bool IsNotInMacroList(const std::string& macro, const std::string& value) const;
  // True when the macro has a list and the value is in it.
  bool IsInMacroList(const std::string& macro, const std::string& value) const;
  // A custom size against the macro's range: the flag raised through the
  // constraints when it breaks the range, else "False" unless this run
  // raised it already.
  void CheckCustomSize(const CSPElement* element, const std::string& flag, const std::string& macro);

 private:
  void ApplyRule(const SPRule& rule, const CSPElement& element);
  // Whether the element breaks the flag's test; `written` when the test
  // wrote the flag itself.
  bool Breaks(const SPRuleFlag& entry, const CSPElement& element, bool& written);
  bool IsFlagFalse(const std::string& flag);
  void Raise(const std::string& flag, SPWrite write);
  void Mirror(const SPRuleFlag& entry);
  void CheckInserterRule();

  CDataMgr& m_data;
  std::map<std::string, std::vector<std::string>> m_macroOptions;
};

// Whether the element belongs to the rule's elements.
bool IsInSPElementSet(SPElementSet set, const CSPElement& element);

}  // namespace Qvpf
