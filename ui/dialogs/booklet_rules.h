// The booklet rules the booklet dialogs' controls carry: the finisher's
// limit of sheets per folded and stapled subset, the test whether the
// settings exceed it, and the constraint-handler wrappers through which the
// controls apply the rules: unit controls dimmed while they cannot apply,
// and the sheets per subset lowered to the limit when custom subsets or
// fold-and-staple are chosen.
#pragma once

#include <string>

#include "framework/constraints/cst_handler_override.h"

namespace Qvpf {

class CDataMgr;

// The number after the last "_" of "MaxBookletNumber"'s option keyword (the
// whole keyword without "_"), its leading digits only; 0 when the setting
// cannot be read or the number has no digits.
int GetBookletSheetLimit(CDataMgr& data);

// "PageLayout" "Booklet", "Divide" "CustomSubsets", "BookletFinishing"
// "FoldAndStaple" and more "SheetsPerSubsets" than the limit. A limit of 0
// is one the finisher did not tell: the rule then holds nothing back.
bool UpdateSheetsPerSubset(CDataMgr& data);

// The same test for a change under evaluation: the changed feature reads
// as its new option.
bool IsOverBookletSheetLimit(CDataMgr& data, const std::string& feature, const std::string& option);

// The wrappers hold the data manager's constraint handler and the data
// manager; both outlive them.
class CCstHandler_BookletRule : public CCstHandler_Override {
 public:
  CCstHandler_BookletRule(ICstHandler* inner, CDataMgr* data) : CCstHandler_Override(inner), m_pData(data) {}

 protected:
  CDataMgr& Data() const { return *m_pData; }

 private:
  CDataMgr* m_pData;
};

// DIMOUT while "PageLayout" reads as anything but "Booklet".
class CCstHandler_BookletCreationUnits : public CCstHandler_BookletRule {
 public:
  using CCstHandler_BookletRule::CCstHandler_BookletRule;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};
using CCstHandler_BookletFinishingUnits = CCstHandler_BookletCreationUnits;

// DIMOUT while "CenterMargin" reads "Off".
class CCstHandler_BookletCreationUnitsText : public CCstHandler_BookletRule {
 public:
  using CCstHandler_BookletRule::CCstHandler_BookletRule;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};
using CCstHandler_BookletFinishingUnitsText = CCstHandler_BookletCreationUnitsText;

// A change that takes the sheets per subset over the limit: the check marks
// it, and the resolution lowers the sheets to the limit.
class CCstHandler_SheetLimit : public CCstHandler_BookletRule {
 public:
  using CCstHandler_BookletRule::CCstHandler_BookletRule;
  bool CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                          CWhyCstInfo& why) override;
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;

 protected:
  // Whether the rule applies to the change.
  virtual bool Applies(const std::string& feature, const std::string& value) = 0;
  // How the change is made: silently, or after the question.
  virtual void MarkChange(CWhyCstInfo& why) = 0;
};

// Choosing "CustomSubsets" over the limit lowers the sheets per subset to
// it: silently, or after the question under the MRQ language.
class CCstHandler_Divide : public CCstHandler_SheetLimit {
 public:
  using CCstHandler_SheetLimit::CCstHandler_SheetLimit;

 protected:
  bool Applies(const std::string& feature, const std::string& value) override;
  void MarkChange(CWhyCstInfo& why) override;
};

// Choosing "FoldAndStaple" over the limit lowers the sheets per subset to
// it silently under the PS language; other languages are left alone.
class CCstHandler_BookletFinishing : public CCstHandler_SheetLimit {
 public:
  using CCstHandler_SheetLimit::CCstHandler_SheetLimit;

 protected:
  bool Applies(const std::string& feature, const std::string& value) override;
  void MarkChange(CWhyCstInfo& why) override;
};

}  // namespace Qvpf
