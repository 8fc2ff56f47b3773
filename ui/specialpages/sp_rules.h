// The special-page rules as data: for each rule the elements it looks at,
// its test and the list or lists the test consults, how its flags are
// guarded and written, and the flags it mirrors. The rule checker applies
// them in order to every element; a family row (punch holes, folds, output
// methods) holds one entry per flag, each with its own lists.
#pragma once

#include <string>
#include <vector>

namespace Qvpf {

enum class SPElementSet {
  kCovers,
  kBackCovers,
  kBlankCovers,
  kCoversViaTray,       // the inserter-tray switch is not "On"
  kBlankCoversViaTray,  // both of the above
  kPrintedCovers,       // the cover printing option is not "Blank"
  kInserts,
  kInsertsViaTray,
  kCoversAndInsertsFromInserter,  // the inserter-tray switch is "On"
  kExceptions,
  kPrePrintedSides,  // covers printed on both sides, exceptions with sides
  kEvery,
};

enum class SPTest {
  kAlways,
  kSizeNotIn,
  kTypeNotIn,
  kSizeIn,
  kTypeIn,
  kSizeInNeither,   // both lists defined, the size in neither
  kStapleSize,      // custom sizes by the staple range, else kSizeNotIn
  kStapleSizePair,  // custom sizes by the staple range, else kSizeInNeither
  kZFoldType,       // the type must be in the Z-fold list and in the list
  kCoverNotBoth,
  kCoverNotNone,
  kPrintingIsPrinted,
  kPrintingFrontOrBack,
  kPrintingNotBlank,
  kInserterNotHidden,
  kTypeIsThin,
  kCannotInvert,  // custom sizes by the invert range, else kSizeIn
};

enum class SPGuard {
  kEachFlag,        // each flag is tested only while it reads "False"
  kFirstFlag,       // the first flag decides; all are raised together
  kNone,            // tested whatever the flag holds
  kOtherSizesOnly,  // guarded, but a custom size is tested always
};

enum class SPWrite { kPlain, kEngine };

enum class SPMirror {
  kNone,
  kWhenTested,    // after a flag was tested for an element of the set
  kEveryElement,  // after every element, whatever its kind
};

struct SPRuleFlag {
  std::string flag;
  SPTest test;
  const char* list = nullptr;
  const char* second = nullptr;
  std::string mirror;  // empty: none
};

struct SPRule {
  int row;
  SPElementSet elements;
  SPGuard guard;
  SPWrite write;
  SPMirror mirror;
  std::vector<SPRuleFlag> flags;
};

// Rows 1 to 106, in the order they run for each element.
const std::vector<SPRule>& GetSPRules();

// The macros whose option lists the rules consult, each with the feature
// it is evaluated for.
struct SPRuleMacro {
  const char* macro;
  const char* feature;
};
extern const SPRuleMacro kSPRuleMacros[50];

inline constexpr char kSPStapleRangeMacro[] = "@CM_PaperSize_Custom_CanSelectWhen_Staple";
inline constexpr char kSPInvertRangeMacro[] = "@CM_PaperSize_Custom_CanInvert";

}  // namespace Qvpf
