// The process's one table of resource modules.
#include "framework/description/resource_access.h"

#include <cstdlib>
#include <mutex>

#include "framework/base/activation_context.h"

namespace Qvpf {

namespace {

// Made when the plug-in loads, before any exit handler is registered, so it
// outlives the table's own exit handler.
CCriticalSection2 g_ResourceLock;
CResourceAccess* g_pResourceAccess = nullptr;

}  // namespace

CResourceAccess::~CResourceAccess() {
  std::lock_guard<CCriticalSection2> guard(g_ResourceLock);
  for (const auto& [name, module] : m_Modules)
    if (module) FreeLibrary(module);
  m_Modules.clear();
  m_sFolder.clear();
}

CResourceAccess& CResourceAccess::GetInstance() {
  std::lock_guard<CCriticalSection2> guard(g_ResourceLock);
  if (!g_pResourceAccess) {
    g_pResourceAccess = new CResourceAccess;
    std::atexit(DestroyInstance);
  }
  return *g_pResourceAccess;
}

CCriticalSection2& CResourceAccess::GetLock() { return g_ResourceLock; }

void CResourceAccess::DestroyInstance() {
  std::lock_guard<CCriticalSection2> guard(g_ResourceLock);
  delete g_pResourceAccess;
  g_pResourceAccess = nullptr;
}

HMODULE CResourceAccess::GetModule(const std::u16string& name) {
  std::lock_guard<CCriticalSection2> guard(g_ResourceLock);
  if (auto it = m_Modules.find(name); it != m_Modules.end()) return it->second;
  const std::u16string path = m_sFolder + u"\\" + name;
  HMODULE module = LoadLibraryInModuleActCtx(path.c_str(), DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
  // The plug-in's own resources carry its manifest.
  if (module) OfferModuleManifest(module);
  m_Modules.emplace(name, module);
  return module;
}

void CResourceAccess::SetFolder(const std::u16string& folder) {
  std::lock_guard<CCriticalSection2> guard(g_ResourceLock);
  m_sFolder = folder;
}

}  // namespace Qvpf
