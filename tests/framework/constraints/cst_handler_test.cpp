// The constraint handler over small descriptions: when constraints act,
// how changes resolve with their follow-ups, what the forced arrays decide,
// what the user interface is told, and what a faulty statement does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/cst_handler.h"
#include "support/model_managers.h"

namespace {

using Qvpf::CCstFeaturesInfo;
using Qvpf::CCstOptionsInfo;
using Qvpf::CFinalSolutionsInfo;
using Qvpf::CstFeatureOption;
using Qvpf::CWhyCstInfo;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A pick-one feature whose first option is the default.
std::string HandlerFeature(const std::string& name, const std::vector<std::string>& options) {
  // The list must hold at least one option, since front() of an empty vector is undefined.
  std::string text = "*Feature: " + name + "\n{\n    *DefaultOption: " + options.front() + "\n";
  for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
  return text + "}\n";
}

std::string Array(const std::string& keyword, const std::vector<std::string>& constraints) {
  // Blocks of one keyword and name merge, so every array is named apart.
  static int count = 0;
  // The counter is shared by both keywords and runs on across tests, and operands of + may be
  // evaluated in any order, so only the uniqueness of the names may be relied on.
  std::string text = keyword + " A" + std::to_string(++count) + "\n{\n";
  for (const std::string& constraint : constraints) text += "    *Constraint: " + constraint + "\n";
  return text + "}\n";
}

std::string Normal(const std::vector<std::string>& constraints) { return Array("*ConstraintsArray:", constraints); }
std::string Forced(const std::vector<std::string>& constraints) {
  return Array("*ForcedConstraintsArray:", constraints);
}

const std::string kBase = HandlerFeature("PaperSize", {"A4", "A5", "A3"}) + HandlerFeature("Staple", {"Off", "On"}) +
                          HandlerFeature("Punch", {"Off", "On"});

Pairs PairsOf(const std::vector<CstFeatureOption>& entries) {
  Pairs pairs;
  for (const CstFeatureOption& entry : entries) pairs.emplace_back(entry.feature, entry.option);
  return pairs;
}

// A handler over its own description, with settings the test sets.
class Engine {
 public:
  // The settings are in place before the constraints load.
  explicit Engine(const std::string& text, const Pairs& settings = {}) : model_(text) {
    // CURRENT in an option field takes its value while the handler is created, so settings applied
    // after CreateCstHandler come too late for it.
    Set(settings);
    handler_ = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
  }

  void Set(const Pairs& settings) {
    for (const auto& [feature, option] : settings) model_.values().Set(feature, option);
  }
  // A refusal shows in the level of the returned information and not in the call's own result,
  // which is expected to be true even for kCstNotAllow. A pending option left behind would distort
  // the next check, hence the second expectation.
  CWhyCstInfo Check(const std::string& feature, const std::string& value) {
    CWhyCstInfo why;
    EXPECT_TRUE(handler_->CheckChangeDefault(0, 0, feature, value, why));
    EXPECT_TRUE(handler_->GetEngineView()->GetPendingOptions().empty());
    return why;
  }
  // The flag is false when the change is refused. On success the list starts with the change
  // itself, followed by the settings it brings along, so a change without follow-ups gives one
  // pair.
  std::pair<bool, Pairs> Resolve(const std::string& feature, const std::string& value) {
    CFinalSolutionsInfo solutions;
    const bool resolved = handler_->ResolveChange(0, 0, feature, value, solutions);
    EXPECT_TRUE(handler_->GetEngineView()->GetPendingOptions().empty());
    return {resolved, PairsOf(solutions.GetSolutions())};
  }
  Qvpf::ICstHandler& handler() { return *handler_; }
  qvtest::StoredValues& values() { return model_.values(); }

