// The process-wide cache of feature attributes of the device description,
// through which every settings store reads them, so that each attribute of
// each feature is looked up in the description once per process.
//
// Only the attribute keywords the stores ask for have a map ("*OEMDataType:",
// "*Featuretype:", "*GPDKeywordMap:" and "*PPDKeywordMap:" sharing one,
// "*InputType:", "*Security:", "*DataType:", "*FeatureProperty:"); any other
// keyword is never cached. The cached texts point into the description's
// string pool, which lives until the process ends.
//
// The lock is held only inside each operation, never while a caller searches
// the description, so it never nests with the description's own lock.
#pragma once

#include <map>

#include <win/windows.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;

class CAttributeCache_Singleton {
 public:
  // The one cache of the process, built on first use; records the caller's
  // description (kept for the record, never used for lookups).
  static CAttributeCache_Singleton& GetInstance(CDeviceDescription_PlugIn* description);

  virtual ~CAttributeCache_Singleton() = default;
  CAttributeCache_Singleton(const CAttributeCache_Singleton&) = delete;
  CAttributeCache_Singleton& operator=(const CAttributeCache_Singleton&) = delete;

  // Inserts the text for the feature node; an entry already there stays, so
  // of two threads that searched at once the first insertion wins. A null
  // text or keyword, or a keyword without a map, stores nothing.
  virtual void Store(DWORD node, LPCSTR keyword, LPCSTR text);
  // The cached text, or null.
  virtual LPCSTR Lookup(DWORD node, LPCSTR keyword) const;

  CDeviceDescription_PlugIn* GetDescription() const;

 private:
  static constexpr int kMapCount = 7;
  using AttributeMap = std::map<DWORD, LPCSTR>;

  CAttributeCache_Singleton() = default;
  // -1 for a keyword without a map.
  static int MapIndex(LPCSTR keyword);

  CDeviceDescription_PlugIn* m_pDescription = nullptr;
  AttributeMap m_Maps[kMapCount];
};

}  // namespace Qvpf
