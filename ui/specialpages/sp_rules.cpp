// The special-page rules as a table, so the checker applies them all one
// way.
#include "ui/specialpages/sp_rules.h"

#include <string>

namespace Qvpf {

// Supplies the data behind the special-page check: the macros to evaluate, each with the feature
// whose options it lists, and the rules that test elements against those lists. Small helpers join
// a flag prefix to a family of suffixes, so one rule can stand for up to seven flags. BuildSPRules
// assembles the rules and GetSPRules hands out the single copy. Macro names are the only link
// between the two tables: a list named in a rule must be spelt exactly as it is here, or the
// lookup finds no list and the test stays silent.
const SPRuleMacro kSPRuleMacros[50] = {
    {"@CM_PaperType_CanSelectWhen_Punch", "PaperType"},
    {"@CM_PaperType_CanSelectWhen_CoilPunch", "PaperType"},
    {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole2", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole3", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole4", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", "PaperSize"},
    {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2", "PaperSize"},
    {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2", "PaperSize"},
    {"@CM_PaperType_CanSelectWhen_Staple", "PaperSize"},
    {"@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1", "PaperSize"},
    {"@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold", "PaperSize"},
    {"@CM_PaperSize_CanSelectWhen_FoldingType_BiFold", "PaperSize"},
    {"@CM_PaperType_CanSelectWhen_FoldingType_CTriFold", "PaperType"},
    {"@CM_PaperType_CanSelectWhen_FoldingType_BiFold", "PaperType"},
    {"@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple", "PaperType"},
    {"@CM_PaperSize_CanOutput_OutputMethod_Top", "PaperSize"},
    {"@CM_PaperSize_CanOutput_OutputMethod_LargeStack", "PaperSize"},
    {"@CM_PaperSize_CanOutput_OutputMethod_HCStack", "PaperSize"},
    {"@CM_PaperSize_CanOutput_OutputMethod_FaceUp", "PaperSize"},
    {"@CM_PaperSize_CanOutput_OutputMethod_FaceDown", "PaperSize"},
    {"@CM_PaperSize_CanOutput_OutputMethod_MailBin", "PaperSize"},
    {"@CM_PaperSize_Small", "PaperSize"},
    {"@CM_PaperSize_Big", "PaperSize"},
    {"@CM_PaperType_CanSelectWhen_Duplex", "PaperType"},
    {"@CM_PaperType_CanOutput_OutputMethod_FaceUp", "PaperType"},
    {"@CM_PaperType_CanOutput_OutputMethod_Top", "PaperType"},
    {"@CM_PaperType_CanOutput_OutputMethod_LargeStack", "PaperType"},
    {"@CM_PaperType_CanOutput_OutputMethod_HCStack", "PaperType"},
    {"@CM_PaperType_CanOutput_OutputMethod_FaceDown", "PaperType"},
    {"@CM_PaperType_CanOutput_OutputMethod_MailBin", "PaperType"},
    {"@CM_PaperSize_CanSelectWhen_BookletFinishing", "PaperSize"},
    {"@CM_PaperType_CanOutput_OutputMethod_None", "PaperType"},
    {"@CM_PaperSize_Can_LEF_Rear_Staple", "PaperSize"},
    {"@CM_PaperSize_Can_SEF_Rear_Staple", "PaperSize"},
    {"@CM_PaperSize_Can_LEF_Rear_Staple_And_Only_SEF", "PaperSize"},
    {"@CM_PaperSize_Can_SEF_Rear_Staple_And_Only_LEF", "PaperSize"},
    {"@CM_PaperType_CanSelectWhen_ZFoldHalfSheet", "PaperType"},
    {"@CM_SPPaperSize_CanSelectBy_SPPaperType_Tab", "PaperType"},
    {"@CM_SPPaperSize_CanSelectBy_SPPaperType_OHP", "PaperType"},
    {"@CM_SPPaperSize_CanSelectBy_SPPaperType_ExceptThickType", "PaperType"},
    {"@CM_PaperSize_Cannot_Invert", "PaperSize"},
    {"@CM_PaperType_Cannot_Invert", "PaperType"},
    {"@CM_PaperType_Tab", "PaperType"},
    {"@CM_PaperType_PrePrinted", "PaperType"},
    {"@CM_PaperType_Coated", "PaperType"},
};

namespace {

using RE = SPElementSet;
using RT = SPTest;
using RG = SPGuard;
using RM = SPMirror;
// The flag is set directly as the current option.
constexpr SPWrite kPlain = SPWrite::kPlain;
// The flag is changed together with the constraint handler. Rules 99 to 103 ask for this; a custom
// size that breaks its range is raised this way under the plain rules as well.
constexpr SPWrite kEngine = SPWrite::kEngine;

// One line of a family: the ending of a flag's name and the list or lists its test reads. The
// arrays below are shared by several rules, so a change to one reaches each rule built from it.
struct SPListFamily {
  // Appended to the flag prefix and, where there is one, to the mirror prefix, so a flag and its
  // mirror end alike.
  const char* suffix;
  const char* first;
  // Null unless the family is used with kSizeInNeither, the family test that reads two lists.
  const char* second;
};

// Used by rules 14, 41 and 61, each with a mirror. Rule 14 turns the first line into the flag
// "SP_CNST_6646_2HOLES", copied to "SP_CNST_7110_2HOLES".
constexpr SPListFamily kPunchLef[] = {
    {"_2HOLES", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2", nullptr},
    {"_3HOLES", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3", nullptr},
    {"_4HOLES", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4", nullptr},
    {"_COIL", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil", nullptr},
};
// Has the same suffixes as kPunchLef, so only the prefix keeps the flags apart: rule 15 makes
// "SP_CNST_6648_2HOLES" where rule 14 makes "SP_CNST_6646_2HOLES".
constexpr SPListFamily kPunchSef[] = {
    {"_2HOLES", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole2", nullptr},
    {"_3HOLES", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole3", nullptr},
    {"_4HOLES", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole4", nullptr},
    {"_COIL", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil", nullptr},
};
// For rules 2, 16 and 43, where a size in either list passes. Take an insert not fed from the
// inserter whose size is in the SEF list for two holes but not in the LEF one: rule 14 raises
// "SP_CNST_6646_2HOLES", while rule 16 leaves "SP_CNST_6651_2HOLES" down.
constexpr SPListFamily kPunchBoth[] = {
    {"_2HOLES", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole2", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole2"},
    {"_3HOLES", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole3", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole3"},
    {"_4HOLES", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole4", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole4"},
    {"_COIL", "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil", "@CM_PaperSize_CanSelectWhen_SEF_PunchHole_Coil"},
};
// Four flags share two lists, so they move in pairs. An insert size missing from the CTriFold list
// raises both "SP_CNST_6657_Z_FOLD" and "SP_CNST_6657_THREE_FOLD" under rule 23.
constexpr SPListFamily kFoldSizes[] = {
    {"_Z_FOLD", "@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold", nullptr},
    {"_THREE_FOLD", "@CM_PaperSize_CanSelectWhen_FoldingType_CTriFold", nullptr},
    {"_TWO_FOLD", "@CM_PaperSize_CanSelectWhen_FoldingType_BiFold", nullptr},
    {"_TWO_FOLD_MULTI", "@CM_PaperSize_CanSelectWhen_FoldingType_BiFold", nullptr},
};
// Unlike the sizes, "_TWO_FOLD_MULTI" has a list of its own here, so a paper type can conflict
// with it and still pass "_TWO_FOLD". Rule 28 applies these to every cover, while rule 27 applies
// the fold sizes to blank covers only.
constexpr SPListFamily kFoldTypes[] = {
    {"_Z_FOLD", "@CM_PaperType_CanSelectWhen_FoldingType_CTriFold", nullptr},
    {"_THREE_FOLD", "@CM_PaperType_CanSelectWhen_FoldingType_CTriFold", nullptr},
    {"_TWO_FOLD", "@CM_PaperType_CanSelectWhen_FoldingType_BiFold", nullptr},
    {"_TWO_FOLD_MULTI", "@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple", nullptr},
};
// One list per output, so a size can be refused by one output and accepted by the next. Used by
// rules 54, 56 and 58.
constexpr SPListFamily kOutputSizes[] = {
    {"_FACEUP", "@CM_PaperSize_CanOutput_OutputMethod_FaceUp", nullptr},
    {"_TOP", "@CM_PaperSize_CanOutput_OutputMethod_Top", nullptr},
    {"_LARGESTACK", "@CM_PaperSize_CanOutput_OutputMethod_LargeStack", nullptr},
    {"_HCSTACK", "@CM_PaperSize_CanOutput_OutputMethod_HCStack", nullptr},
    {"_FACEDOWN", "@CM_PaperSize_CanOutput_OutputMethod_FaceDown", nullptr},
    {"_MAILBIN", "@CM_PaperSize_CanOutput_OutputMethod_MailBin", nullptr},
};
// Repeats the suffixes of kOutputSizes, so a size rule and a type rule must not share a prefix, or
// both would write the same flag. Inserts use 6652 for sizes and 6654 for types.
constexpr SPListFamily kOutputTypes[] = {
    {"_FACEUP", "@CM_PaperType_CanOutput_OutputMethod_FaceUp", nullptr},
    {"_TOP", "@CM_PaperType_CanOutput_OutputMethod_Top", nullptr},
    {"_LARGESTACK", "@CM_PaperType_CanOutput_OutputMethod_LargeStack", nullptr},
    {"_HCSTACK", "@CM_PaperType_CanOutput_OutputMethod_HCStack", nullptr},
    {"_FACEDOWN", "@CM_PaperType_CanOutput_OutputMethod_FaceDown", nullptr},
    {"_MAILBIN", "@CM_PaperType_CanOutput_OutputMethod_MailBin", nullptr},
};
// "_HCSTACK" and "_MAILBIN" consult the list of "_NONE".
constexpr SPListFamily kZFoldOutputs[] = {
    {"_NONE", "@CM_PaperType_CanOutput_OutputMethod_None", nullptr},
    {"_TOP", "@CM_PaperType_CanOutput_OutputMethod_Top", nullptr},
    {"_LARGESTACK", "@CM_PaperType_CanOutput_OutputMethod_LargeStack", nullptr},
    {"_FACEUP", "@CM_PaperType_CanOutput_OutputMethod_FaceUp", nullptr},
    {"_FACEDOWN", "@CM_PaperType_CanOutput_OutputMethod_FaceDown", nullptr},
    {"_HCSTACK", "@CM_PaperType_CanOutput_OutputMethod_None", nullptr},
    {"_MAILBIN", "@CM_PaperType_CanOutput_OutputMethod_None", nullptr},
};

// Makes one flag per line of the family, in the family's order. The array length is deduced, so a
// new line adds a flag to each rule that uses the array. Such a flag's name also belongs in
// kSPRuleFlags, since ResetFlags clears only the names listed there and a "True" from one run
// would otherwise last into the next.
template <size_t N>
std::vector<SPRuleFlag> Family(const char* prefix, SPTest test, const SPListFamily (&lists)[N],
                               const char* mirrorPrefix = nullptr) {
  std::vector<SPRuleFlag> flags;
  // Without a mirror prefix the mirror stays empty, which Mirror takes as nothing to copy. The
  // null check is needed because a std::string must not be made from a null pointer.
  for (const SPListFamily& l : lists)
    flags.push_back({std::string(prefix) + l.suffix, test, l.first, l.second,
                     mirrorPrefix ? std::string(mirrorPrefix) + l.suffix : std::string()});
  return flags;
}

// A single flag without a mirror. The lists may stay null only for tests that read none, such as
// kAlways, kCoverNotNone or kTypeIsThin.
SPRuleFlag One(const char* flag, SPTest test, const char* list = nullptr, const char* second = nullptr) {
  return {flag, test, list, second, {}};
}

// The flags a first flag raises with it.
std::vector<SPRuleFlag> Together(std::initializer_list<const char*> names) {
  std::vector<SPRuleFlag> flags;
  // Meant for kFirstFlag rules, where the first name is both guard and trigger, so the order of
  // names matters there. With kAlways the first matching element raises the whole group: one
  // exception sets all seven flags of rule 18. The list must not be empty, because ApplyRule reads
  // its front entry.
  for (const char* name : names) flags.push_back({name, RT::kAlways, nullptr, nullptr, {}});
  return flags;
}

// The four fixed-size staple lists go with kStapleSize and kStapleSizePair. Those tests look up
// named sizes here but hold a custom size against the kSPStapleRangeMacro range instead, the same
// range whichever list the rule names.
constexpr char kLefStaple1[] = "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple1";
constexpr char kSefStaple1[] = "@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple1";
constexpr char kLefStaple2[] = "@CM_PaperSize_Fixed_CanSelectWhen_LEF_Staple2";
constexpr char kSefStaple2[] = "@CM_PaperSize_Fixed_CanSelectWhen_SEF_Staple2";
// Read by rules 1, 13 and 30, for covers and inserts not fed from the inserter and for exceptions.
constexpr char kTypePunch[] = "@CM_PaperType_CanSelectWhen_Punch";
constexpr char kTypeStaple[] = "@CM_PaperType_CanSelectWhen_Staple";
// Rules 104 to 106 test this list on the same element sets as rules 1, 13 and 30 test kTypePunch,
// so a type can pass one kind of punching and conflict with the other.
constexpr char kTypeCoil[] = "@CM_PaperType_CanSelectWhen_CoilPunch";
// Also the "_TWO_FOLD_MULTI" line of kFoldTypes. An insert type missing from it therefore raises
// "SP_CNST_7070" by rule 78 and "SP_CNST_6659_TWO_FOLD_MULTI" by rule 24.
constexpr char kTypeFoldStaple[] = "@CM_PaperType_CanSelectWhen_FoldingType_FoldAndStaple";
// Also the "_TWO_FOLD" line of kFoldTypes, so rule 91 and that line of rule 24 agree on every
// insert.
constexpr char kTypeBiFold[] = "@CM_PaperType_CanSelectWhen_FoldingType_BiFold";
// Rules 53 and 88 put the same test on the same covers, so "SP_CNST_6721" and "SP_CNST_7076" are
// raised by the same elements.
constexpr char kSizeBiFold[] = "@CM_PaperSize_CanSelectWhen_FoldingType_BiFold";
// Read for exceptions by rule 64 and for inserts by rule 79.
constexpr char kSizeBooklet[] = "@CM_PaperSize_CanSelectWhen_BookletFinishing";
// The rear staple lists are used with kSizeNotIn, which has no range test. A custom size is looked
// up by its option name "SpecifySize" and conflicts unless the list holds that name.
constexpr char kLefRear[] = "@CM_PaperSize_Can_LEF_Rear_Staple";
constexpr char kSefRear[] = "@CM_PaperSize_Can_SEF_Rear_Staple";

// Shorthand for the commonest shape: one flag, plain write, no mirror, tested until it is raised.
// A rule that needs another guard, write mode or mirror is spelt out in full in the table.
SPRule Row(int row, SPElementSet elements, SPTest test, const char* flag, const char* list = nullptr,
           const char* second = nullptr) {
  return {row, elements, RG::kEachFlag, kPlain, RM::kNone, {One(flag, test, list, second)}};
}

// Each rule is guarded by its own flags alone, so a new rule leaves the others' guards as they are
// as long as it brings a flag name of its own. ApplyRule follows the order of the list and does
// not read the row number. Rules 34, 36 and 38 have no guard and test every element again; a
// raised flag still stays up, because a passing named size writes nothing and a passing custom
// size keeps "True".
std::vector<SPRule> BuildSPRules() {
  // The mirrors differ in timing. Rules 14, 15, 41 and 42 copy only after testing a member, so
  // without one they leave the mirror alone; rules 61 and 62 copy for every element, even when the
  // list holds inserts only. Rule 60 raises its second flag whenever the size is in neither the
  // small nor the big list. The three lists of rule 95 hold paper types, as their feature in
  // kSPRuleMacros shows, although their names begin with SPPaperSize, so they are matched against
  // the type.
  return {
      Row(1, RE::kCoversViaTray, RT::kTypeNotIn, "SP_CNST_6624", kTypePunch),
      {2, RE::kBlankCoversViaTray, RG::kEachFlag, kPlain, RM::kNone,
       Family("SP_CNST_6700", RT::kSizeInNeither, kPunchBoth)},
      Row(3, RE::kInserts, RT::kTypeNotIn, "SP_CNST_6623", kTypeStaple),
      Row(4, RE::kInserts, RT::kStapleSizePair, "SP_CNST_6621", kLefStaple2, kSefStaple2),
      Row(5, RE::kInserts, RT::kStapleSizePair, "SP_CNST_6629", kLefStaple1, kSefStaple1),
      Row(6, RE::kInserts, RT::kStapleSizePair, "SP_CNST_6634", kLefStaple2, kSefStaple2),
      Row(7, RE::kInserts, RT::kStapleSize, "SP_CNST_6627", kLefStaple2),
      Row(8, RE::kInserts, RT::kStapleSize, "SP_CNST_6628", kSefStaple2),
      Row(9, RE::kInserts, RT::kSizeNotIn, "SP_CNST_6630", kLefRear),
      Row(10, RE::kInserts, RT::kSizeNotIn, "SP_CNST_6631", kSefRear),
      Row(11, RE::kInserts, RT::kStapleSize, "SP_CNST_6632", kLefStaple2),
      Row(12, RE::kInserts, RT::kStapleSize, "SP_CNST_6633", kSefStaple2),
      Row(13, RE::kInsertsViaTray, RT::kTypeNotIn, "SP_CNST_6644", kTypePunch),
      {14, RE::kInsertsViaTray, RG::kEachFlag, kPlain, RM::kWhenTested,
       Family("SP_CNST_6646", RT::kSizeNotIn, kPunchLef, "SP_CNST_7110")},
      {15, RE::kInsertsViaTray, RG::kEachFlag, kPlain, RM::kWhenTested,
       Family("SP_CNST_6648", RT::kSizeNotIn, kPunchSef, "SP_CNST_7111")},
      {16, RE::kInserts, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6651", RT::kSizeInNeither, kPunchBoth)},
      Row(17, RE::kCoversAndInsertsFromInserter, RT::kInserterNotHidden, "SP_CNST_6868"),
      {18, RE::kExceptions, RG::kFirstFlag, kPlain, RM::kNone,
       Together({"SP_CNST_6589", "SP_CNST_6586", "SP_CNST_6595", "SP_CNST_6598", "SP_CNST_6601", "SP_CNST_6604",
                 "SP_CNST_7019"})},
      {19, RE::kCovers, RG::kFirstFlag, kPlain, RM::kNone,
       Together({"SP_CNST_6551", "SP_CNST_6548", "SP_CNST_6553", "SP_CNST_7017"})},
      {20, RE::kCovers, RG::kFirstFlag, kPlain, RM::kNone,
       [] {
         std::vector<SPRuleFlag> flags = Together({"SP_CNST_6614", "SP_CNST_6615", "SP_CNST_6616"});
         // Replaces the trigger of the group: the three flags go up at the first cover whose
         // option is not "Both". With one cover set to "Both" and the next to "None", the first
         // leaves them down and the second raises all three. The other two entries keep kAlways,
         // which is not read under kFirstFlag.
         flags.front().test = RT::kCoverNotBoth;
         return flags;
       }()},
      {21,
       RE::kCovers,
       RG::kEachFlag,
       kPlain,
       RM::kNone,
       {One("SP_CNST_6618_OPTION", RT::kPrintingIsPrinted), One("SP_CNST_6618_COVER", RT::kCoverNotNone),
        One("SP_CNST_6618_PAPERTYPE", RT::kTypeNotIn, "@CM_PaperType_CanSelectWhen_Duplex")}},
      {22, RE::kInserts, RG::kFirstFlag, kPlain, RM::kNone,
       Together({"SP_CNST_6558", "SP_CNST_6566", "SP_CNST_6569", "SP_CNST_6574", "SP_CNST_6577", "SP_CNST_6580",
                 "SP_CNST_6972"})},
      {23, RE::kInserts, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6657", RT::kSizeNotIn, kFoldSizes)},
      {24, RE::kInserts, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6659", RT::kTypeNotIn, kFoldTypes)},
      {25, RE::kExceptions, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6693", RT::kSizeNotIn, kFoldSizes)},
      {26, RE::kExceptions, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6695", RT::kTypeNotIn, kFoldTypes)},
      {27, RE::kBlankCovers, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6729", RT::kSizeNotIn, kFoldSizes)},
      {28, RE::kCovers, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6731", RT::kTypeNotIn, kFoldTypes)},
      Row(29, RE::kExceptions, RT::kTypeNotIn, "SP_CNST_6664", kTypeStaple),
      Row(30, RE::kExceptions, RT::kTypeNotIn, "SP_CNST_6681", kTypePunch),
      Row(31, RE::kCovers, RT::kTypeNotIn, "SP_CNST_6704", kTypeStaple),
      Row(32, RE::kExceptions, RT::kSizeNotIn, "SP_CNST_6661", kSefRear),
      Row(33, RE::kExceptions, RT::kStapleSize, "SP_CNST_6662", kSefStaple2),
      {34,
       RE::kEvery,
       RG::kNone,
       kPlain,
       RM::kNone,
       {One("SP_CNST_6663", RT::kStapleSizePair, kLefStaple1, kSefStaple1)}},
      Row(35, RE::kExceptions, RT::kSizeNotIn, "SP_CNST_6665", kLefRear),
      {36,
       RE::kEvery,
       RG::kNone,
       kPlain,
       RM::kNone,
       {One("SP_CNST_6666", RT::kStapleSizePair, kLefStaple2, kSefStaple2)}},
      Row(37, RE::kExceptions, RT::kStapleSize, "SP_CNST_6667", kLefStaple2),
      {38,
       RE::kEvery,
       RG::kNone,
       kPlain,
       RM::kNone,
       {One("SP_CNST_6668", RT::kStapleSizePair, kLefStaple2, kSefStaple2)}},
      Row(39, RE::kExceptions, RT::kStapleSize, "SP_CNST_6669", kLefStaple2),
      Row(40, RE::kExceptions, RT::kStapleSize, "SP_CNST_6670", kSefStaple2),
      {41, RE::kExceptions, RG::kEachFlag, kPlain, RM::kWhenTested,
       Family("SP_CNST_6683", RT::kSizeNotIn, kPunchLef, "SP_CNST_7112")},
      {42, RE::kExceptions, RG::kEachFlag, kPlain, RM::kWhenTested,
       Family("SP_CNST_6685", RT::kSizeNotIn, kPunchSef, "SP_CNST_7113")},
      {43, RE::kExceptions, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6688", RT::kSizeInNeither, kPunchBoth)},
      Row(44, RE::kBlankCoversViaTray, RT::kSizeNotIn, "SP_CNST_6701",
          "@CM_PaperSize_Can_SEF_Rear_Staple_And_Only_LEF"),
      Row(45, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_6702", kSefStaple2),
      Row(46, RE::kCovers, RT::kStapleSizePair, "SP_CNST_6703", kLefStaple1, kSefStaple1),
      Row(47, RE::kBlankCoversViaTray, RT::kSizeNotIn, "SP_CNST_6705",
          "@CM_PaperSize_Can_LEF_Rear_Staple_And_Only_SEF"),
      Row(48, RE::kCovers, RT::kStapleSizePair, "SP_CNST_6706", kLefStaple2, kSefStaple2),
      Row(49, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_6707", kLefStaple2),
      Row(50, RE::kCovers, RT::kStapleSizePair, "SP_CNST_6708", kLefStaple2, kSefStaple2),
      Row(51, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_6709", kLefStaple2),
      Row(52, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_6710", kSefStaple2),
      Row(53, RE::kBlankCoversViaTray, RT::kSizeNotIn, "SP_CNST_6721", kSizeBiFold),
      {54, RE::kInserts, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6652", RT::kSizeNotIn, kOutputSizes)},
      {55, RE::kInserts, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6654", RT::kTypeNotIn, kOutputTypes)},
      {56, RE::kExceptions, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6689", RT::kSizeNotIn, kOutputSizes)},
      {57, RE::kExceptions, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6691", RT::kTypeNotIn, kOutputTypes)},
      {58, RE::kBlankCoversViaTray, RG::kEachFlag, kPlain, RM::kNone,
       Family("SP_CNST_6724", RT::kSizeNotIn, kOutputSizes)},
      {59, RE::kCovers, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_6726", RT::kTypeNotIn, kOutputTypes)},
      {60,
       RE::kEvery,
       RG::kFirstFlag,
       kPlain,
       RM::kNone,
       {One("SP_CNST_6851", RT::kSizeInNeither, "@CM_PaperSize_Small", "@CM_PaperSize_Big"),
        One("SP_CNST_6852", RT::kAlways)}},
      {61, RE::kBlankCoversViaTray, RG::kEachFlag, kPlain, RM::kEveryElement,
       Family("SP_CNST_6626", RT::kSizeNotIn, kPunchLef, "SP_CNST_7108")},
      {62, RE::kBlankCoversViaTray, RG::kEachFlag, kPlain, RM::kEveryElement,
       Family("SP_CNST_6697", RT::kSizeNotIn, kPunchSef, "SP_CNST_7109")},
      Row(63, RE::kExceptions, RT::kTypeNotIn, "SP_CNST_7085", kTypeFoldStaple),
      Row(64, RE::kExceptions, RT::kSizeNotIn, "SP_CNST_7087", kSizeBooklet),
      Row(65, RE::kExceptions, RT::kStapleSize, "SP_CNST_7102", kLefStaple2),
      Row(66, RE::kExceptions, RT::kStapleSize, "SP_CNST_7103", kSefStaple2),
      Row(67, RE::kExceptions, RT::kSizeNotIn, "SP_CNST_7104", kLefRear),
      Row(68, RE::kExceptions, RT::kSizeNotIn, "SP_CNST_7105", kSefRear),
      Row(69, RE::kExceptions, RT::kStapleSize, "SP_CNST_7106", kLefStaple2),
      Row(70, RE::kExceptions, RT::kStapleSize, "SP_CNST_7107", kSefStaple2),
      Row(71, RE::kCovers, RT::kTypeNotIn, "SP_CNST_7079", kTypeFoldStaple),
      Row(72, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_7090", kLefStaple2),
      Row(73, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_7091", kSefStaple2),
      Row(74, RE::kBlankCoversViaTray, RT::kSizeNotIn, "SP_CNST_7092", kLefRear),
      Row(75, RE::kBlankCoversViaTray, RT::kSizeNotIn, "SP_CNST_7093", kSefRear),
      Row(76, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_7094", kLefStaple2),
      Row(77, RE::kBlankCoversViaTray, RT::kStapleSize, "SP_CNST_7095", kSefStaple2),
      Row(78, RE::kInserts, RT::kTypeNotIn, "SP_CNST_7070", kTypeFoldStaple),
      Row(79, RE::kInserts, RT::kSizeNotIn, "SP_CNST_7074", kSizeBooklet),
      Row(80, RE::kInserts, RT::kStapleSize, "SP_CNST_7096", kLefStaple2),
      Row(81, RE::kInserts, RT::kStapleSize, "SP_CNST_7097", kSefStaple2),
      Row(82, RE::kInserts, RT::kSizeNotIn, "SP_CNST_7098", kLefRear),
      Row(83, RE::kInserts, RT::kSizeNotIn, "SP_CNST_7099", kSefRear),
      Row(84, RE::kInserts, RT::kStapleSize, "SP_CNST_7100", kLefStaple2),
      Row(85, RE::kInserts, RT::kStapleSize, "SP_CNST_7101", kSefStaple2),
      Row(86, RE::kExceptions, RT::kSizeNotIn, "SP_CNST_7081", kSizeBiFold),
      Row(87, RE::kExceptions, RT::kTypeNotIn, "SP_CNST_7083", kTypeBiFold),
      Row(88, RE::kBlankCoversViaTray, RT::kSizeNotIn, "SP_CNST_7076", kSizeBiFold),
      Row(89, RE::kCovers, RT::kTypeNotIn, "SP_CNST_7078", kTypeBiFold),
      Row(90, RE::kInserts, RT::kSizeNotIn, "SP_CNST_7068", kSizeBiFold),
      Row(91, RE::kInserts, RT::kTypeNotIn, "SP_CNST_7072", kTypeBiFold),
      {92, RE::kCovers, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_7181", RT::kZFoldType, kZFoldOutputs)},
      {93, RE::kExceptions, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_7183", RT::kZFoldType, kZFoldOutputs)},
      {94, RE::kInserts, RG::kEachFlag, kPlain, RM::kNone, Family("SP_CNST_7185", RT::kZFoldType, kZFoldOutputs)},
      {95,
       RE::kPrintedCovers,
       RG::kEachFlag,
       kPlain,
       RM::kNone,
       {One("SP_CNST_7965_7966_7967_7968_INDEX1_2", RT::kTypeIn, "@CM_SPPaperSize_CanSelectBy_SPPaperType_Tab"),
        One("SP_CNST_7965_7966_7967_7968_OHPSHEET", RT::kTypeIn, "@CM_SPPaperSize_CanSelectBy_SPPaperType_OHP"),
        One("SP_CNST_7965_7966_7967_7968_EXCEPTTHICKTYPE", RT::kTypeIn,
            "@CM_SPPaperSize_CanSelectBy_SPPaperType_ExceptThickType")}},
      Row(96, RE::kCovers, RT::kPrintingFrontOrBack, "SP_CNST_7915"),
      Row(97, RE::kBackCovers, RT::kPrintingNotBlank, "SP_CNST_SC16251"),
      Row(98, RE::kEvery, RT::kTypeIsThin, "SP_CNST_6624_6644_6681_THIN_PAPER"),
      {99,
       RE::kEvery,
       RG::kOtherSizesOnly,
       kEngine,
       RM::kNone,
       {One("SP_CNST_PaperSize_CannotInvert", RT::kCannotInvert, "@CM_PaperSize_Cannot_Invert")}},
      {100,
       RE::kEvery,
       RG::kEachFlag,
       kEngine,
       RM::kNone,
       {One("SP_CNST_PaperType_CannotInvert", RT::kTypeIn, "@CM_PaperType_Cannot_Invert")}},
      {101,
       RE::kEvery,
       RG::kEachFlag,
       kEngine,
       RM::kNone,
       {One("SP_CNST_PaperType_Tab", RT::kTypeIn, "@CM_PaperType_Tab")}},
      {102,
       RE::kPrePrintedSides,
       RG::kEachFlag,
       kEngine,
       RM::kNone,
       {One("SP_CNST_PaperType_PrePrinted", RT::kTypeIn, "@CM_PaperType_PrePrinted")}},
      {103,
       RE::kEvery,
       RG::kEachFlag,
       kEngine,
       RM::kNone,
       {One("SP_CNST_PaperType_Coated", RT::kTypeIn, "@CM_PaperType_Coated")}},
      Row(104, RE::kCoversViaTray, RT::kTypeNotIn, "SP_CNST_8904", kTypeCoil),
      Row(105, RE::kInsertsViaTray, RT::kTypeNotIn, "SP_CNST_8905", kTypeCoil),
      Row(106, RE::kExceptions, RT::kTypeNotIn, "SP_CNST_8906", kTypeCoil),
  };
}

}  // namespace

// The reference stays valid until the program ends, and callers cannot change the rules through
// it.
const std::vector<SPRule>& GetSPRules() {
  // Built on the first call and kept, which matters because EvaluateRules asks for the rules again
  // for each element. The language makes this initialisation happen once even when threads arrive
  // together.
  static const std::vector<SPRule> rules = BuildSPRules();
  return rules;
}

}  // namespace Qvpf
