// The process-wide cache of feature attributes of the device description,
// through which every settings store reads them, so that each attribute of each
// feature is looked up in the description once per process.
#include "framework/devmode/stores/attribute_cache_singleton.h"

#include <cstring>
#include <mutex>

#include "framework/description/critical_section2.h"

namespace Qvpf {

namespace {

struct KeywordMap {
  const char* keyword;
  int map;
};

// A process asks only the keyword map of the core it runs under, so the two
// keyword-map attributes share one map.
constexpr KeywordMap kKeywordMaps[] = {
    {"*OEMDataType:", 0}, {"*Featuretype:", 1}, {"*GPDKeywordMap:", 2}, {"*PPDKeywordMap:", 2},
    {"*InputType:", 3},   {"*Security:", 4},    {"*DataType:", 5},      {"*FeatureProperty:", 6},
};

CCriticalSection2& CacheLock() {
  static CCriticalSection2 lock;
  return lock;
}

}  // namespace

CAttributeCache_Singleton& CAttributeCache_Singleton::GetInstance(CDeviceDescription_PlugIn* description) {
  // Built in place on first use and destroyed at process exit, after every
  // store that could ask it is gone.
  static CAttributeCache_Singleton cache;
  std::lock_guard guard(CacheLock());
  if (description) cache.m_pDescription = description;
  return cache;
}

int CAttributeCache_Singleton::MapIndex(LPCSTR keyword) {
  if (!keyword) return -1;
  for (const auto& row : kKeywordMaps)
    if (std::strcmp(row.keyword, keyword) == 0) return row.map;
  return -1;
}

void CAttributeCache_Singleton::Store(DWORD node, LPCSTR keyword, LPCSTR text) {
  const int map = MapIndex(keyword);
  if (map < 0 || !text) return;
  std::lock_guard guard(CacheLock());
  m_Maps[map].emplace(node, text);
}

LPCSTR CAttributeCache_Singleton::Lookup(DWORD node, LPCSTR keyword) const {
  const int map = MapIndex(keyword);
  if (map < 0) return nullptr;
  std::lock_guard guard(CacheLock());
  const auto found = m_Maps[map].find(node);
  return found == m_Maps[map].end() ? nullptr : found->second;
}

CDeviceDescription_PlugIn* CAttributeCache_Singleton::GetDescription() const {
  std::lock_guard guard(CacheLock());
  return m_pDescription;
}

}  // namespace Qvpf