 private:
  // Declared before handler_ so that it is destroyed after it: the handler works on this model's
  // description and manager.
  qvtest::TextModelManager model_;
  std::unique_ptr<Qvpf::ICstHandler> handler_;
};

TEST(CstHandler, ActsOnlyWhileTheOtherConstraintsOfItsArrayHold) {
  Engine engine(kBase + Normal({"LIST(Staple.On,NORMAL,NONE)", "LIST(PaperSize.A5,NOTALLOW,NONE,MSG_A5)"}));
  engine.Set({{"Staple", "On"}});
  CWhyCstInfo why = engine.Check("PaperSize", "A5");
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstNotAllow);
  EXPECT_EQ(PairsOf(why.GetConditions()), (Pairs{{"Staple", "On"}}));
  EXPECT_EQ(why.GetConditions().front().level, Qvpf::kCstNormal);
  EXPECT_EQ(why.GetMessageName(), "MSG_A5");
  EXPECT_EQ(engine.Check("PaperSize", "A3").GetLevel(), Qvpf::kCstNormal);
  // The condition constraint itself never acts, whatever its value.
  EXPECT_EQ(engine.Check("Staple", "On").GetLevel(), Qvpf::kCstNormal);

  engine.Set({{"Staple", "Off"}});
  why = engine.Check("PaperSize", "A5");
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstNormal);
  EXPECT_TRUE(why.GetConditions().empty());
  EXPECT_EQ(engine.Resolve("PaperSize", "A5"), std::make_pair(true, Pairs{{"PaperSize", "A5"}}));
  engine.Set({{"Staple", "On"}});
  EXPECT_FALSE(engine.Resolve("PaperSize", "A5").first);
}

// While Staple is On, A5 asks for Staple.Off. Nothing opposes that in the first engine, so both
// settings come back. The second engine refuses Staple.Off without any condition, and that refusal
// takes the whole change with it.
TEST(CstHandler, ResolvesAutomaticFollowUpsUnlessOneIsBlocked) {
  const std::string change = Normal({"LIST(Staple.On,NORMAL,NONE)", "LIST(PaperSize.A5,CHANGE,LIST(Staple.Off))"});
  Engine engine(kBase + change);
  engine.Set({{"Staple", "On"}});
  CWhyCstInfo why = engine.Check("PaperSize", "A5");
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstChange);
  EXPECT_EQ(PairsOf(why.GetSolutions()), (Pairs{{"Staple", "Off"}}));
  EXPECT_EQ(engine.Resolve("PaperSize", "A5"), std::make_pair(true, Pairs{{"PaperSize", "A5"}, {"Staple", "Off"}}));
  EXPECT_EQ(engine.values().Get("Staple"), "On");  // the handler never writes a setting

  Engine blocked(kBase + change + Normal({"LIST(Staple.Off,NOTALLOW,NONE)"}));
  blocked.Set({{"Staple", "On"}});
  EXPECT_FALSE(blocked.Resolve("PaperSize", "A5").first);
}

// Both arrays act on A5, yet level, message and solutions all come from the forced one; nothing of
// HIDE or MSG_NORMAL is left in the result.
TEST(CstHandler, ForcedArraysTakePrecedence) {
  Engine engine(kBase + Normal({"LIST(PaperSize.A5,HIDE,NONE,MSG_NORMAL)"}) +
                Forced({"LIST(PaperSize.A5,SILENTCHANGE,Staple.Off,MSG_FORCED)"}));
  const CWhyCstInfo why = engine.Check("PaperSize", "A5");
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstSilentChange);
  EXPECT_EQ(why.GetMessageName(), "MSG_FORCED");
  EXPECT_EQ(PairsOf(why.GetSolutions()), (Pairs{{"Staple", "Off"}}));
}

