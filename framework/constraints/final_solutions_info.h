// The outcome of resolving one change: every setting, the change itself
// included, that has to be written for the change to hold, one entry per
// feature in the order the engine decided them, and what the user must be
// told when the change was refused.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

// The action levels of a constraint, weakest first. 1 to 4 change other
// settings automatically; 5, 8 and 9 block the value.
enum CstActionLevel : DWORD {
  kCstNormal = 0,
  kCstSilentChange = 1,
  kCstChange = 2,
  kCstSelectionChange = 3,
  kCstSelection = 4,
  kCstNotAllow = 5,
  kCstShow = 6,
  kCstChecked = 7,
  kCstDimout = 8,
  kCstHide = 9,
};

// One feature with an option (or value text) and the level it came with.
struct CstFeatureOption {
  std::string feature;
  std::string option;
  DWORD level = kCstNormal;
};

class CFinalSolutionsInfo {
 public:
  CFinalSolutionsInfo() = default;
  virtual ~CFinalSolutionsInfo() = default;

  virtual const std::vector<CstFeatureOption>& GetSolutions() const { return m_solutions; }
  // An entry with both the feature and the option.
  virtual bool Contains(const std::string& feature, const std::string& option) const;
  // The feature's entry takes the option; a feature without one is appended.
  virtual void SetSolution(const std::string& feature, const std::string& option);
  // Drops every entry; the flags stay.
  virtual void Clear() { m_solutions.clear(); }
  // The change was refused for a reason the user must be told.
  virtual void SetWarning(bool warning) { m_bWarning = warning; }
  virtual bool GetWarning() const { return m_bWarning; }
  // The reason concerns an installable option.
  virtual bool GetInstallable() const { return m_bInstallable; }
  virtual void SetInstallable(bool installable) { m_bInstallable = installable; }
  // A substitute resolution was prepared and is to be applied although the
  // change itself was refused.
  virtual bool GetPartial() const { return m_bPartial; }
  virtual void SetPartial(bool partial) { m_bPartial = partial; }

 private:
  std::vector<CstFeatureOption> m_solutions;
  bool m_bWarning = false;
  bool m_bInstallable = false;
  bool m_bPartial = false;
};

}  // namespace Qvpf
