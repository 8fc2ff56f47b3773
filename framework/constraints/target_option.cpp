// Option sets.
#include "framework/constraints/target_option.h"

#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/target_text.h"

namespace Qvpf {

namespace {

// The option-list filter of the user-defined paper sizes.
constexpr int kUserPaperSizeFilter = 28;

// ResolveValue has one branch for each source, so a new one needs its own branch there.
enum class WordSource { kFactoryDefault, kStoredOption, kFilteredOptions };

struct SpecialWord {
  const char* word;
  const char* feature;  // null: the target's own feature
  WordSource source;
};

// Words match exactly and case counts, so "Default" stands for itself. A null feature lets one row
// serve targets of different features, while the paper-size rows read their named feature
// whichever one the target is about.
constexpr SpecialWord kSpecialWords[] = {
    {"DEFAULT", nullptr, WordSource::kFactoryDefault},
    {"CURRENT", nullptr, WordSource::kStoredOption},
    {"DEFAULT_PAPERSIZE", kPaperSizeFeature, WordSource::kFactoryDefault},
    {"CURRENT_PAPERSIZE", kPaperSizeFeature, WordSource::kStoredOption},
    {"CURRENT_OUTPUTPAPERSIZE", kOutputPaperSizeFeature, WordSource::kStoredOption},
    {"USER_PAPERSIZE", kPaperSizeFeature, WordSource::kFilteredOptions},
};

const SpecialWord* FindSpecialWord(const std::string& word) {
  for (const SpecialWord& special : kSpecialWords)
    if (word == special.word) return &special;
  return nullptr;
}

}  // namespace

CTarget_Option::CTarget_Option(DWORD kind, const std::string& feature, const std::string& text, CDXDAccess* access,
                               CCstDMM* view)
    : CTarget(kind, feature, text, access, view) {}

bool CTarget_Option::Evaluate(const std::string& value) {
  std::vector<std::string> options;
  GetPlainOptions(options);
  // Comparing with m_bNegated flips the answer for a negated target. With no options resolved, a
  // plain target is false and a negated one true.
  return HasOption(options, value) != m_bNegated;
}

bool CTarget_Option::GetPlainOptions(std::vector<std::string>& options) {
  // "LIST(Auto,Gray)" gives Auto and Gray; a text without "LIST" is taken whole as one word,
  // commas included.
  const std::vector<std::string> words =
      m_text.find("LIST") == std::string::npos ? std::vector<std::string>{m_text} : SplitListItems(m_text);
  for (const std::string& word : words) ResolveValue(word, options);
  // Comes last so that it is handed the looked-up options along with the literal ones.
  AddSameAsPaperSize(options);
  return true;
}

void CTarget_Option::ResolveValue(const std::string& word, std::vector<std::string>& options) {
  const SpecialWord* special = FindSpecialWord(word);
  if (!special) {
    options.push_back(word);
    return;
  }
  // Without a view the special words add nothing; ordinary words need none and were added above.
  if (!m_pView) return;
  const std::string feature = special->feature ? special->feature : m_feature;
  switch (special->source) {
    case WordSource::kFactoryDefault: {
      std::vector<std::string> defaults;
      // The empty test guards front(), which is undefined on an empty list. Of several defaults
      // only the first is used.
      if (SUCCEEDED(m_pView->GetFeatureAttributeValues(feature, "*FactoryDefault:", defaults)) && !defaults.empty())
        options.push_back(defaults.front());
      return;
    }
    case WordSource::kStoredOption: {
      std::string stored;
      if (SUCCEEDED(m_pView->GetStoredOption(feature, stored))) options.push_back(stored);
      return;
    }
    case WordSource::kFilteredOptions: {
      std::vector<std::string> selected;
      if (SUCCEEDED(m_pView->GetOptionKeywords(feature, selected, kUserPaperSizeFilter)))
        options.insert(options.end(), selected.begin(), selected.end());
      return;
    }
  }
}

CTarget_PreOption::CTarget_PreOption(const std::string& feature, const std::string& text, CDXDAccess* access,
                                     CCstDMM* view)
    : CTarget_Option(kTargetPrevious, feature, text, access, view) {}

// A stored option that cannot be read matches nothing, even if the words include an empty one, so
// a negated target then answers true.
bool CTarget_PreOption::Evaluate(const std::string&) {
  std::string stored;
  const bool known = m_pView && SUCCEEDED(m_pView->GetStoredOption(m_feature, stored));
  std::vector<std::string> options;
  GetPlainOptions(options);
  return (known && HasOption(options, stored)) != m_bNegated;
}

}  // namespace Qvpf