TEST(CstHandler, ForcedRefusalOfTheChangeRefusesButOfAFollowUpDoesNot) {
  const std::string follow = Normal({"LIST(PaperSize.A5,CHANGE,Staple.On)"});
  Engine refusesChange(kBase + follow + Forced({"LIST(PaperSize.A5,NOTALLOW,NONE)"}));
  EXPECT_EQ(refusesChange.Check("PaperSize", "A5").GetLevel(), Qvpf::kCstNotAllow);
  EXPECT_FALSE(refusesChange.Resolve("PaperSize", "A5").first);

  // In the blocked engine above, a normal NOTALLOW on the follow-up stops the change. Here the
  // refusal of Staple.On is forced, and the setting is still handed back.
  Engine refusesFollowUp(kBase + follow + Forced({"LIST(Staple.On,NOTALLOW,NONE)"}));
  EXPECT_EQ(refusesFollowUp.Resolve("PaperSize", "A5"),
            std::make_pair(true, Pairs{{"PaperSize", "A5"}, {"Staple", "On"}}));

  // Forced automatic changes add their settings.
  Engine addsForced(kBase + Forced({"LIST(Staple.On,SILENTCHANGE,Punch.On)"}) + follow);
  // A5 brings Staple.On through the normal array, and Staple.On brings Punch.On through the forced
  // one, so forced arrays are consulted for follow-ups as well. The list keeps the order of the
  // chain.
  EXPECT_EQ(addsForced.Resolve("PaperSize", "A5"),
            std::make_pair(true, Pairs{{"PaperSize", "A5"}, {"Staple", "On"}, {"Punch", "On"}}));
}

TEST(CstHandler, ChainsThatComeBackOrGrowTooDeepEndCleanly) {
  // A follow-up that sets the changed feature back refuses the change.
  Engine back(kBase + Normal({"LIST(PaperSize.A5,CHANGE,Staple.On)"}) +
              Normal({"LIST(Staple.On,CHANGE,PaperSize.A3)"}));
  EXPECT_FALSE(back.Resolve("PaperSize", "A5").first);

  // Two features that keep switching each other never settle.
  Engine cycle(kBase + Normal({"LIST(Staple.On,CHANGE,Punch.On)"}) + Normal({"LIST(Punch.On,CHANGE,Staple.Off)"}) +
               Normal({"LIST(Staple.Off,CHANGE,Punch.Off)"}) + Normal({"LIST(Punch.Off,CHANGE,Staple.On)"}));
  // Staple.On asks for Punch.On, that for Staple.Off, that for Punch.Off and that for Staple.On
  // again, so the constraints offer no end of their own; the handler has to stop and refuse.
  EXPECT_FALSE(cycle.Resolve("Staple", "On").first);

  // F0 -> F1 -> ... : the follow-up at depth 20 is refused.
  const auto chain = [](int links) {
    std::string text;
    // One feature more than there are links, because the last link names the feature after it.
    for (int i = 0; i <= links; ++i) text += HandlerFeature("F" + std::to_string(i), {"A", "B"});
    for (int i = 0; i < links; ++i)
      text += Normal({"LIST(F" + std::to_string(i) + ".B,CHANGE,F" + std::to_string(i + 1) + ".B)"});
    return text;
  };
  Engine nineteen(chain(19));
  const auto [resolved, solutions] = nineteen.Resolve("F0", "B");
  EXPECT_TRUE(resolved);
  // Nineteen follow-ups, F1 to F19, plus F0 itself.
  EXPECT_EQ(solutions.size(), 20u);
  Engine twenty(chain(20));
  EXPECT_FALSE(twenty.Resolve("F0", "B").first);
}

TEST(CstHandler, DimoutNotAllowFollowsTheDescriptionsPolicy) {
  // A null policy leaves the line out of the description, and that case expects the same level as
  // DIMOUT.
  const struct {
    const char* policy;
    DWORD level;
  } cases[] = {{nullptr, Qvpf::kCstDimout}, {"NOTALLOW", Qvpf::kCstNotAllow}, {"DIMOUT", Qvpf::kCstDimout}};
  for (const auto& c : cases) {
    const std::string policy = c.policy ? std::string("*DimoutNotAllowPolicy: ") + c.policy + "\n" : "";
    Engine engine(policy + kBase + Normal({"LIST(PaperSize.A5,DIMOUTNOTALLOW,NONE)"}));
    EXPECT_EQ(engine.Check("PaperSize", "A5").GetLevel(), c.level) << (c.policy ? c.policy : "(none)");
  }
}

