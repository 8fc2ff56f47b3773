// The condition a constraint puts on its feature's value, written in the
// description's small target language.
#include "framework/constraints/target.h"

#include <algorithm>
#include <string_view>

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/target_comparison.h"
#include "framework/constraints/target_logic.h"
#include "framework/constraints/target_macro.h"
#include "framework/constraints/target_option.h"
#include "framework/constraints/target_text.h"

namespace Qvpf {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kOperators = "+-*";
// "@" is not among them, so StripMarker leaves it on a macro reference and GetMacroName takes it
// off.
constexpr std::string_view kMarkers = ".#^$:&";

using TargetMaker = std::unique_ptr<CTarget> (*)(const std::string& feature, const std::string& text,
                                                 CDXDAccess* access, CCstDMM* view);

template <typename Target>
std::unique_ptr<CTarget> Make(const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view) {
  return std::make_unique<Target>(feature, text, access, view);
}

template <DWORD kind>
std::unique_ptr<CTarget> MakeOption(const std::string& feature, const std::string& text, CDXDAccess* access,
                                    CCstDMM* view) {
  return std::make_unique<CTarget_Option>(kind, feature, text, access, view);
}

// The kind chosen by the first character that is no blank and no operator.
constexpr struct {
  char marker;
  TargetMaker make;
} kMarkerKinds[] = {
    {'#', &Make<CTarget_Value>},      {'^', &Make<CTarget_PairValue>}, {'$', &Make<CTarget_String>},
    {':', &MakeOption<kTargetEvent>}, {'&', &Make<CTarget_PreOption>},
};

// A character missing from the table, "." included, means an option target, so ".A4" and "A4"
// choose the same kind.
TargetMaker MakerOfMarker(char marker) {
  for (const auto& kind : kMarkerKinds)
    if (kind.marker == marker) return kind.make;
  return &MakeOption<kTargetOption>;
}

// An operator after the first non-blank character that is not a sign.
bool HasOperator(std::string_view text, size_t firstNonBlank) {
  // Starting behind the first non-blank character leaves a leading operator out: "+.A4" is one
  // option target that merges by union, ".A4+.A3" a combination. Parentheses are not tracked, so
  // "(.A4+.A3)" is a combination too. The position must exist; ChooseMaker returns early for blank
  // texts.
  for (size_t i = firstNonBlank + 1; i < text.size(); ++i)
    if (kOperators.find(text[i]) != std::string_view::npos && !IsSignAt(text, i)) return true;
  return false;
}

// The order of the tests matters: operators come before "@", so "@X+.A4" is a combination with a
// macro as its first operand, and "@" comes before the marker, so ".@X" is still a macro.
TargetMaker ChooseMaker(const std::string& text) {
  const size_t decider = text.find_first_not_of("+-* \t");
  if (decider == std::string::npos) return nullptr;
  if (HasOperator(text, text.find_first_not_of(kBlanks))) return &Make<CTarget_Logic>;
  if (text.find('@') != std::string::npos) return &Make<CTarget_Macro>;
  return MakerOfMarker(text[decider]);
}

}  // namespace

CTarget::CTarget(DWORD kind, const std::string& feature, const std::string& text, CDXDAccess* access, CCstDMM* view)
    : m_text(text), m_dwKind(kind), m_feature(feature), m_pView(view), m_pAccess(access) {}

// With the list [A4, A3], "+.B5" gives [A4, A3, B5], "-.A4" gives [A3] and "*.A3" gives [A3]; the
// entries that stay keep their order. The merge also runs when GetOptions fails: with nothing in
// `own`, an intersection then empties the list, so a caller that must keep its list on failure
// passes a copy, as GetMacroOptions does.
bool CTarget::CollectOptions(std::vector<std::string>& options) {
  std::vector<std::string> own;
  const bool denoted = GetOptions(own);
  switch (m_dwOperator) {
    case kOperatorDifference:
      for (const std::string& option : own)
        if (const auto found = std::find(options.begin(), options.end(), option); found != options.end())
          options.erase(found);
      break;
    case kOperatorIntersection:
      std::erase_if(options, [&](const std::string& option) { return !HasOption(own, option); });
      break;
    default:
      for (const std::string& option : own)
        if (!HasOption(options, option)) options.push_back(option);
      break;
  }
  return denoted;
}

