// What a constraint check reports.
#include "framework/constraints/cst_infos.h"

#include <algorithm>

namespace Qvpf {

namespace {

// Gathers the findings of a constraint check in vectors that keep the order of arrival.
// Conditions, options and features hold one entry per name, found by a linear search on a chosen
// member, while solutions and switch results are appended even when repeated. Normal findings come
// in through Add, where the higher level stays; forced findings come in through MergeForced, where
// ForcedLevelWins decides instead.
template <typename Entries, typename Key>
auto FindEntry(Entries& entries, const Key& key, std::string Entries::value_type::*field) {
  return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.*field == key; });
}

// Takes the forced entries into the list: a listed key takes the forced
// entry when its level wins, a new key is appended in the forced order.
template <typename Entries>
void MergeEntries(Entries& entries, const Entries& forced, std::string Entries::value_type::*key) {
  for (const auto& entry : forced) {
    const auto found = FindEntry(entries, entry.*key, key);
    if (found == entries.end()) {
      entries.push_back(entry);
    } else if (ForcedLevelWins(entry.level, found->level)) {
      *found = entry;
    }
  }
}

}  // namespace

// Only a weak forced level that meets a blocking one loses. With kCstNotAllow at 5, a forced 2
// replaces a 4 although it is lower, a forced 5 replaces a 7, and a forced 4 leaves a 5 in place.
bool ForcedLevelWins(DWORD forced, DWORD existing) { return !(forced < kCstNotAllow && existing >= kCstNotAllow); }

void CWhyCstInfo::Clear() {
  m_dwLevel = kCstNormal;
  m_conditions.clear();
  m_solutions.clear();
  m_messageName.clear();
  m_switchResults.clear();
}

void CWhyCstInfo::AddCondition(const std::string& feature, const std::string& value, DWORD level) {
  if (FindEntry(m_conditions, feature, &CstFeatureOption::feature) != m_conditions.end()) return;
  m_conditions.push_back({feature, value, level});
}

void CWhyCstInfo::AddSwitchResult(const std::string& subject, const std::string& value, DWORD level) {
  m_switchResults.push_back({subject, value, level});
}

void CWhyCstInfo::AddSolution(const std::string& feature, const std::string& option, DWORD level) {
  m_solutions.push_back({feature, option, level});
}

void CCstOptionsInfo::Add(const std::string& option, DWORD level, const std::string& messageName) {
  const auto found = FindEntry(m_entries, option, &CstOptionLevel::option);
  if (found == m_entries.end()) {
    m_entries.push_back({option, level, messageName});
  } else if (level > found->level) {
    // Level and message change together, so the message belongs to the level stored; at an equal
    // level the first message stays.
    found->level = level;
    found->messageName = messageName;
  }
}

void CCstOptionsInfo::MergeForced(const CCstOptionsInfo& forced) {
  MergeEntries(m_entries, forced.m_entries, &CstOptionLevel::option);
}

void CCstFeaturesInfo::Add(const std::string& feature, DWORD level) {
  const auto found = FindEntry(m_entries, feature, &CstFeatureLevel::feature);
  if (found == m_entries.end()) {
    m_entries.push_back({feature, level});
  } else {
    found->level = std::max(found->level, level);
  }
}

void CCstFeaturesInfo::MergeForced(const CCstFeaturesInfo& forced) {
  MergeEntries(m_entries, forced.m_entries, &CstFeatureLevel::feature);
}

}  // namespace Qvpf
