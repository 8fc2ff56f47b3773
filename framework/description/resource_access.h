// The process's one table of resource modules: each module is loaded from
// the module folder on first request, kept until the process exits and never
// tried again when it failed to load.
#pragma once

#include <map>
#include <string>

#include <win/windows.h>

#include "framework/description/critical_section2.h"

namespace Qvpf {

class CResourceAccess {
 public:
  virtual ~CResourceAccess();
  CResourceAccess(const CResourceAccess&) = delete;
  CResourceAccess& operator=(const CResourceAccess&) = delete;

  // The table, made on the first call of the process (empty folder, no
  // modules) and destroyed by an exit handler, which frees every module.
  static CResourceAccess& GetInstance();
  // The lock around the folder and the table, held while a module loads so
  // that a module is loaded once even when threads ask for it together.
  static CCriticalSection2& GetLock();

  // The module of that name in the module folder, loaded as data only (none
  // of its code runs); null when it did not load, now or before.
  HMODULE GetModule(const std::u16string& name);
  void SetFolder(const std::u16string& folder);

 private:
  CResourceAccess() = default;
  static void DestroyInstance();

  std::u16string m_sFolder;
  // Ordered by UTF-16 code units, case-sensitive; null for a failed load.
  std::map<std::u16string, HMODULE> m_Modules;
};

}  // namespace Qvpf
