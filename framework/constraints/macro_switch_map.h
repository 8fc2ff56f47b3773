// What the macros of one check looked at: each switch subject with the value
// it had, so that an explanation can name the settings a macro depended on.
#pragma once

#include <map>
#include <string>

namespace Qvpf {

class CMacroSwitchMap {
 public:
  CMacroSwitchMap() = default;
  virtual ~CMacroSwitchMap() = default;

  // The subject's entry takes the value.
  virtual void Set(const std::string& subject, const std::string& value) { m_entries[subject] = value; }
  virtual const std::map<std::string, std::string>& GetEntries() const { return m_entries; }
  virtual void Clear() { m_entries.clear(); }

 private:
  std::map<std::string, std::string> m_entries;
};

}  // namespace Qvpf