TEST(CstHandler, TheLastActingConstraintNamesTheMessage) {
  // The refusal is stronger but comes first, the change is weaker but comes last. The level
  // follows the strength, the message follows the position, and the change's solution is still
  // collected although A5 is refused.
  Engine engine(kBase + Normal({"LIST(PaperSize.A5,NOTALLOW,NONE,MSG_STRONG)"}) +
                Normal({"LIST(PaperSize.A5,CHANGE,Staple.On,MSG_LAST)"}));
  const CWhyCstInfo why = engine.Check("PaperSize", "A5");
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstNotAllow);
  EXPECT_EQ(why.GetMessageName(), "MSG_LAST");
  EXPECT_EQ(PairsOf(why.GetSolutions()), (Pairs{{"Staple", "On"}}));
}

TEST(CstHandler, StatementsThatCannotBeConstraintsAreLeftOutAndTheOthersLoad) {
  // The condition without an option field is dropped, so the array acts
  // whatever the staple setting.
  Engine engine(kBase + Normal({"LIST(Staple.On,NORMAL)", "LIST(PaperSize.A5,NOTALLOW,NONE)"}) +
                Normal({"LIST(PaperSize.A3,SOMETIMES,NONE)"}) + Normal({"LIST(PaperSize.A3)"}) +
                Normal({"NOPARENTHESES"}) + Normal({"LIST(Punch.On,HIDE,NONE)"}));
  // Staple is at its default Off, so a condition that had survived would keep this array from
  // acting and the level would be kCstNormal.
  EXPECT_EQ(engine.Check("PaperSize", "A5").GetLevel(), Qvpf::kCstNotAllow);
  // A3 is named by a statement with an unknown level word and by one with no level at all; neither
  // may act.
  EXPECT_EQ(engine.Check("PaperSize", "A3").GetLevel(), Qvpf::kCstNormal);
  EXPECT_EQ(engine.Check("Punch", "On").GetLevel(), Qvpf::kCstHide);
}

TEST(CstHandler, OptionFieldWordsResolveAtLoadOrWhenCollected) {
  Engine engine(kBase + HandlerFeature("OutputPaperSize", {"SameAsPaperSize", "A4", "A5"}) +
                    "*ConstraintMacro: M_Finish\n{\n    *Return: LIST(On,Off)\n}\n" +
                    Normal({"LIST(Punch.On,CHANGE,LIST(Staple.DEFAULT,PaperSize.CURRENT,,Nowhere.DEFAULT,"
                            "OutputPaperSize.CURRENT_PAPERSIZE,Staple))"}) +
                    Normal({"LIST(Punch.Off,CHANGE,LIST(Staple.@M_Finish,PaperSize.@M_None,NONE))"}),
                {{"PaperSize", "A4"}});
  engine.Set({{"PaperSize", "A3"}});  // after loading: CURRENT keeps A4
  CWhyCstInfo why = engine.Check("Punch", "On");
  // Field by field: Staple.DEFAULT gives Off, CURRENT gives A4, the empty field gives an empty
  // pair, the unknown feature Nowhere gives nothing, CURRENT_PAPERSIZE gives the A3 set since, and
  // a bare Staple repeats its name as the option. A3 is reported although OutputPaperSize has no
  // such option.
  EXPECT_EQ(PairsOf(why.GetSolutions()),
            (Pairs{{"Staple", "Off"}, {"PaperSize", "A4"}, {"", ""}, {"OutputPaperSize", "A3"}, {"Staple", "Staple"}}));
  why = engine.Check("Punch", "Off");
  // M_Finish returns two options and the first, On, is taken. The undefined macro M_None and the
  // word NONE add no entry, not even an empty one.
  EXPECT_EQ(PairsOf(why.GetSolutions()), (Pairs{{"Staple", "On"}}));
}

