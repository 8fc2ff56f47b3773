// The saved names of a printer's store as the saved-settings dialogs list
// them: read once when made and again after each delete, in the order the
// registry enumerates the entry keys. A key whose name is no hexadecimal
// text lists as an empty name.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CFavoriteRegInfo {
 public:
  explicit CFavoriteRegInfo(HANDLE printer);
  virtual ~CFavoriteRegInfo() = default;
  CFavoriteRegInfo(const CFavoriteRegInfo&) = delete;
  CFavoriteRegInfo& operator=(const CFavoriteRegInfo&) = delete;

  // An empty text past the end.
  virtual std::u16string GetName(DWORD index) const;
  // Names compare exactly (case and length).
  virtual bool Find(const std::u16string& name, DWORD& index) const;
  virtual DWORD GetCount() const { return static_cast<DWORD>(m_names.size()); }
  // False when the store does not open for all access; deleting a name that
  // is not there succeeds.
  virtual bool Delete(const std::u16string& name);

  const std::u16string& GetKeyPath() const { return m_sKeyPath; }

 private:
  std::vector<std::u16string> m_names;
  std::u16string m_sKeyPath;
};

}  // namespace Qvpf
