// The value cache of a device model: the attribute values a model computes
// (resolved resource texts, display names, bitmap references, page-size
// constants), kept under a text key so that the pointers handed out stay
// valid for the model's life.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDataCache {
 public:
  CDataCache() = default;
  virtual ~CDataCache() = default;
  CDataCache(const CDataCache&) = delete;
  CDataCache& operator=(const CDataCache&) = delete;

  // True with the entry of the key (each output only when given); the
  // outputs are left alone when the key is absent.
  virtual bool Lookup(std::string key, DWORD* type, const void** data, DWORD* size);
  // Keeps its own copy of the `size` bytes at `data` under the key; a null
  // `data` keeps nothing. An entry, once kept, is never replaced, because
  // callers may already hold its data.
  virtual void Store(std::string key, DWORD type, const void* data, DWORD size);

 private:
  struct Entry {
    DWORD type = 0;
    std::unique_ptr<BYTE[]> data;
    DWORD size = 0;
  };

  std::map<std::string, Entry, std::less<>> m_Entries;
};

}  // namespace Qvpf
