// Constraint targets over a device model manager on a small description of
// their own (features, settings held by a fake settings owner, and macros),
// and over a mocked manager where a read has to fail or a paper size needs
// dimensions; the engine view's pending values; the macro evaluation the
// manager uses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/constraints/constraint_macro.h"
#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/macro_switch_map.h"
#include "framework/constraints/target.h"
#include "framework/constraints/target_comparison.h"
#include "framework/constraints/target_logic.h"
#include "framework/constraints/target_macro.h"
#include "framework/constraints/target_option.h"
#include "framework/description/dxd_access.h"
#include "framework/model/device_model_mgr.h"
#include "support/machine_root.h"
#include "support/mock_device_model_mgr.h"
#include "support/model_managers.h"

namespace {

using Qvpf::CTarget;
using ::testing::_;
using ::testing::DoAll;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgReferee;
using ::testing::StrictMock;
using Options = std::vector<std::string>;

// The order of options matters to the tests: a negated set is expected in description order, so
// leaving out A4 and A3 yields A5, Letter. Among the macros, NoReturn can end without a result,
// Chain1 to Chain3 refer to one another in a line, and Self and SelfTwice refer to themselves.
// Undefined stands last so that no block follows it.
constexpr char kDescription[] = R"(*ColorDevice: False
*Feature: PaperSize
{
    *DefaultOption: A4
    *Option: A4
    {
        *rcRegisterNameID: A4
    }
    *Option: A3
    {
        *rcRegisterNameID: A3
    }
    *Option: A5
    {
        *rcRegisterNameID: A5
    }
    *Option: Letter
    {
        *rcRegisterNameID: Letter
    }
}
*Feature: OutputPaperSize
{
    *DefaultOption: SameAsPaperSize
    *Option: SameAsPaperSize
    {
    }
    *Option: A4
    {
    }
    *Option: A3
    {
    }
}
*Feature: Finisher
{
    *DefaultOption: None
    *Option: None
    {
    }
    *Option: BFinisher
    {
    }
    *Option: CFinisher
    {
    }
}
*Feature: StapleInMenu
{
    *DefaultOption: Off
    *Option: Off
    {
    }
    *Option: Staple1
    {
    }
    *Option: Staple2
    {
    }
}
*Feature: Tone
{
    *DefaultOption: Light
    *Option: Light
    {
    }
    *Option: Dark
    {
    }
}
*ConstraintMacro: CM_Staples
{
    *Switch: Finisher
    {
        *Case: None
        {
            *Return: Off
        }
        *Case: LIST(BFinisher,CFinisher)
        {
            *Return: LIST(Off,Staple1)
        }
    }
    *Return: LIST(Off,Staple1,Staple2)
}
*Macro: M_Color
{
    *Switch: $ColorDevice
    {
        *Case: False
        {
            *Return: Gray
        }
    }
    *Return: LIST(Auto,Gray,Color)
}
*ConstraintMacro: NoFeature
{
    *Switch: NoSuchFeature
    {
        *Case: E_FAIL
        {
            *Return: Failed
        }
    }
    *Return: Answered
}
*ConstraintMacro: NoKeyword
{
    *Switch: $NoSuchKeyword
    {
        *Case: E_FAIL
        {
            *Return: Failed
        }
    }
    *Return: Answered
}
*ConstraintMacro: AnyFinisher
{
    *Switch: Finisher
    {
        *Case: !None
        {
            *Return: Staple1
        }
    }
    *Return: Off
}
*ConstraintMacro: Nested
{
    *Switch: Finisher
    {
        *Case: BFinisher
        {
            *Switch: Tone
            {
                *Case: Dark
                {
                    *Return: Staple2
                }
            }
            *Return: Staple1
        }
        *Case: CFinisher
        {
            *Switch: Tone
            {
                *Case: Dark
                {
                    *Return: Staple2
                }
            }
        }
    }
    *Switch: Tone
    {
        *Case: Light
        {
            *Return: Off
        }
    }
    *Return: LIST(Off,Staple1,Staple2)
}
*ConstraintMacro: NoReturn
{
    *Switch: Tone
    {
        *Case: Dark
        {
            *Return: Staple2
        }
    }
}
*ConstraintMacro: Chain1
{
    *Return: @Chain2
}
*ConstraintMacro: Chain2
{
    *Return: @Chain3
}
*ConstraintMacro: Chain3
{
    *Return: LIST(Staple1,Staple2)
}
*ConstraintMacro: Self
{
    *Return: @Self
}
*ConstraintMacro: SelfTwice
{
    *Return: @SelfTwice+@SelfTwice
}
*ConstraintMacro: Undefined
)";

// Names the class of a parsed target, with "none" for a null pointer. The first cast that succeeds
// wins, so a class derived from another one in the list has to be asked before its base; keep that
// in mind when adding a kind.
std::string ClassOf(const CTarget* target) {
  if (!target) return "none";
  if (dynamic_cast<const Qvpf::CTarget_Logic*>(target)) return "Logic";
  if (dynamic_cast<const Qvpf::CTarget_Macro*>(target)) return "Macro";
  if (dynamic_cast<const Qvpf::CTarget_PreOption*>(target)) return "PreOption";
  if (dynamic_cast<const Qvpf::CTarget_Option*>(target)) return "Option";
  if (dynamic_cast<const Qvpf::CTarget_Value*>(target)) return "Value";
  if (dynamic_cast<const Qvpf::CTarget_PairValue*>(target)) return "PairValue";
  if (dynamic_cast<const Qvpf::CTarget_String*>(target)) return "String";
  return "?";
}

// ---------------------------------------------------------------------------
// Kinds and the reading of the prefixes

