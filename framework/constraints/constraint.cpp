// One "*Constraint:" statement of the description.
#include "framework/constraints/constraint.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/constraints/constraint_macro.h"
#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/cst_infos.h"
#include "framework/constraints/macro_switch_map.h"
#include "framework/constraints/target_text.h"
#include "framework/description/dxd_access.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// The first of these characters in a target field ends the feature name. It stays at the head of
// the text given to ParseTarget.
constexpr char kMarkers[] = ".#^$:&";
// This name is not kept as a feature: ParseTargetField turns it into "OutputPaperSize" plus a flag
// that exempts the same-as-paper-size option.
constexpr char kNotSameAsPaperSize[] = "OutputPaperSize_NotSameAsPaperSize";
constexpr char kOutputPaperSize[] = "OutputPaperSize";
constexpr char kFactoryDefaultAttribute[] = "*FactoryDefault:";
// This word is missing from the table below because its level depends on a policy value in the
// description.
constexpr char kDimoutNotAllow[] = "DIMOUTNOTALLOW";

struct ActionWord {
  const char* word;
  DWORD level;
};

// Words are compared whole, so "CHANGE" does not match "SILENTCHANGE" and the order of the rows is
// free. The array size must equal the number of rows: a spare row would hold a null word, which
// must not be compared with a string.
constexpr std::array<ActionWord, 10> kActionWords{{
    {"NORMAL", kCstNormal},
    {"SILENTCHANGE", kCstSilentChange},
    {"CHANGE", kCstChange},
    {"SELECTIONCHANGE", kCstSelectionChange},
    {"SELECTION", kCstSelection},
    {"NOTALLOW", kCstNotAllow},
    {"SHOW", kCstShow},
    {"CHECKED", kCstChecked},
    {"DIMOUT", kCstDimout},
    {"HIDE", kCstHide},
}};

