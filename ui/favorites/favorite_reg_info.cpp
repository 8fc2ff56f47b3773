// The list of a printer's saved names as the saved-settings dialogs show it.
#include "ui/favorites/favorite_reg_info.h"

#include <algorithm>

#include "framework/base/encodings.h"
#include "framework/base/scoped_reg_key.h"
#include "framework/devmode/stores/favorite_registry.h"

namespace Qvpf {

// Keeps the printer's saved names in memory, so lookups and counts need no registry access. An
// entry's key is its name in hexadecimal, so Delete encodes the name to find the key under
// HKEY_CURRENT_USER. It then reads the names again, after which an index obtained earlier may mean
// another entry.
CFavoriteRegInfo::CFavoriteRegInfo(HANDLE printer) : m_sKeyPath(GetFavoriteKeyPath(printer)) {
  EnumFavorites(m_sKeyPath, m_names);
}

std::u16string CFavoriteRegInfo::GetName(DWORD index) const { return index < m_names.size() ? m_names[index] : u""; }

bool CFavoriteRegInfo::Find(const std::u16string& name, DWORD& index) const {
  const auto found = std::find(m_names.begin(), m_names.end(), name);
  if (found == m_names.end()) return false;
  index = static_cast<DWORD>(found - m_names.begin());
  return true;
}

bool CFavoriteRegInfo::Delete(const std::u16string& name) {
  {
    // The inner block ends the store key's scope before the names are read again.
    ScopedRegKey store;
    if (m_sKeyPath.empty() || !store.Open(HKEY_CURRENT_USER, m_sKeyPath, KEY_ALL_ACCESS)) return false;
    RegDeleteKeyW(store.get(), HexEncodeWide(name).c_str());
  }
  EnumFavorites(m_sKeyPath, m_names);
  return true;
}

}  // namespace Qvpf