TEST(TargetParse, KindOperatorMarkerAndNegation) {
  // Reading goes from left to right. In "*#!>2" the "*" is the operator (intersection), "#"
  // selects kind 4, "!" sets the negation and ">2" remains. Without a leading operator the result
  // is union. A combination drops the marker of its first operand, so ".A4+.A3" becomes "A4+.A3",
  // whereas "@" stays in the text.
  const struct {
    const char* text;
    const char* kindClass;
    DWORD kind;
    const char* reduced;
    DWORD op;
    bool negated;
  } cases[] = {
      {".A4", "Option", 1, "A4", Qvpf::kOperatorUnion, false},
      {"A4", "Option", 1, "A4", Qvpf::kOperatorUnion, false},
      {".!A4", "Option", 1, "A4", Qvpf::kOperatorUnion, true},
      // "!" before the marker: the marker stays in the word, which matches nothing.
      {"!.A4", "Option", 1, ".A4", Qvpf::kOperatorUnion, true},
      {".(A4)", "Option", 1, "A4", Qvpf::kOperatorUnion, false},
      {"-.A4", "Option", 1, "A4", Qvpf::kOperatorDifference, false},
      {":START", "Option", 6, "START", Qvpf::kOperatorUnion, false},
      {"&On", "PreOption", 2, "On", Qvpf::kOperatorUnion, false},
      {"$<4", "String", 3, "<4", Qvpf::kOperatorUnion, false},
      // A "-" right before a digit is a sign, not a combination.
      {"#>-5", "Value", 4, ">-5", Qvpf::kOperatorUnion, false},
      {"#RANGE(-5,5)", "Value", 4, "RANGE(-5,5)", Qvpf::kOperatorUnion, false},
      {".A-1", "Option", 1, "A-1", Qvpf::kOperatorUnion, false},
      {"*#!>2", "Value", 4, ">2", Qvpf::kOperatorIntersection, true},
      {"^>(100,150)", "PairValue", 5, ">(100,150)", Qvpf::kOperatorUnion, false},
      {".A4+.A3", "Logic", 1, "A4+.A3", Qvpf::kOperatorUnion, false},
      {"+.B*.C", "Logic", 1, "B*.C", Qvpf::kOperatorUnion, false},
      // The whole group negated: only "!" goes, then the parentheses.
      {".!(.A4+.A3)", "Logic", 1, ".A4+.A3", Qvpf::kOperatorUnion, true},
      {"!.A4+.A3", "Logic", 1, "!.A4+.A3", Qvpf::kOperatorUnion, false},
      {"(.A+.B)(.C+.D)", "Logic", 1, "(.A+.B)(.C+.D)", Qvpf::kOperatorUnion, false},
      {".!@M_Color", "Macro", 1, "@M_Color", Qvpf::kOperatorUnion, true},
      {"@M+.A", "Logic", 1, "@M+.A", Qvpf::kOperatorUnion, false},
      // Unbalanced: a missing ")" counts as one at the end.
      {"(.A4", "Option", 1, ".A4", Qvpf::kOperatorUnion, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both null arguments are deliberate: splitting a text into operator, kind and negation reads
    // neither the description nor the settings.
    const std::unique_ptr<CTarget> target = Qvpf::ParseTarget("F", c.text, nullptr, nullptr);
    // Has to be an ASSERT, since the lines below dereference the target. A null target shows up
    // here as "none".
    ASSERT_EQ(ClassOf(target.get()), c.kindClass);
    EXPECT_EQ(target->GetKind(), c.kind);
    EXPECT_EQ(target->GetText(), c.reduced);
    EXPECT_EQ(target->GetOperator(), c.op);
    EXPECT_EQ(target->IsNegated(), c.negated);
    EXPECT_EQ(target->GetFeatureName(), "F");
    // IsMacroTarget goes by the whole target: "@M+.A" starts with a macro reference but is a
    // combination, so the answer there is false.
    EXPECT_EQ(Qvpf::IsMacroTarget(*target), std::string(c.kindClass) == "Macro");
  }
  // Only operators and blanks select no kind.
  for (const char* text : {"", "  ", "+", "+ -*"})
    EXPECT_EQ(Qvpf::ParseTarget("F", text, nullptr, nullptr), nullptr) << '"' << text << '"';
}

// ---------------------------------------------------------------------------
// Numbers and text lengths need no settings

TEST(TargetCompare, ValuesAgainstLimitsAndRanges) {
  // Both ends of RANGE belong to it, and fractions count: 5 lies in RANGE(-5,5), 5.5 does not.
  // Negation turns the finished result round, so "#!<2" fails for 1, and "#!2" holds because the
  // missing comparison gave false.
  const struct {
    const char* text;
    const char* value;
    bool holds;
  } cases[] = {
      {"#>-5", "-4", true},
      {"#>-5", "-5", false},
      {"#RANGE(-5,5)", "-5", true},
      {"#RANGE(-5,5)", "5", true},
      {"#RANGE(-5,5)", "5.5", false},
      {"#RANGE(-5,5)", "-5.1", false},
      {"#>=2", "2", true},
      {"#>2", "2", false},
      {"#<=2", "3", false},
      {"#<2", "1.99", true},
      {"#!<2", "1", false},
      {"#<2", "abc", true},  // no number: 0
      {"#>x", "1", true},    // no limit: 0
      {"#2", "2", false},    // no comparison tests nothing
      {"#!2", "2", true},
      {"#RANGE(,5)", "0", true},  // a missing number is 0
  };
  for (const auto& c : cases) {
    const std::unique_ptr<CTarget> target = Qvpf::ParseTarget("Copies", c.text, nullptr, nullptr);
    EXPECT_EQ(target->Evaluate(c.value), c.holds) << c.text << " " << c.value;
    // The parsed comparison is kept: a second test answers alike.
    EXPECT_EQ(target->Evaluate(c.value), c.holds) << c.text << " " << c.value;
  }
  // A number denotes no options.
  Options options{"kept"};
  // The result is still true: contributing nothing is no failure, and the list keeps what it had.
  EXPECT_TRUE(Qvpf::ParseTarget("Copies", "#RANGE(1,2)", nullptr, nullptr)->CollectOptions(options));
  EXPECT_EQ(options, Options{"kept"});
}

// Text-length targets are tested through EvaluateText, which gets the text itself; the option test
// Evaluate answers false for them whatever the value.
TEST(TargetCompare, TextLengths) {
  // In the negated row the text has length 4, so "<4" is false and a working negation would make
  // it true; the expected false shows that "!" has no effect. The last text has two characters,
  // which is not below 2.
  const struct {
    const char* text;
    std::u16string value;
    bool holds;
  } cases[] = {
      {"$>0", u"a", true},
      {"$>0", u"", false},
      {"$<4", u"abc", true},
      {"$<4", u"abcd", false},
      {"$>=4", u"abcd", true},
      {"$<=3", u"abcd", false},
      {"$!<4", u"abcd", false},  // negation does not apply
      {"$4", u"", true},         // no comparison: any length
      {"$<2", u"\u00E9\u65E5", false},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<CTarget> target = Qvpf::ParseTarget("JobPassword", c.text, nullptr, nullptr);
    EXPECT_EQ(target->EvaluateText(c.value), c.holds) << c.text;
    EXPECT_FALSE(target->Evaluate("abc")) << c.text;
  }
  // Only a text-length target tests texts.
  EXPECT_FALSE(Qvpf::ParseTarget("F", ".A", nullptr, nullptr)->EvaluateText(u"A"));
  // "1" would satisfy "#>0" as a number, so the false comes from the kind of target and not from
  // the value.
  EXPECT_FALSE(Qvpf::ParseTarget("F", "#>0", nullptr, nullptr)->EvaluateText(u"1"));
}

// ---------------------------------------------------------------------------
// Over a manager on the small description

class TargetOnManager : public testing::Test {
 protected:
  // The members are complete when this body runs, so the settings reach a finished model.
  // PaperSize and OutputPaperSize differ on purpose: CURRENT_PAPERSIZE gives A3 and
  // CURRENT_OUTPUTPAPERSIZE gives A4, which keeps the two words apart in the results.
  TargetOnManager() {
    values().Assign({{"PaperSize", "A3"},
                     {"OutputPaperSize", "A4"},
                     {"Finisher", "None"},
                     {"StapleInMenu", "Off"},
                     {"Tone", "Light"}});
  }

  // The stored settings behind the manager. They are separate from the pending values in view_,
  // and many cases give the two different values to show which one a target reads.
  qvtest::StoredValues& values() { return model_.values(); }
  // The target receives the addresses of access_ and view_, so it must not outlive the fixture.
  // Values made pending after parsing are still seen, because the view is read when the target is
  // evaluated.
  std::unique_ptr<CTarget> Parse(const std::string& feature, const std::string& text) {
    return Qvpf::ParseTarget(feature, text, &access_, &view_);
  }
  // Merges the target into a copy of the start list by the target's own operator and returns that
  // copy. A text that yields no target returns the start list unchanged. The result of
  // CollectOptions is dropped, so a test that cares about failure has to call Parse and
  // CollectOptions itself.
  Options Collect(const std::string& feature, const std::string& text, Options start = {}) {
    if (const auto target = Parse(feature, text)) target->CollectOptions(start);
    return start;
  }
  // False covers three cases: no target, a failed evaluation and a value that does not match. Use
  // Parse where the difference matters.
  bool Holds(const std::string& feature, const std::string& text, const std::string& value) {
    const auto target = Parse(feature, text);
    return target && target->Evaluate(value);
  }

  // The order of these three members is needed: the access and the view are initialised from the
  // model and are destroyed before it.
  qvtest::TextModelManager model_{kDescription};
  Qvpf::CDXDAccess access_{model_.description()};
  Qvpf::CCstDMM view_{&model_.manager()};
};

// Checks the content and also the order of the collected options, since the vectors are compared
// element by element.
TEST_F(TargetOnManager, OptionSetsAndTheirOrder) {
  values().Set("Tone", "Dark");
  view_.SetPendingOption("Tone", "Light");  // the stored value counts for "CURRENT"
  // "*" binds tighter than "+" and "-": in ".A4+.A3*.A5" the right part is empty, and A4 remains.
  // "+" and "-" run from left to right, so ".A4+.A3-.A4+.A5" goes from A4, A3 to A3 and then to
  // A3, A5. An intersection keeps the order of its left side, which is why LIST(A5,A4,A3) with
  // LIST(A3,A5) gives A5, A3.
  const struct {
    const char* feature;
    const char* text;
    Options start;
    Options options;
  } cases[] = {
      {"Tone", ".LIST(Dark,,Light)", {}, {"Dark", "Light"}},
      {"Tone",
       ".LIST(CURRENT,DEFAULT,DEFAULT_PAPERSIZE,CURRENT_PAPERSIZE,CURRENT_OUTPUTPAPERSIZE)",
       {},
       // The paper's default is the region's (Letter for en-US); union: the
       // current output paper A4 after the current paper A3.
       {"Dark", "Light", "Letter", "A3", "A4"}},
      {"Tone", ".DEFAULT", {}, {"Light"}},
      {"Tone", ".CURRENT", {}, {"Dark"}},
      {"NoSuchFeature", ".LIST(DEFAULT,X)", {}, {"X"}},  // unreadable words add nothing
      {"PaperSize", ".!LIST(A4,A3)", {}, {"A5", "Letter"}},
      {"PaperSize", ".!(.A4+.A3)", {}, {"A5", "Letter"}},
      {"PaperSize", ".A4+.A3", {}, {"A4", "A3"}},
      {"PaperSize", ".A3+.A4", {}, {"A3", "A4"}},
      {"PaperSize", ".A4+.A3*.A5", {}, {"A4"}},
      {"PaperSize", ".LIST(A5,A4,A3)*.LIST(A3,A5)", {}, {"A5", "A3"}},
      {"PaperSize", ".LIST(A4,A3,A5)-.A3", {}, {"A4", "A5"}},
      {"PaperSize", ".A4+.A3-.A4+.A5", {}, {"A3", "A5"}},
      // Merged into a list by the operator.
      {"PaperSize", "+.LIST(A3,A5)", {"A4", "A3"}, {"A4", "A3", "A5"}},
      {"PaperSize", "-.A4", {"A4", "A3", "A4"}, {"A3", "A4"}},
      {"PaperSize", "*.LIST(A3,A5)", {"A5", "A4", "A3"}, {"A5", "A3"}},
      {"Printing", ":START", {}, {"START"}},
      {"Copies", "#>2", {"A4"}, {"A4"}},
      {"JobPassword", "$<4", {}, {}},
  };
  // The start list takes the place of the left operand. A union adds just what is absent, so A4,
  // A3 with LIST(A3,A5) gains A5 alone. A difference removes one occurrence for each word: A4, A3,
  // A4 less A4 leaves A3, A4.
  for (const auto& c : cases) EXPECT_EQ(Collect(c.feature, c.text, c.start), c.options) << c.text;
}

// The stored paper size is A3 from the fixture. If a set for OutputPaperSize contains the current
// paper size, SameAsPaperSize is appended once, at the end, and not a second time where the text
// already lists it. The last row shows that PaperSize itself gets no such addition.
TEST_F(TargetOnManager, OutputPaperSizeEqualToThePaperSizeIsSameAsPaperSize) {
  const struct {
    const char* feature;
    const char* text;
    const char* pendingPaper;  // null: none
    Options options;
  } cases[] = {
      {"OutputPaperSize", ".A3", nullptr, {"A3", "SameAsPaperSize"}},
      {"OutputPaperSize", ".LIST(A3,SameAsPaperSize)", nullptr, {"A3", "SameAsPaperSize"}},
      {"OutputPaperSize", ".A4+.A3", nullptr, {"A4", "A3", "SameAsPaperSize"}},
      {"OutputPaperSize", ".A3", "A4", {"A3"}},  // the pending paper size counts
      {"OutputPaperSize", ".A4", "A4", {"A4", "SameAsPaperSize"}},
      {"PaperSize", ".A3", nullptr, {"A3"}},
  };
  for (const auto& c : cases) {
    // The view is shared by the rows, so a paper size pending from the row before would otherwise
    // decide this one.
    view_.ClearPendingOptions();
    if (c.pendingPaper) view_.SetPendingOption("PaperSize", c.pendingPaper);
    EXPECT_EQ(Collect(c.feature, c.text), c.options) << c.text << " " << (c.pendingPaper ? c.pendingPaper : "");
  }
  view_.ClearPendingOptions();
  // With nothing pending the paper size is A3 again, so SameAsPaperSize stands for A3. The stored
  // output paper size A4 plays no part, as the second check shows.
  EXPECT_TRUE(Holds("OutputPaperSize", ".A3", "SameAsPaperSize"));
  EXPECT_FALSE(Holds("OutputPaperSize", ".A4", "SameAsPaperSize"));
}

// Tests single values, with the same precedence as for the sets: in ".A+.B*.C" the value B fails
// because it would have to match both B and C. The words need not be options of the feature; A, B
// and C are not in the description.
TEST_F(TargetOnManager, OptionsCombinationsAndEvents) {
  const struct {
    const char* feature;
    const char* text;
    const char* value;
    bool holds;
  } cases[] = {
      {"PaperSize", ".LIST(A4,A3)", "A3", true}, {"PaperSize", ".A4", "a4", false},  // exact case
      {"PaperSize", ".!A4", "A3", true},         {"PaperSize", ".!A4", "A4", false},
      {"PaperSize", "!.A4", "A4", true},  // negates a word that matches nothing
      {"PaperSize", ".A+.B*.C", "A", true},      {"PaperSize", ".A+.B*.C", "B", false},
      {"PaperSize", ".A+.B-.C", "B", true},      {"PaperSize", ".A+.B-.C", "C", false},
      {"PaperSize", ".!(.A4+.A3)", "A4", false}, {"PaperSize", ".!(.A4+.A3)", "A5", true},
      {"Tone", ".CURRENT", "Light", true},       {"Printing", ":START", "START", true},
      {"Printing", ":START", "END", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Holds(c.feature, c.text, c.value), c.holds) << c.text << " " << c.value;
}

// For "&" targets the outcome depends on the option stored in the manager and not on the value
// that is passed in or on the pending one.
TEST_F(TargetOnManager, PreviousValueTargetsTestTheStoredOption) {
  // Stored Dark and pending Light differ, so a target that read the wrong one would fail the first
  // two rows.
  values().Set("Tone", "Dark");
  view_.SetPendingOption("Tone", "Light");
  const struct {
    const char* text;
    bool holds;
  } cases[] = {{"&Dark", true}, {"&Light", false}, {"&!Dark", false}, {"&LIST(Light,Dark)", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Holds("Tone", c.text, "Light"), c.holds) << c.text;
    // An arbitrary value gives the same answer as "Light", which proves that the argument is
    // ignored.
    EXPECT_EQ(Holds("Tone", c.text, "anything"), c.holds) << c.text;
  }
  // Collecting does not look at the stored option: the listed words come back as written.
  EXPECT_EQ(Collect("Tone", "&LIST(Light,Dark)"), (Options{"Light", "Dark"}));
  // The stored option of an unknown feature cannot be read, and the test then answers false.
  EXPECT_FALSE(Holds("NoSuchFeature", "&X", "X"));
}

// Follows macros from the reference down to the returned options, with pending values as the
// switch subjects.
TEST_F(TargetOnManager, MacrosSwitchOnSettingsAndDescriptionValues) {
  // Take @Nested with CFinisher and Light: the CFinisher case matches, but its inner switch knows
  // just Dark and the case has no return, so evaluation goes on to the second switch, where Light
  // returns Off. With None and Dark neither switch decides, and the closing return gives all three
  // options. A negated macro yields the options of the feature that the macro does not return.
  const struct {
    const char* finisher;  // pending, so that it never reaches the manager
    const char* tone;
    const char* feature;
    const char* text;
    bool result;
    Options options;
  } cases[] = {
      {"None", "Light", "StapleInMenu", "@CM_Staples", true, {"Off"}},
      {"CFinisher", "Light", "StapleInMenu", "@CM_Staples", true, {"Off", "Staple1"}},
      {"Other", "Light", "StapleInMenu", "@CM_Staples", true, {"Off", "Staple1", "Staple2"}},
      {"None", "Light", "StapleInMenu", ".!@CM_Staples", true, {"Staple1", "Staple2"}},
      {"None", "Light", "OutputColor", "@M_Color", true, {"Gray"}},  // "*ColorDevice:" is False
      {"None", "Light", "F", "@NoFeature", true, {"Failed"}},        // tested against "E_FAIL"
      {"None", "Light", "F", "@NoKeyword", true, {"Answered"}},      // a missing "$" value matches nothing
      {"None", "Light", "F", "@AnyFinisher", true, {"Off"}},
      {"BFinisher", "Light", "F", "@AnyFinisher", true, {"Staple1"}},
      // Nested switches; a case that matches but decides nothing leaves it
      // to the following switches and the block's own "*Return:".
      {"BFinisher", "Dark", "F", "@Nested", true, {"Staple2"}},
      {"BFinisher", "Light", "F", "@Nested", true, {"Staple1"}},
      {"CFinisher", "Dark", "F", "@Nested", true, {"Staple2"}},
      {"CFinisher", "Light", "F", "@Nested", true, {"Off"}},
      {"None", "Dark", "F", "@Nested", true, {"Off", "Staple1", "Staple2"}},
      {"None", "Dark", "F", "@NoReturn", true, {"Staple2"}},
      {"None", "Light", "F", "@NoReturn", false, {}},
      {"None", "Light", "F", "@Chain1", true, {"Staple1", "Staple2"}},
      {"None", "Light", "F", "@Undefined", false, {}},  // a statement without a block
      {"None", "Light", "F", "@NoSuchMacro", false, {}},
      {"None", "Light", "StapleInMenu", ".!@NoSuchMacro", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.finisher + " " + c.tone);
    // Both switch subjects are set anew in each row, so the pending values need no clearing in
    // between. "Other" is not an option of Finisher in the description, and the view accepts it
    // all the same.
    view_.SetPendingOption("Finisher", c.finisher);
    view_.SetPendingOption("Tone", c.tone);
    const auto target = Parse(c.feature, c.text);
    Options options;
    // A false result goes together with an untouched list: the rows that fail expect it to be as
    // empty as it started.
    EXPECT_EQ(target->CollectOptions(options), c.result);
    EXPECT_EQ(options, c.options);
  }
  // Still the fixture's value, although rows above made BFinisher, CFinisher and "Other" pending.
  EXPECT_EQ(values().Get("Finisher"), "None");
}

// Covers the two remaining uses of a macro target: testing one value, and reporting what its
// switch looks at.
TEST_F(TargetOnManager, MacroEvaluationAndSwitchSubjects) {
  view_.SetPendingOption("Finisher", "BFinisher");
  EXPECT_TRUE(Holds("StapleInMenu", "@CM_Staples", "Staple1"));
  EXPECT_FALSE(Holds("StapleInMenu", "@CM_Staples", "Staple2"));
  // With BFinisher pending the macro returns Off and Staple1, so Staple2 is outside and the
  // negated test holds.
  EXPECT_TRUE(Holds("StapleInMenu", ".!@CM_Staples", "Staple2"));
  // Without definition or result false, whatever the negation.
  EXPECT_FALSE(Holds("StapleInMenu", "@NoSuchMacro", "Off"));
  EXPECT_FALSE(Holds("StapleInMenu", ".!@NoSuchMacro", "Off"));

  // In a combination the first macro that has a switch answers; one without a definition is passed
  // over, as in "@NoSuchMacro+@Nested". The value is the one in force now, pending BFinisher here,
  // or the description's own for a subject that starts with "$".
  const struct {
    const char* text;
    bool answers;
    const char* subject;
    const char* value;
  } cases[] = {
      {"@Nested", true, "Finisher", "BFinisher"},
      {".A+@M_Color", true, "$ColorDevice", "False"},
      {"@NoSuchMacro+@Nested", true, "Finisher", "BFinisher"},
      {"@Chain1", false, "", ""},  // no switch of its own
      {".A", false, "", ""},
  };
  for (const auto& c : cases) {
    // New strings for each row, so the empty texts expected for a false result show that nothing
    // was written.
    std::string subject, value;
    EXPECT_EQ(Parse("F", c.text)->GetSwitchSubject(subject, value), c.answers) << c.text;
    EXPECT_EQ(subject, c.subject) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// The map collects each subject that a macro switched on together with the value found. One
// subject has one entry, however often it is looked at: @Nested reaches Tone in the CFinisher case
// and again in its second switch.
TEST_F(TargetOnManager, AttachedSwitchMapRecordsWhatTheMacrosLookedAt) {
  Qvpf::CMacroSwitchMap map;
  view_.SetPendingOption("Finisher", "CFinisher");
  view_.SetPendingOption("Tone", "Light");
  Options options;
  // Evaluates a macro while no map is attached, to show that nothing is recorded and that the
  // evaluation works without a map.
  Parse("F", "@Nested")->CollectOptions(options);
  EXPECT_TRUE(map.GetEntries().empty());  // not attached yet

  view_.SetSwitchMap(&map);
  EXPECT_EQ(view_.GetSwitchMap(), &map);
  // A feature that cannot be read is recorded as E_FAIL, the text its cases are tested against.
  // The missing "$" value from NoKeyword leaves no entry, so three entries are expected from three
  // macros.
  ASSERT_TRUE(Parse("F", "@Nested+@NoFeature+@NoKeyword")->CollectOptions(options));
  const std::map<std::string, std::string> expected = {
      {"Finisher", "CFinisher"}, {"Tone", "Light"}, {"NoSuchFeature", "E_FAIL"}};
  EXPECT_EQ(map.GetEntries(), expected);
  map.Clear();
  EXPECT_TRUE(map.GetEntries().empty());
  // The view holds the pointer alone, and the map is local to this test. Detaching it here keeps
  // the view, which lives longer, from pointing at a destroyed map.
  view_.SetSwitchMap(nullptr);
  EXPECT_EQ(view_.GetSwitchMap(), nullptr);
}

// Covers texts that would lead evaluation round in circles. Reaching the limit fails the
// evaluation as a whole and not just the looping part: in ".A4+@Self" even A4 is not accepted,
// although the first operand alone would match it.
TEST_F(TargetOnManager, LoopingTextsAreCutOffAtTheNestingLimit) {
  const struct {
    const char* feature;
    const char* text;
  } cases[] = {
      {"PaperSize", "(.A4+.A3)(.A5+.Letter)"},  // cannot be split
      {"PaperSize", "!((.A4+.A3)(.A5+.Letter))"},
      {"PaperSize", "@Self"},
      {"PaperSize", ".!@Self"},
      {"PaperSize", "@SelfTwice"},  // branches at every level
      {"PaperSize", ".A4+@Self"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto target = Parse(c.feature, c.text);
    // Parsing such a text succeeds; the loop arises when the target is evaluated, so the failures
    // have to come from the calls below.
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->Evaluate("A4"));
    EXPECT_FALSE(target->Evaluate("A5"));
    // A list that already holds something shows that a cut-off evaluation adds nothing, not even
    // the A4 from ".A4+@Self".
    Options options{"kept"};
    EXPECT_FALSE(target->CollectOptions(options));
    EXPECT_EQ(options, Options{"kept"});
    std::string subject, value;
    EXPECT_FALSE(target->GetSwitchSubject(subject, value));
    // The limit is for one evaluation: the next one is whole again.
    EXPECT_EQ(Collect("PaperSize", ".A4+.A3"), (Options{"A4", "A3"}));
    // An ordinary chain must stay within the limit: @Chain1 leads through Chain2 to Chain3, which
    // returns Staple1 and Staple2. This also proves that the looping evaluation before it left no
    // depth behind.
    EXPECT_TRUE(Holds("PaperSize", "@Chain1", "Staple2"));
  }
}

// The free function adds to the list it is given and keeps what is there, which "kept" makes
// visible. A false result leaves the list alone, so a caller must look at the result to tell a
// failure from a macro that returned something.
TEST_F(TargetOnManager, EvaluateConstraintMacroYieldsOnlyForMacroTexts) {
  view_.SetPendingOption("Finisher", "BFinisher");  // not seen: the function has a view of its own
  values().Set("Finisher", "CFinisher");
  // The negated row needs the feature name, since the complement is formed from that feature's
  // options: Off, Staple1 and Staple2 less the macro's Off and Staple1 gives Staple2. The plain
  // references work with an empty name.
  const struct {
    const char* text;
    const char* feature;
    bool result;
    Options options;
  } cases[] = {
      {"@CM_Staples", "", true, {"kept", "Off", "Staple1"}},
      {".!@CM_Staples", "StapleInMenu", true, {"kept", "Staple2"}},
      {"@NoReturn", "", false, {"kept"}},
      {"@NoSuchMacro", "", false, {"kept"}},
      {"@Self", "", false, {"kept"}},
      {".Off", "", false, {"kept"}},
      {"@CM_Staples+.X", "", false, {"kept"}},  // a combination is no macro reference
      {"", "", false, {"kept"}},
  };
  for (const auto& c : cases) {
    Options options{"kept"};
    EXPECT_EQ(Qvpf::EvaluateConstraintMacro(model_.description(), &model_.manager(), c.text, c.feature, options),
              c.result)
        << c.text;
    EXPECT_EQ(options, c.options) << c.text;
  }
  Options options;
  // Without a description no macro can be looked up; the call answers false and leaves the list
  // empty.
  EXPECT_FALSE(Qvpf::EvaluateConstraintMacro(nullptr, &model_.manager(), "@CM_Staples", "", options));
  EXPECT_TRUE(options.empty());
}

// ---------------------------------------------------------------------------
// Over a mocked manager

class TargetOnMock : public testing::Test {
 protected:
  // Makes the reads fail unless a test says otherwise. Without these defaults gmock would return
  // 0, which is S_OK, and an unprepared read would pass for a successful one with no data.
  // NiceMock keeps such calls from being reported.
  TargetOnMock() {
    ON_CALL(manager_, GetOptionKeywords(_, _, _)).WillByDefault(Return(E_FAIL));
    ON_CALL(manager_, GetOptionAttributeList(_, _, _, _)).WillByDefault(Return(E_FAIL));
    ON_CALL(manager_, GetFeatureAttributeList(_, _, _)).WillByDefault(Return(E_FAIL));
    ON_CALL(manager_, GetCurrentOptionA(_, _)).WillByDefault(Return(E_FAIL));
  }
  // Gives each named option of the feature two dimensions. The names come in map order, that is by
  // name, with "Unreadable" at the end. The option list is registered for PaperSize whatever the
  // feature, so a later call replaces the list of an earlier one.
  void Dimensions(const std::string& feature, const std::map<std::string, Options>& sizes) {
    Options names;
    for (const auto& [name, dimensions] : sizes) {
      names.push_back(name);
      // In gmock the newer ON_CALL is tried first, so this specific one wins over the general
      // failure set in the constructor. "Unreadable" gets no entry of its own and falls back to
      // E_FAIL.
      ON_CALL(manager_, GetOptionAttributeList(feature, name, "PaperDimension", _))
          .WillByDefault(DoAll(SetArgReferee<3>(dimensions), Return(S_OK)));
    }
    names.push_back("Unreadable");
    ON_CALL(manager_, GetOptionKeywords("PaperSize", _, 0)).WillByDefault(DoAll(SetArgReferee<1>(names), Return(S_OK)));
  }
  // There is no description access, so these targets get their data through the view from the mock
  // alone.
  std::unique_ptr<CTarget> Parse(const std::string& feature, const std::string& text) {
    return Qvpf::ParseTarget(feature, text, nullptr, &view_);
  }

  qvtest::TempMachineRoot root_;
  NiceMock<qvtest::MockDeviceModelMgr> manager_;
  // Declared after the mock whose address it takes, so it is created later and destroyed earlier.
  Qvpf::CCstDMM view_{&manager_};
};

// The dimensions are sorted before they are compared: Landscape is given as 150 by 100 and counts
// as width 100 and length 150.
TEST_F(TargetOnMock, PaperDimensionsShorterSideIsTheWidth) {
  Dimensions("PaperSize", {{"Landscape", {"150", "100"}}, {"Big", {"210", "297"}}, {"Small", {"90", "90"}}});
  // A comparison with two numbers needs both sides to hold: Small, 90 by 90, is below (100,150) in
  // width and in length. RANGE takes the two lower limits and then the two upper ones, with the
  // limits included, so Landscape fits (90,90,100,150) but fails (90,90,99,150) because its width
  // 100 exceeds 99.
  const struct {
    const char* text;
    const char* option;
    bool holds;
  } cases[] = {
      {"^>(100,150)", "Landscape", false},  // the shorter side 100 is not above 100
      {"^>=(100,150)", "Landscape", true},
      {"^>=WIDTH(100)", "Landscape", true},
      {"^>WIDTH(100)", "Landscape", false},
      {"^<LENGTH(150)", "Landscape", false},
      {"^<=LENGTH(150)", "Landscape", true},
      {"^<(100,150)", "Small", true},
      {"^<=WIDTH(90)", "Small", true},
      {"^>LENGTH(149.5)", "Landscape", true},
      {"^RANGE(90,90,100,150)", "Landscape", true},
      {"^RANGE(90,90,99,150)", "Landscape", false},
      {"^!>(100,150)", "Landscape", true},
      {"^!>(100,150)", "Unreadable", false},  // unreadable: false whatever the negation
      {"^(100,150)", "Big", false},           // no comparison tests nothing
  };
  for (const auto& c : cases) {
    const auto target = Parse("PaperSize", c.text);
    EXPECT_EQ(target->Evaluate(c.option), c.holds) << c.text << " " << c.option;
    // Asked twice because the comparison is parsed at most once, and the kept form has to give the
    // same answer.
    EXPECT_EQ(target->Evaluate(c.option), c.holds) << c.text << " " << c.option;
  }
}

// Collects the options whose dimensions pass, using the same sizes as the test above.
TEST_F(TargetOnMock, PaperDimensionOptionsAgreeWithTheTest) {
  Dimensions("PaperSize", {{"Landscape", {"150", "100"}}, {"Big", {"210", "297"}}, {"Small", {"90", "90"}}});
  // Option order is the manager's (here by name), the unreadable one last.
  const struct {
    // The negated set is the whole option list less the options that match. Unreadable does not
    // match and so stays in the set, whereas Evaluate answers false for it even when negated.
    const char* text;
    Options options;
  } cases[] = {
      {"^>=WIDTH(100)", {"Big", "Landscape"}},
      {"^!>=WIDTH(100)", {"Small", "Unreadable"}},
      {"^<(100,100)", {"Small"}},
  };
  for (const auto& c : cases) {
    Options options;
    EXPECT_TRUE(Parse("PaperSize", c.text)->CollectOptions(options)) << c.text;
    EXPECT_EQ(options, c.options) << c.text;
  }
  // An output paper size is measured as one.
  Dimensions("OutputPaperSize", {{"Big", {"210", "297"}}});
  // Demands exactly one read under the name OutputPaperSize; a read under PaperSize would not
  // satisfy it. No action is given, so the values come from the ON_CALL above: 210 is over 200 and
  // 297 over 290.
  EXPECT_CALL(manager_, GetOptionAttributeList("OutputPaperSize", "Big", "PaperDimension", _));
  EXPECT_TRUE(Parse("OutputPaperSize", "^>(200,290)")->Evaluate("Big"));
}

// Dimensions is not called here, so the fixture's failing defaults are in force for the reads made
// below.
TEST_F(TargetOnMock, FailedReadsContributeNothing) {
  Options options{"kept"};
  EXPECT_FALSE(Parse("PaperSize", "^>(1,1)")->CollectOptions(options));  // no option list
  // A negated option set needs the feature's option list to form the complement, so it fails when
  // that list cannot be read.
  EXPECT_FALSE(Parse("PaperSize", ".!A4")->CollectOptions(options));
  EXPECT_EQ(options, Options{"kept"});
  // Words that cannot be read are skipped one by one and do not make the list fail, so the result
  // is true with nothing added.
  EXPECT_TRUE(
      Parse("PaperSize", ".LIST(DEFAULT,CURRENT,DEFAULT_PAPERSIZE,CURRENT_PAPERSIZE)")->CollectOptions(options));
  EXPECT_EQ(options, Options{"kept"});
  // A failed set is the empty set to an intersection.
  EXPECT_FALSE(Parse("PaperSize", "*.!A4")->CollectOptions(options));
  // The call reports failure and still empties the list, unlike the unions above, which fail and
  // leave "kept" in place.
  EXPECT_TRUE(options.empty());
  // Without an engine view nothing is read at all.
  EXPECT_TRUE(Qvpf::ParseTarget("PaperSize", ".LIST(A4,CURRENT)", nullptr, nullptr)->CollectOptions(options));
  EXPECT_EQ(options, Options{"A4"});
  // A macro needs the description to find its definition; without it the reference counts as
  // unresolved and the test is false.
  EXPECT_FALSE(Qvpf::ParseTarget("PaperSize", "@M", nullptr, nullptr)->Evaluate("A4"));
}

TEST_F(TargetOnMock, UserPaperSizesAreTheFilteredOptions) {
  // The option list is asked of PaperSize although the target belongs to OutputColor, and with
  // filter 28 in place of 0. WillOnce limits it to a single read.
  EXPECT_CALL(manager_, GetOptionKeywords("PaperSize", _, 28))
      .WillOnce(DoAll(SetArgReferee<1>(Options{"User1", "User2"}), Return(S_OK)));
  Options options;
  EXPECT_TRUE(Parse("OutputColor", ".LIST(A4,USER_PAPERSIZE,Letter)")->CollectOptions(options));
  // The user sizes take the place of the word itself, between A4 and Letter, and are not put at
  // the end.
  EXPECT_EQ(options, (Options{"A4", "User1", "User2", "Letter"}));
}

// ---------------------------------------------------------------------------
// The engine view

TEST(CstDmm, PendingValuesNeverReachTheManager) {
  qvtest::TempMachineRoot root;
  qvtest::SetAnsiCodePage(1252);
  // StrictMock fails the test on a call without an expectation. Every write below is therefore
  // checked not to reach the manager, without a line that says so.
  StrictMock<qvtest::MockDeviceModelMgr> manager;
  Qvpf::CCstDMM view(&manager);
  EXPECT_EQ(view.SetPendingOption("B", "two"), S_OK);
  // Numbers are kept as decimal text, so the pending value is "-3" and is read back as a string.
  EXPECT_EQ(view.SetPendingOptionInt("A", -3), S_OK);
  EXPECT_EQ(view.SetPendingOptionW("C", u"Gr\u00F6\u00DFe"), S_OK);
  EXPECT_EQ(view.SetPendingOption("B", "2"), S_OK);  // replaces
  // Pending texts are UTF-8 like the manager's, whatever the ANSI code page.
  const std::map<std::string, std::string> pending = {{"A", "-3"},
                                                      {"B", "2"},
                                                      {"C",
                                                       "Gr\xC3\xB6\xC3\x9F"
                                                       "e"}};
  // A single comparison covers the replacement of B, the number as text and the UTF-8 form of C.
  // In code page 1252 the two special letters would be one byte each. The expected literal is
  // split before its last letter because "e" is a hexadecimal digit and would otherwise join the
  // escape.
  EXPECT_EQ(view.GetPendingOptions(), pending);

  std::string option;
  std::u16string wide;
  // No expectation is set for the manager yet, so this read has to be answered from the pending
  // values alone.
  EXPECT_EQ(view.GetCurrentOption("A", option), S_OK);
  EXPECT_EQ(option, "-3");
  EXPECT_EQ(view.GetCurrentOptionW("C", wide), S_OK);
  EXPECT_EQ(wide, u"Gr\u00F6\u00DFe");

  // Without a pending value, and for the stored value, the manager answers.
  EXPECT_CALL(manager, GetCurrentOptionA("A", _)).WillOnce(DoAll(SetArgReferee<1>("1"), Return(S_OK)));
  // Passes over the pending "-3" and fetches the manager's value, which is what the "&" targets
  // rely on.
  EXPECT_EQ(view.GetStoredOption("A", option), S_OK);
  EXPECT_EQ(option, "1");
  EXPECT_CALL(manager, GetCurrentOptionA("D", _)).WillOnce(Return(E_INVALIDARG));
  // The manager's error code comes through as it is and is not replaced by a general E_FAIL.
  EXPECT_EQ(view.GetCurrentOption("D", option), E_INVALIDARG);
  EXPECT_CALL(manager, GetCurrentOptionW("D", _)).WillOnce(DoAll(SetArgReferee<1>(u"w"), Return(S_OK)));
  EXPECT_EQ(view.GetCurrentOptionW("D", wide), S_OK);
  EXPECT_EQ(wide, u"w");

  EXPECT_EQ(view.RemovePendingOption("B"), S_OK);
  EXPECT_EQ(view.GetPendingOptions().count("B"), 0u);
  EXPECT_EQ(view.ClearPendingOptions(), S_OK);
  EXPECT_TRUE(view.GetPendingOptions().empty());

  // Another manager starts without the old pending values.
  StrictMock<qvtest::MockDeviceModelMgr> other;
  // Gives the view something to lose, so that the empty list after the change of manager means
  // something. The new mock is strict as well, so attaching must not call it.
  view.SetPendingOption("A", "x");
  view.AttachDeviceModelMgr(&other);
  EXPECT_EQ(view.GetDeviceModelMgr(), &other);
  EXPECT_TRUE(view.GetPendingOptions().empty());
}

// Checks that the view passes arguments and result codes through unchanged, and what it still
// answers without a manager.
TEST(CstDmm, ReadsAreTheManagersWithTheirResults) {
  NiceMock<qvtest::MockDeviceModelMgr> manager;
  Qvpf::CCstDMM view(&manager);
  LPCSTR keywords[] = {"Tone", "PaperSize"};
  // The mock hands out this pointer to the local array; nothing is allocated, so nothing has to be
  // freed. The array has to live as long as the view may ask for it.
  LPCSTR* array = keywords;
  EXPECT_CALL(manager, GetFeatureKeywordArray(_, _))
      .WillRepeatedly(DoAll(testing::SetArgPointee<0>(array), testing::SetArgPointee<1>(2), Return(S_OK)));
  EXPECT_TRUE(view.IsKnownFeature("PaperSize"));
  // Names are compared as a whole: "Paper" is the beginning of a known feature and is still
  // unknown.
  EXPECT_FALSE(view.IsKnownFeature("Paper"));
  // Known although the manager's array does not contain it, so the view itself adds this name.
  EXPECT_TRUE(view.IsKnownFeature("PageOrder"));

  EXPECT_CALL(manager, GetGlobalAttributeText("*ColorDevice:", _))
      .WillOnce(DoAll(SetArgReferee<1>("True"), Return(S_OK)));
  std::string text;
  EXPECT_EQ(view.GetDescriptionValue("*ColorDevice:", text), S_OK);
  EXPECT_EQ(text, "True");
  // The filter 4 in the expectation makes sure that the third argument is passed on and not
  // replaced by a default.
  EXPECT_CALL(manager, GetOptionKeywords("Tone", _, 4)).WillOnce(Return(E_INVALIDARG));
  Options options;
  EXPECT_EQ(view.GetOptionKeywords("Tone", options, 4), E_INVALIDARG);
  EXPECT_CALL(manager, GetOptionKeywordList("Tone", _, 0)).WillOnce(Return(E_FAIL));
  std::list<std::string> list;
  EXPECT_EQ(view.GetOptionKeywordList("Tone", list, 0), E_FAIL);
  EXPECT_CALL(manager, GetOptionAttributeList("PaperSize", "A4", "PaperDimension", _)).WillOnce(Return(E_FAIL));
  EXPECT_EQ(view.GetOptionAttributeValues("PaperSize", "A4", "PaperDimension", options), E_FAIL);
  EXPECT_CALL(manager, GetFeatureAttributeList("Tone", "*FactoryDefault:", _)).WillOnce(Return(S_OK));
  EXPECT_EQ(view.GetFeatureAttributeValues("Tone", "*FactoryDefault:", options), S_OK);

  // Without a manager every read fails and only "PageOrder" is known.
  Qvpf::CCstDMM alone(nullptr);
  EXPECT_TRUE(alone.IsKnownFeature("PageOrder"));
  EXPECT_FALSE(alone.IsKnownFeature("Tone"));
  EXPECT_EQ(alone.GetCurrentOption("Tone", text), E_FAIL);
  EXPECT_EQ(alone.GetDescriptionValue("*X:", text), E_FAIL);
  EXPECT_EQ(alone.GetOptionKeywords("Tone", options, 0), E_FAIL);
  alone.GetFeatureKeywords(options);
  EXPECT_TRUE(options.empty());
  // Pending values need no manager: they are kept in the view, so writing and reading them works
  // here while other reads fail.
  EXPECT_EQ(alone.SetPendingOption("Tone", "Dark"), S_OK);
  EXPECT_EQ(alone.GetCurrentOption("Tone", text), S_OK);
  EXPECT_EQ(text, "Dark");
}

}  // namespace
