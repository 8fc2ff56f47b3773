// How every part of the driver finds a resource or loads a string.
#include "framework/description/resource_handler.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "framework/base/text_convert.h"
#include "framework/description/dxd_access.h"
#include "framework/description/resource_access.h"
#include "framework/description/statement_keywords.h"

namespace Qvpf {

namespace {

// Strings longer than this come back cut to it.
constexpr size_t kMaxStringLength = 8191;

struct DefaultDll {
  const char* kind;
  const char* keyword;
  std::u16string modules;  // the process's answer once resolved
};

std::array<DefaultDll, 2> g_DefaultDlls = {{
    {"String", "*DefaultStringDLL:", {}},
    {"Layout", "*DefaultLayoutDLL:", {}},
}};

std::u16string TrimSpaces(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return std::u16string();
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// Each name of a module list, trimmed of blanks; an empty list is one empty name.
std::vector<std::u16string> SplitModuleList(const std::u16string& modules) {
  std::vector<std::u16string> names;
  size_t start = 0;
  for (;;) {
    const size_t comma = modules.find(u',', start);
    if (comma == std::u16string::npos) {
      names.push_back(TrimSpaces(modules.substr(start)));
      return names;
    }
    names.push_back(TrimSpaces(modules.substr(start, comma - start)));
    start = comma + 1;
  }
}

// "*Name:" of the "RESDLL" option the kind's outermost statement names.
bool ResolveDefaultDll(CDXDAccess& access, const char* keyword, std::u16string& modules) {
  std::string option;
  std::string name;
  DDNodeRef feature{};
  DDNodeRef choice{};
  if (!access.GetKeywordValue(nullptr, keyword, 0, option) ||
      !access.FindConstruct(nullptr, kFeatureStatement, "RESDLL", &feature) ||
      !access.FindConstruct(&feature, "*Option:", option.c_str(), &choice) ||
      !access.GetKeywordValue(&choice, "*Name:", 0, name) || name.empty())
    return false;
  modules = Utf8ToWide(name);
  return true;
}

}  // namespace

CResourceHandler::CResourceHandler(const std::u16string& folder) : m_pAccess(&CResourceAccess::GetInstance()) {
  m_pAccess->SetFolder(folder);
}

HMODULE CResourceHandler::FindResource(const std::u16string& modules, UINT id, LPCWSTR type) {
  for (const std::u16string& name : SplitModuleList(modules)) {
    HMODULE module = m_pAccess->GetModule(name);
    if (module && (id == 0 || FindResourceW(module, MAKEINTRESOURCEW(id), type))) return module;
  }
  return nullptr;
}

void CResourceHandler::SetFolder(const std::u16string& folder) { m_pAccess->SetFolder(folder); }

bool CResourceHandler::GetString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& text) {
  if (m_sStringDll.empty() && !LookupDefaultResourceDll(description, "String", m_sStringDll)) return false;
  return LoadString(m_sStringDll, id, text);
}

bool CResourceHandler::LoadString(const std::u16string& modules, UINT id, std::u16string& text) {
  for (const std::u16string& name : SplitModuleList(modules)) {
    HMODULE module = FindResource(name, 0, RT_STRING);
    if (!module) continue;
    // A buffer size of 0 answers the string where the module holds it, so
    // only the characters kept are copied.
    const WCHAR* inPlace = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&inPlace), 0);
    if (length > 0 && inPlace) {
      text.assign(inPlace, std::min(static_cast<size_t>(length), kMaxStringLength));
      return true;
    }
  }
  return false;
}

bool GetDefaultResourceDllName(CDXDAccess& access, const std::string& kind, std::u16string& modules) {
  // Filled under the resource lock, so two threads resolving together agree.
  std::lock_guard<CCriticalSection2> guard(CResourceAccess::GetLock());
  for (DefaultDll& dll : g_DefaultDlls) {
    if (kind != dll.kind) continue;
    if (dll.modules.empty() && !ResolveDefaultDll(access, dll.keyword, dll.modules)) return false;
    modules = dll.modules;
    return true;
  }
  return false;
}

bool LookupDefaultResourceDll(CDeviceDescription_PlugIn* description, const std::string& kind,
                              std::u16string& modules) {
  CDXDAccess access(description);
  return GetDefaultResourceDllName(access, kind, modules);
}

}  // namespace Qvpf
