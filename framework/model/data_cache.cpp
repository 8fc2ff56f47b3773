// The value cache of a device model.
#include "framework/model/data_cache.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

bool CDataCache::Lookup(std::string key, DWORD* type, const void** data, DWORD* size) {
  const auto found = m_Entries.find(key);
  if (found == m_Entries.end()) return false;
  if (type) *type = found->second.type;
  if (data) *data = found->second.data.get();
  if (size) *size = found->second.size;
  return true;
}

void CDataCache::Store(std::string key, DWORD type, const void* data, DWORD size) {
  if (!data || m_Entries.contains(key)) return;
  // An empty value still gets a buffer of its own, so that its pointer is
  // never null.
  auto buffer = std::make_unique<BYTE[]>(std::max<DWORD>(size, 1));
  std::memcpy(buffer.get(), data, size);
  m_Entries.emplace(std::move(key), Entry{type, std::move(buffer), size});
}

}  // namespace Qvpf
