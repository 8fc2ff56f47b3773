// The outcome of resolving one change.
#include "framework/constraints/final_solutions_info.h"

#include <algorithm>

namespace Qvpf {

// Keeps the solution list at one entry per feature: SetSolution looks a feature up before
// appending, while Contains demands that feature and option both match.
bool CFinalSolutionsInfo::Contains(const std::string& feature, const std::string& option) const {
  return std::any_of(m_solutions.begin(), m_solutions.end(),
                     [&](const CstFeatureOption& entry) { return entry.feature == feature && entry.option == option; });
}

void CFinalSolutionsInfo::SetSolution(const std::string& feature, const std::string& option) {
  const auto entry = std::find_if(m_solutions.begin(), m_solutions.end(),
                                  [&](const CstFeatureOption& existing) { return existing.feature == feature; });
  if (entry != m_solutions.end()) {
    // Overwriting in place keeps the entry's position in the decision order, and its level.
    entry->option = option;
    return;
  }
  m_solutions.push_back({feature, option, kCstNormal});
}

}  // namespace Qvpf