// The items of "LIST(a,b,...)": each ends at the next "," or ")"; empty
// items stay.
std::vector<std::string> SplitOptionItems(const std::string& field) {
  // A field that does not start with "LIST(" is a single item. "LIST(A.x,B.y)" gives "A.x" and
  // "B.y"; after the ")" no delimiter is left and the loop ends.
  if (field.rfind("LIST(", 0) != 0) return {field};
  std::vector<std::string> items;
  size_t start = field.find('(') + 1;
  for (;;) {
    const size_t end = field.find_first_of(",)", start);
    if (end == std::string::npos) break;
    items.push_back(field.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::string FirstValue(CCstDMM& view, const std::string& feature, const char* attribute, bool& found) {
  std::vector<std::string> values;
  // An attribute that is present but has no values counts as not found, the same as a failed read.
  found = SUCCEEDED(view.GetFeatureAttributeValues(feature, attribute, values)) && !values.empty();
  return found ? values.front() : std::string();
}

}  // namespace

// Only commas at depth zero separate fields. "C(A.x,HIDE,LIST(B.y,D.z))" gives "A.x", "HIDE" and
// "LIST(B.y,D.z)", because the comma inside LIST is met at depth 1.
std::vector<std::string> SplitConstraintFields(const std::string& text) {
  const size_t open = text.find('(');
  // At least one character must follow the "(", which keeps the length of the last field from
  // going below zero. "()" passes and gives one empty field.
  if (open == std::string::npos || text.size() < open + 2) return {};
  // The last character is dropped without being looked at, so the text must end with its ")" and
  // have nothing after it, not even a space.
  const size_t last = text.size() - 1;  // the closing ")"
  std::vector<std::string> fields;
  size_t start = open + 1;
  int depth = 0;
  for (size_t i = start; i < last; ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')') --depth;
    if (text[i] != ',' || depth > 0) continue;
    fields.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  // No comma follows the last field, so it is added after the loop.
  fields.push_back(text.substr(start, last - start));
  return fields;
}

// Only a target of the string kind takes part here; for the other kinds the answer is false.
bool CConstraint::EvaluateText(const std::string& feature, const std::u16string& text) {
  return feature == m_feature && m_dwTargetKind == kTargetString && m_pTarget && m_pTarget->EvaluateText(text);
}

bool CConstraint::EvaluateValue(const std::string& feature, const std::string& value) {
  // A whole-feature constraint has no target and therefore accepts no value through this method.
  if (feature != m_feature || m_dwTargetKind == kTargetNone || !m_pTarget) return false;
  // The exemption comes before the target, so the same-as-paper-size option is never a conflict
  // here, even if the target would accept it. CollectOptions skips the same option to stay in
  // step.
  if (m_bNotSameAsPaperSize && value == kSameAsPaperSizeOption) return false;
  return m_pTarget->Evaluate(value);
}

void CConstraint::CollectOptions(CCstOptionsInfo& options) {
  if (!m_pTarget) return;
  std::vector<std::string> listed;
  m_pTarget->GetOptions(listed);
  for (const std::string& option : listed) {
    if (m_bNotSameAsPaperSize && option == kSameAsPaperSizeOption) continue;
    options.Add(option, m_dwAction, m_messageName);
  }
}

void CConstraint::AddCondition(CWhyCstInfo& why) {
  std::string value;
  // The value is read from the view at the time of the call, not remembered from parsing.
  m_pView->GetCurrentOption(m_feature, value);
  why.AddCondition(m_feature, value, m_dwAction);
}

void CConstraint::AddSolutions(CWhyCstInfo& why) {
  // The level only rises, so after several constraints have added their solutions it is the
  // highest among them. The message name is handed over each time, whatever the level.
  if (m_dwAction > why.GetLevel()) why.SetLevel(m_dwAction);
  why.SetMessageName(m_messageName);
  for (const TargetOperand& entry : m_options) {
    // The word is resolved in a copy. The stored entry keeps it, so the next conflict resolves it
    // again against the settings of that time.
    std::string option = entry.option;
    if (ResolveSolutionOption(entry.feature, option)) why.AddSolution(entry.feature, option, m_dwAction);
  }
}

void CConstraint::AddSwitchResults(CWhyCstInfo& why) {
  const CMacroSwitchMap* map = m_pView->GetSwitchMap();
  if (!map) return;
  for (const auto& [subject, value] : map->GetEntries()) why.AddSwitchResult(subject, value, m_dwAction);
}

bool CConstraint::Parse(const DDNodeRef& node) {
  std::string text;
  return m_pAccess->GetNodeValue(&node, text) && ParseText(text);
}

// The fields are target, action, options and an optional message name; further ones are ignored.
// After a false answer the object may be partly filled and must be discarded.
bool CConstraint::ParseText(const std::string& text) {
  const std::vector<std::string> fields = SplitConstraintFields(text);
  if (fields.size() < 3) return false;
  // The action is parsed first, so an unknown word rejects the statement before a target is built.
  if (!ParseAction(fields[1]) || !ParseTargetField(fields[0])) return false;
  ParseOptionField(fields[2]);
  if (fields.size() > 3) m_messageName = fields[3];
  return true;
}

bool CConstraint::ParseTargetField(const std::string& field) {
  const size_t marker = field.find_first_of(kMarkers);
  // For "F.x" the feature is "F" and ParseTarget receives ".x". Without a marker the whole field
  // is the feature name.
  m_feature = field.substr(0, marker);
  if (m_feature == kNotSameAsPaperSize) {
    m_feature = kOutputPaperSize;
    m_bNotSameAsPaperSize = true;
  }
  if (marker == std::string::npos) return true;  // a whole-feature constraint
  m_pTarget = ParseTarget(m_feature, field.substr(marker), m_pAccess, m_pView);
  if (!m_pTarget) return false;
  m_dwTargetKind = m_pTarget->GetKind();
  return true;
}

bool CConstraint::ParseAction(const std::string& word) {
  if (word == kDimoutNotAllow) {
    std::string policy;
    // A policy that is missing, unreadable or different from "NOTALLOW" gives the dimmed level, so
    // the word itself never rejects a statement.
    const bool notAllow =
        SUCCEEDED(m_pView->GetDescriptionValue("*DimoutNotAllowPolicy:", policy)) && policy == "NOTALLOW";
    m_dwAction = notAllow ? kCstNotAllow : kCstDimout;
    return true;
  }
  const auto found = std::find_if(kActionWords.begin(), kActionWords.end(),
                                  [&](const ActionWord& entry) { return word == entry.word; });
  if (found == kActionWords.end()) return false;
  m_dwAction = found->level;
  return true;
}

void CConstraint::ParseOptionField(const std::string& field) {
  for (const std::string& item : SplitOptionItems(field)) {
    if (item == "NONE") continue;
    const size_t dot = item.find('.');
    // Only the first dot splits: "F.a.b" is feature "F" with option "a.b". An item without a dot
    // serves as both feature and option.
    TargetOperand entry{item.substr(0, dot), dot == std::string::npos ? item : item.substr(dot + 1)};
    if (ResolveLoadTimeWord(entry.feature, entry.option)) m_options.push_back(std::move(entry));
  }
}

// "DEFAULT", "CURRENT" and "DEFAULT_PAPERSIZE" keep the values of the moment
// the constraints load; an item whose word cannot be resolved is dropped.
bool CConstraint::ResolveLoadTimeWord(const std::string& feature, std::string& option) {
  // Ordinary options, and the words left for ResolveSolutionOption, pass through unchanged with
  // true.
  bool found = true;
  if (option == "DEFAULT") {
    option = FirstValue(*m_pView, feature, kFactoryDefaultAttribute, found);
  } else if (option == "DEFAULT_PAPERSIZE") {
    // The default is always that of "PaperSize", whichever feature the item names.
    option = FirstValue(*m_pView, "PaperSize", kFactoryDefaultAttribute, found);
  } else if (option == "CURRENT") {
    found = SUCCEEDED(m_pView->GetStoredOption(feature, option));
  }
  return found;
}

// The words that follow the settings of the moment, and "@" macros, are
// resolved when a conflict is collected; false adds no solution.
bool CConstraint::ResolveSolutionOption(const std::string& feature, std::string& option) {
  // The value comes from the paper size even when the item belongs to another feature:
  // "OutputPaperSize.CURRENT_PAPERSIZE" proposes the current paper size as the output size.
  if (option == "CURRENT_PAPERSIZE") return SUCCEEDED(m_pView->GetCurrentOption(feature::kPaperSize, option));
  if (option == "CURRENT_OUTPUTPAPERSIZE") return SUCCEEDED(m_pView->GetCurrentOption(kOutputPaperSize, option));
  // The test for empty must precede front(), which needs at least one character.
  if (option.empty() || option.front() != '@') return true;
  std::vector<std::string> yielded;
  if (!EvaluateMacroText(option, feature, m_pAccess, m_pView, yielded) || yielded.empty()) return false;
  // A macro may yield several options, but a solution holds one, so the first is taken.
  option = yielded.front();
  return true;
}

}  // namespace Qvpf
