// The condition a constraint puts on its feature's value, written in the
// description's small target language: option sets (".A4", ".LIST(A4,A3)"),
// numeric comparisons ("#>=2", "#RANGE(0,1)"), paper dimensions ("^>(100,150)"),
// text lengths ("$<4"), events (":START"), the stored value ("&On"),
// combinations with "+", "-" and "*", and "@" macros of the description.
// A target answers whether a value satisfies it and which options of its
// feature it denotes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CCstDMM;
class CDXDAccess;

// The kind a target records; a constraint copies it to decide in which tests
// it takes part.
enum CstTargetKind : DWORD {
  kTargetNone = 0,      // a whole-feature constraint, no target
  kTargetOption = 1,    // options, logic combinations and macros
  kTargetPrevious = 2,  // the stored (previous) value
  kTargetString = 3,    // the length of a text value
  kTargetValue = 4,     // a number
  kTargetPaper = 5,     // a paper size's dimensions
  kTargetEvent = 6,     // an event of a pseudo-feature
};

// How a target's options merge into a list.
enum CstTargetOperator : DWORD {
  kOperatorUnion = 0,
  kOperatorDifference = 1,
  kOperatorIntersection = 2,
};

class CTarget {
 public:
  // Everything borrowed outlives the target.
  CTarget(DWORD kind, const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view);
  virtual ~CTarget() = default;
  CTarget(const CTarget&) = delete;
  CTarget& operator=(const CTarget&) = delete;

  // Merges the target's options into the list by its operator.
  virtual bool CollectOptions(std::vector<std::string>& options);
  // The text-length test; only a String target holds for any text.
  virtual bool EvaluateText(const std::u16string& text);
  // Whether the value (an option keyword, or a number as text) satisfies it.
  virtual bool Evaluate(const std::string& value) = 0;
  // The subject and value of the first switch a macro looked at.
  virtual bool GetSwitchSubject(std::string& subject, std::string& value);
  // An "OutputPaperSize" equal to the current paper size counts as
  // "SameAsPaperSize".
  virtual void AddSameAsPaperSize(std::vector<std::string>& options);
  // Reads the operator, the marker, the negation and enclosing parentheses
  // off the text.
  virtual void Initialize();
  virtual void ParseOperator();
  virtual void StripMarker();
  virtual void ParseNegation();
  // The target's options: the plain set, or its complement when negated.
  virtual bool GetOptions(std::vector<std::string>& options);
  virtual bool GetPlainOptions(std::vector<std::string>& options) = 0;

  DWORD GetKind() const { return m_dwKind; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetFeatureName() const { return m_feature; }
  DWORD GetOperator() const { return m_dwOperator; }
  bool IsNegated() const { return m_bNegated; }

 protected:
  std::string m_text;
  DWORD m_dwKind = kTargetNone;
  std::string m_feature;
  CCstDMM* m_pView = nullptr;
  CDXDAccess* m_pAccess = nullptr;
  DWORD m_dwOperator = kOperatorUnion;
  bool m_bNegated = false;
};

// The target of the kind the text calls for, initialised; null for a text
// that selects no kind (only operators and blanks).
std::unique_ptr<CTarget> ParseTarget(const std::string& feature, const std::string& text, CDXDAccess* access,
                                     CCstDMM* view);

// Whether the target is a "@" macro reference.
bool IsMacroTarget(const CTarget& target);

}  // namespace Qvpf