bool CTarget::EvaluateText(const std::u16string&) { return false; }

bool CTarget::GetSwitchSubject(std::string&, std::string&) { return false; }

// With "PaperSize" at A4, the list [A4, A3] gains "SameAsPaperSize", while [A3] stays as it is.
// Call it once the sizes are merged, because the current size is looked up in the list.
void CTarget::AddSameAsPaperSize(std::vector<std::string>& options) {
  if (m_feature != kOutputPaperSizeFeature || HasOption(options, kSameAsPaperSizeOption) || !m_pView) return;
  std::string paperSize;
  if (SUCCEEDED(m_pView->GetCurrentOption(kPaperSizeFeature, paperSize)) && HasOption(options, paperSize))
    options.push_back(kSameAsPaperSizeOption);
}

void CTarget::Initialize() {
  // Each step looks at the first character the one before has left: "-.!(A4)" loses "-", then ".",
  // then "!", then the parentheses, and ends as the negated difference "A4".
  ParseOperator();
  StripMarker();
  ParseNegation();
  if (!IsGroupAt(m_text, 0)) return;
  // A missing ")" counts as one at the end: then only the "(" goes.
  m_text.erase(0, 1);
  if (!m_text.empty() && m_text.back() == ')') m_text.pop_back();
}

void CTarget::ParseOperator() {
  static constexpr struct {
    char character;
    CstTargetOperator op;
  } kLeadingOperators[] = {{'*', kOperatorIntersection}, {'-', kOperatorDifference}, {'+', kOperatorUnion}};
  if (m_text.empty()) return;
  for (const auto& leading : kLeadingOperators) {
    if (m_text.front() != leading.character) continue;
    m_dwOperator = leading.op;
    m_text.erase(0, 1);
    return;
  }
}

void CTarget::StripMarker() {
  if (!m_text.empty() && kMarkers.find(m_text.front()) != std::string_view::npos) m_text.erase(0, 1);
}

void CTarget::ParseNegation() {
  if (m_text.empty() || m_text.front() != '!') return;
  m_bNegated = true;
  m_text.erase(0, 1);
}

// The complement needs the feature's whole keyword list: with A4, A3 and B5, a negated A4 denotes
// A3 and B5. If the list cannot be read the method fails rather than report an empty set, and
// `options` is untouched.
bool CTarget::GetOptions(std::vector<std::string>& options) {
  std::vector<std::string> plain;
  if (!GetPlainOptions(plain)) return false;
  if (!m_bNegated) {
    options.insert(options.end(), plain.begin(), plain.end());
    return true;
  }
  std::vector<std::string> all;
  if (!m_pView || FAILED(m_pView->GetOptionKeywords(m_feature, all, 0))) return false;
  std::erase_if(all, [&](const std::string& option) { return HasOption(plain, option); });
  options.insert(options.end(), all.begin(), all.end());
  return true;
}

std::unique_ptr<CTarget> ParseTarget(const std::string& feature, const std::string& text, CDXDAccess* access,
                                     CCstDMM* view) {
  const TargetMaker make = ChooseMaker(text);
  if (!make) return nullptr;
  std::unique_ptr<CTarget> target = make(feature, text, access, view);
  // This cannot move into the constructor: virtual calls made there would not reach overrides such
  // as CTarget_Logic::ParseNegation.
  target->Initialize();
  return target;
}

// The kind cannot tell, since macros record kTargetOption just as combinations do.
bool IsMacroTarget(const CTarget& target) { return dynamic_cast<const CTarget_Macro*>(&target) != nullptr; }

}  // namespace Qvpf
