// Resolutions in a customized driver: follow-ups that would change a locked
// feature are refused with a warning, narrowed for N-up, or replaced by a
// selectable paper size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/constraints/check_constraints_with_retry.h"
#include "framework/constraints/cst_handler.h"
#include "support/model_managers.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Options name the spooler's forms of their names, which paper sizes need.
std::string Feature(const std::string& name, const std::vector<std::string>& options,
                    const std::string& customize = "") {
  std::string text = "*Feature: " + name + "\n{\n" + customize + "    *DefaultOption: " + options.front() + "\n";
  for (const std::string& option : options)
    text += "    *Option: " + option + "\n    {\n        *rcRegisterNameID: " + option + "\n    }\n";
  return text + "}\n";
}

std::string Locked(const std::string& option) {
  return "    *CustomizeFlag: NotChange\n    *CustomizedDefault: " + option + "\n";
}

std::string Array(const std::vector<std::string>& constraints) {
  // Blocks of one keyword and name merge, so every array is named apart.
  static int count = 0;
  std::string text = "*ConstraintsArray: A" + std::to_string(++count) + "\n{\n";
  for (const std::string& constraint : constraints) text += "    *Constraint: " + constraint + "\n";
  return text + "}\n";
}

std::string Model(bool customized) {
  return std::string("*CustomizedDriver: ") + (customized ? "True" : "False") + "\n" +
         Feature("PaperSize", {"A4", "Letter", "A5", "A3"},
                 "    *CustomizeFlag: DefaultOption\n    *CustomizedDefault: Letter\n") +
         Feature("Staple", {"Off", "On"}, Locked("Off")) + Feature("Punch", {"Off", "On"}) +
         Feature("Duplex", {"None", "Long"}) + Feature("InstallableOptionList", {"Finisher", "Staple"}) +
         Feature("Orientation", {"Portrait", "Landscape"}) +
         Feature("MarginShiftPosition", {"NoShift", "Left"}, Locked("NoShift")) + Feature("MultipleUp", {"1", "2"}) +
         Feature("ImageOrder", {"Right", "Left"}, Locked("Right"));
}

struct Outcome {
  bool resolved;
  Pairs solutions;
  bool warning, installable, partial;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << (o.resolved ? "resolved" : "refused") << " [";
  for (const auto& [feature, option] : o.solutions) out << feature << "=" << option << " ";
  return out << "] warning " << o.warning << " installable " << o.installable << " partial " << o.partial;
}

// Locked features answer their customized default only over a stored value.
const Pairs kStored{
    {"PaperSize", "A4"}, {"Staple", "Off"}, {"ImageOrder", "Right"}, {"MarginShiftPosition", "NoShift"}};

Outcome Resolve(const std::string& text, const std::string& feature, const std::string& value,
                const Pairs& settings = kStored) {
  qvtest::TextModelManager model(text);
  for (const auto& [f, option] : settings) model.values().Set(f, option);
  const std::unique_ptr<Qvpf::ICstHandler> handler = Qvpf::CreateCstHandler(model.description(), &model.manager());
  Qvpf::CFinalSolutionsInfo solutions;
  Outcome outcome{Qvpf::CheckConstraintsWithRetry(*handler, 0, 0, feature, value, solutions),
                  {},
                  solutions.GetWarning(),
                  solutions.GetInstallable(),
                  solutions.GetPartial()};
  for (const auto& entry : solutions.GetSolutions()) outcome.solutions.emplace_back(entry.feature, entry.option);
  return outcome;
}

TEST(CheckConstraintsWithRetry, LockedFollowUpsAreRefusedWithAWarning) {
  const std::string staple = Array({"LIST(Duplex.Long,CHANGE,LIST(Staple.On,Punch.On))"});
  const std::string imageOrder = Array({"LIST(Duplex.Long,CHANGE,ImageOrder.Left)"});
  const std::string free = Array({"LIST(Duplex.Long,CHANGE,Punch.On)"});
  const Pairs stapled{{"Duplex", "Long"}, {"Punch", "On"}, {"Staple", "On"}};
  EXPECT_EQ(Resolve(Model(true) + staple, "Duplex", "Long"), (Outcome{false, stapled, true, true, false}));
  EXPECT_EQ(Resolve(Model(true) + imageOrder, "Duplex", "Long"),
            (Outcome{false, {{"Duplex", "Long"}, {"ImageOrder", "Left"}}, true, false, false}));
  EXPECT_EQ(Resolve(Model(true) + free, "Duplex", "Long"),
            (Outcome{true, {{"Duplex", "Long"}, {"Punch", "On"}}, false, false, false}));
  // Without customization the locks are not asked.
  EXPECT_EQ(Resolve(Model(false) + staple, "Duplex", "Long"), (Outcome{true, stapled, false, false, false}));
  // A change the handler refuses sets no flag.
  EXPECT_EQ(Resolve(Model(true) + staple + Array({"LIST(Punch.On,NOTALLOW,NONE)"}), "Duplex", "Long"),
            (Outcome{false, {}, false, false, false}));
  // A margin shift that follows the orientation is let through.
  EXPECT_EQ(Resolve(Model(true) + Array({"LIST(Orientation.Landscape,CHANGE,MarginShiftPosition.Left)"}), "Orientation",
                    "Landscape"),
            (Outcome{true, {{"MarginShiftPosition", "Left"}, {"Orientation", "Landscape"}}, false, false, false}));
}

TEST(CheckConstraintsWithRetry, PaperSizeChangesGetASelectableSubstitute) {
  const std::string toA3 = Array({"LIST(PaperSize.A3,CHANGE,Staple.On)"});
  // The current paper stays selectable: nothing is offered in its place.
  EXPECT_EQ(Resolve(Model(true) + toA3, "PaperSize", "A3"),
            (Outcome{false, {{"PaperSize", "A3"}, {"Staple", "On"}}, true, true, false}));
  // With the current paper blocked, the customized default is offered,
  // else the first selectable paper.
  const std::string blocksA4 = Array({"LIST(Staple.Off,NORMAL,NONE)", "LIST(PaperSize.A4,NOTALLOW,NONE)"});
  EXPECT_EQ(Resolve(Model(true) + toA3 + blocksA4, "PaperSize", "A3"),
            (Outcome{false, {{"PaperSize", "Letter"}}, true, true, true}));
  const std::string blocksLetter = Array({"LIST(Staple.Off,NORMAL,NONE)", "LIST(PaperSize.LIST(A4,Letter),HIDE,NONE)"});
  EXPECT_EQ(Resolve(Model(true) + toA3 + blocksLetter, "PaperSize", "A3"),
            (Outcome{false, {{"PaperSize", "A5"}}, true, true, true}));
}

TEST(CheckConstraintsWithRetry, NUpKeepsALockedImageOrderWhenTheRestFits) {
  const std::string nUp = Array({"LIST(MultipleUp.2,CHANGE,LIST(ImageOrder.Left,Punch.On))"});
  EXPECT_EQ(Resolve(Model(true) + nUp, "MultipleUp", "2"),
            (Outcome{true, {{"MultipleUp", "2"}, {"Punch", "On"}}, false, false, false}));
  // The locked image order needs the punch off: the narrowed resolution
  // would contradict it.
  const std::string needsPunchOff = Array({"LIST(ImageOrder.Right,CHANGE,Punch.Off)"});
  EXPECT_EQ(Resolve(Model(true) + nUp + needsPunchOff, "MultipleUp", "2"),
            (Outcome{false, {{"ImageOrder", "Left"}, {"MultipleUp", "2"}, {"Punch", "On"}}, true, false, false}));
}

}  // namespace