TEST(CstHandler, InterfaceLevelsMergeForcedOverNormal) {
  // A constraint without an option, such as LIST(Punch,DIMOUT,NONE), sets the level of the feature
  // as a whole. A5+.A3 covers two options with one constraint.
  Engine engine(kBase + HandlerFeature("Tone", {"Light", "Dark"}) +
                Normal({"LIST(Staple.On,NORMAL,NONE)", "LIST(Punch,DIMOUT,NONE)"}) + Normal({"LIST(Tone,SHOW,NONE)"}) +
                Normal({"LIST(PaperSize.A5,SHOW,NONE,M1)"}) + Normal({"LIST(PaperSize.A3,SELECTIONCHANGE,NONE,M2)"}) +
                Forced({"LIST(Staple.On,NORMAL,NONE)", "LIST(Punch,SELECTION,NONE)", "LIST(Tone,CHECKED,NONE)"}) +
                Forced({"LIST(PaperSize.A5+.A3,SELECTION,NONE,F1)"}) + Forced({"LIST(PaperSize.A4,HIDE,NONE,F2)"}));
  Qvpf::ICstHandler& handler = engine.handler();
  handler.RefreshConstrainedFeatures();
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Tone"), Qvpf::kCstShow);
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Punch"), Qvpf::kCstNormal);  // its condition fails
  engine.Set({{"Staple", "On"}});
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Punch"), Qvpf::kCstNormal);  // until the next refresh
  handler.RefreshConstrainedFeatures();
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Punch"), Qvpf::kCstDimout);  // a weak forced level loses
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Tone"), Qvpf::kCstChecked);  // a strong one wins
  EXPECT_EQ(handler.GetFeatureConstraintLevel("Staple"), Qvpf::kCstNormal);

  CCstOptionsInfo options;
  ASSERT_TRUE(handler.CollectConstrainedOptionsFor(0, 0, "PaperSize", options));
  std::vector<std::tuple<std::string, DWORD, std::string>> got;
  for (const auto& entry : options.GetEntries()) got.emplace_back(entry.option, entry.level, entry.messageName);
  // The message travels with the level that wins. For A5 the normal SHOW stands against the forced
  // SELECTION and keeps M1; for A3 the forced SELECTION replaces SELECTIONCHANGE and brings F1. A4
  // is named by a forced array alone and comes last.
  EXPECT_EQ(got, (std::vector<std::tuple<std::string, DWORD, std::string>>{
                     {"A5", Qvpf::kCstShow, "M1"}, {"A3", Qvpf::kCstSelection, "F1"}, {"A4", Qvpf::kCstHide, "F2"}}));
}

TEST(CstHandler, EventsOnlyTriggerAndStartUpResolvesThem) {
  // A colon in place of the dot marks an event. If events counted as conditions, Printing:START
  // and AllProp:OPEN in one array would block each other, since only one of them is being checked
  // at a time.
  Engine engine(kBase + Forced({"LIST(Staple.On,NORMAL,NONE)", "LIST(Printing:START,SILENTCHANGE,LIST(Punch.On))",
                                "LIST(AllProp:OPEN,CHANGE,Staple.Off)"}));
  // Staple is still Off, so START brings nothing along. The event itself is listed like a setting,
  // although no feature is named Printing.
  EXPECT_EQ(engine.Resolve("Printing", "START"), std::make_pair(true, Pairs{{"Printing", "START"}}));
  engine.Set({{"Staple", "On"}});
  EXPECT_EQ(engine.Resolve("Printing", "START"), std::make_pair(true, Pairs{{"Printing", "START"}, {"Punch", "On"}}));
  const CWhyCstInfo why = engine.Check("AllProp", "OPEN");
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstChange);
  EXPECT_EQ(PairsOf(why.GetConditions()), (Pairs{{"Staple", "On"}}));  // events are no conditions
}

TEST(CstHandler, ConditionsOnUnreadableFeatures) {
  // A feature the model lacks does not block; a text feature is tested by
  // its length.
  Engine engine(kBase + "*Feature: Code\n{\n    *InputType: Text\n}\n" +
                Normal({"LIST(Missing.On,NORMAL,NONE)", "LIST(Code$<4,NORMAL,NONE)", "LIST(Staple.On,NOTALLOW,NONE)"}));
  // Length 2 satisfies Code$<4, while the 12345 further down has length 5 and does not. Missing.On
  // has to be passed over, or the first check would find the array idle.
  engine.Set({{"Code", "12"}});
  EXPECT_EQ(engine.Check("Staple", "On").GetLevel(), Qvpf::kCstNotAllow);
  engine.Set({{"Code", "12345"}});
  EXPECT_EQ(engine.Check("Staple", "On").GetLevel(), Qvpf::kCstNormal);
}

