// What a constraint check reports: the explanation of one change under test,
// and the action levels of options and of whole features under the current
// settings.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/constraints/final_solutions_info.h"

namespace Qvpf {

// The explanation of a change: the highest action level found, the settings
// that took part (conditions), the automatic follow-up changes (solutions),
// the message of the last constraint that acted and what the macros looked at.
class CWhyCstInfo {
 public:
  CWhyCstInfo() = default;
  virtual ~CWhyCstInfo() = default;

  virtual void Clear();
  virtual const std::vector<CstFeatureOption>& GetConditions() const { return m_conditions; }
  virtual const std::vector<CstFeatureOption>& GetSwitchResults() const { return m_switchResults; }
  virtual const std::vector<CstFeatureOption>& GetSolutions() const { return m_solutions; }
  virtual DWORD GetLevel() const { return m_dwLevel; }
  virtual const std::string& GetMessageName() const { return m_messageName; }
  virtual void SetLevel(DWORD level) { m_dwLevel = level; }
  virtual void SetMessageName(const std::string& name) { m_messageName = name; }
  // A feature that is already a condition keeps its first entry.
  virtual void AddCondition(const std::string& feature, const std::string& value, DWORD level);
  virtual void AddSwitchResult(const std::string& subject, const std::string& value, DWORD level);
  virtual void AddSolution(const std::string& feature, const std::string& option, DWORD level);

 private:
  DWORD m_dwLevel = kCstNormal;
  std::vector<CstFeatureOption> m_conditions;
  std::vector<CstFeatureOption> m_solutions;
  std::string m_messageName;
  std::vector<CstFeatureOption> m_switchResults;
};

struct CstOptionLevel {
  std::string option;
  DWORD level = kCstNormal;
  std::string messageName;
};

// The constrained options of one feature.
class CCstOptionsInfo {
 public:
  CCstOptionsInfo() = default;
  virtual ~CCstOptionsInfo() = default;

  virtual const std::vector<CstOptionLevel>& GetEntries() const { return m_entries; }
  // An option already listed takes the level and message only when the new
  // level is higher.
  virtual void Add(const std::string& option, DWORD level, const std::string& messageName);
  // Merges what the forced arrays found: a blocking or stronger forced level
  // (5 and up) always wins, a weaker one only over another weak one.
  virtual void MergeForced(const CCstOptionsInfo& forced);

 private:
  std::vector<CstOptionLevel> m_entries;
};

struct CstFeatureLevel {
  std::string feature;
  DWORD level = kCstNormal;
};

// Whole features with the action level the current settings give them.
class CCstFeaturesInfo {
 public:
  CCstFeaturesInfo() = default;
  virtual ~CCstFeaturesInfo() = default;

  virtual const std::vector<CstFeatureLevel>& GetEntries() const { return m_entries; }
  // A feature already listed keeps the higher level.
  virtual void Add(const std::string& feature, DWORD level);
  virtual void MergeForced(const CCstFeaturesInfo& forced);
  virtual void Clear() { m_entries.clear(); }

 private:
  std::vector<CstFeatureLevel> m_entries;
};

// Whether a forced level replaces a level found by the normal arrays.
bool ForcedLevelWins(DWORD forced, DWORD existing);

}  // namespace Qvpf
