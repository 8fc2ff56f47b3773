// Targets that compare: a number with a limit or a range ("#>=2",
// "#RANGE(0,1)"), a paper size's dimensions with limits ("^>(100,150)",
// "^>=WIDTH(100)", "^RANGE(w1,l1,w2,l2)") and the length of a text ("$<4").
// They denote no options of their own, except the paper sizes that satisfy
// a dimension target.
#pragma once

#include <string>
#include <vector>

#include "framework/constraints/target.h"

namespace Qvpf {

class CTarget_Value : public CTarget {
 public:
  // The comparison code before the text is read, and for a text that is
  // none of the forms (it tests nothing).
  static constexpr DWORD kUnparsed = 5;

  CTarget_Value(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);

  // The value read as a decimal number (0 when it is none).
  bool Evaluate(const std::string& value) override;
  bool GetPlainOptions(std::vector<std::string>&) override { return true; }

 protected:
  // 0 ">", 1 ">=", 2 "<", 3 "<=", 4 "RANGE", else kUnparsed.
  virtual DWORD ParseComparison();
  virtual void Prepare();
  virtual void ParsePair();

  DWORD m_dwComparison = kUnparsed;
  double m_dFirst = 0;
  double m_dSecond = 0;
};

class CTarget_PairValue : public CTarget {
 public:
  static constexpr DWORD kUnparsed = 13;

  CTarget_PairValue(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);

  // The option's "PaperDimension" against the limits, the shorter side as
  // the width; false, whatever the negation, when it cannot be read.
  bool Evaluate(const std::string& value) override;
  // The paper sizes that satisfy the limits, in option order.
  bool GetPlainOptions(std::vector<std::string>& options) override;

 protected:
  virtual void Prepare();
  // 0-3 both sides, 4-7 the width, 8-11 the length (each ">", ">=", "<",
  // "<="), 12 "RANGE", else kUnparsed.
  virtual DWORD ParseComparison();
  virtual void ParseSingleValue(double& limit);
  virtual void ParsePair();
  virtual void ParseRange();

  DWORD m_dwComparison = kUnparsed;
  double m_dWidth = 0;
  double m_dLength = 0;
  double m_dUpperWidth = 0;
  double m_dUpperLength = 0;

 private:
  // Whether the option's dimensions satisfy the limits, negation aside;
  // false when they cannot be read.
  bool ReadAndTest(const std::string& option, bool& satisfied);
  bool Test(double shorter, double longer) const;
};

class CTarget_String : public CTarget {
 public:
  static constexpr DWORD kUnparsed = 5;

  CTarget_String(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);

  // Only texts are tested; negation does not apply.
  bool EvaluateText(const std::u16string& text) override;
  bool Evaluate(const std::string&) override { return false; }
  bool GetPlainOptions(std::vector<std::string>&) override { return true; }

 protected:
  // 1 ">", 2 ">=", 3 "<", 4 "<=", else kUnparsed (any length holds).
  virtual DWORD ParseComparison();
  virtual void Prepare();

  DWORD m_dwComparison = kUnparsed;
  int m_iLimit = 0;
};

}  // namespace Qvpf