TEST(CstHandler, TextLengthIsTheSameForPendingAndStoredValues) {
  // Under the machine's ANSI page 1252, UTF-8 "J\u00FCrgen" read as ANSI is
  // seven characters long instead of six.
  const std::string name = "J\xC3\xBCrgen";
  // The limit of 7 tells the two counts apart: six characters meet Code$<7 and let the array
  // refuse Staple.On, seven would leave it idle.
  const std::string text = kBase + "*Feature: Code\n{\n    *InputType: Text\n}\n" +
                           Normal({"LIST(Code$<7,NORMAL,NONE)", "LIST(Staple.On,NOTALLOW,NONE)"});
  const struct {
    const char* how;
    std::function<void(Engine&)> set;
  } cases[] = {
      {"stored",
       [&](Engine& engine) {
         engine.Set({{"Code", name}});
       }},
      {"pending", [&](Engine& engine) { engine.handler().GetEngineView()->SetPendingOption("Code", name); }},
      {"pending wide",
       [](Engine& engine) { engine.handler().GetEngineView()->SetPendingOptionW("Code", u"J\u00FCrgen"); }},
  };
  for (const auto& c : cases) {
    // The stored text starts with seven characters, which fails the condition. In the pending
    // cases the refusal can therefore come only from the pending value taking the place of the
    // stored one.
    Engine engine(text, {{"Code", "1234567"}});
    c.set(engine);
    // Pending values stay while the check runs, as between the steps of a resolution.
    CWhyCstInfo why;
    // Engine::Check does not fit here, because it expects no pending option to be left after the
    // call.
    EXPECT_TRUE(engine.handler().CheckChange(0, 0, "Staple", "On", why, false));
    EXPECT_EQ(why.GetLevel(), Qvpf::kCstNotAllow) << c.how;
  }
}

TEST(CstHandler, SwitchMapListsWhatTheMacrosLookedAt) {
  Engine engine(kBase +
                "*ConstraintMacro: M_Paper\n{\n    *Switch: Punch\n    {\n        *Case: On\n        {\n"
                "            *Return: A5\n        }\n    }\n    *Return: A3\n}\n" +
                Normal({"LIST(Staple.On,NORMAL,NONE)", "LIST(PaperSize.@M_Paper,NOTALLOW,NONE)"}));
  engine.Set({{"Staple", "On"}, {"Punch", "On"}});
  CWhyCstInfo why;
  ASSERT_TRUE(engine.handler().CheckChangeWithSwitchMap(0, 0, "PaperSize", "A5", why));
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstNotAllow);
  // The same look at Punch is recorded twice: the macro is evaluated more than once during the
  // check, and the list keeps duplicates.
  EXPECT_EQ(PairsOf(why.GetSwitchResults()), (Pairs{{"Punch", "On"}, {"Punch", "On"}}));
  EXPECT_EQ(engine.handler().GetEngineView()->GetSwitchMap(), nullptr);
  EXPECT_EQ(engine.Check("PaperSize", "A3").GetLevel(), Qvpf::kCstNormal);

  std::vector<std::string> options{"kept"};
  EXPECT_TRUE(engine.handler().EvaluateMacro("@M_Paper", "PaperSize", options));
  EXPECT_EQ(options, (std::vector<std::string>{"kept", "A5"}));
  // An undefined macro and a text that is no macro call both report failure, and the size below
  // shows that they add nothing to the list.
  EXPECT_FALSE(engine.handler().EvaluateMacro("@M_Nothing", "PaperSize", options));
  EXPECT_FALSE(engine.handler().EvaluateMacro(".A4", "PaperSize", options));
  EXPECT_EQ(options.size(), 2u);
}

}  // namespace
