// The run-time features computed from the machine and the core driver.
#include "framework/model/features/feature_system.h"

#include <iterator>

#include "framework/base/system_queries.h"
#include "framework/model/device_model_container.h"

namespace Qvpf {

namespace {

// Handed to the option list builder, which copies them; the OS types in the
// order of GetWindowsVersionKind's kinds 1 to 5.
LPCSTR g_osTypes[] = {"Windows2000", "WindowsXP", "Windows2003", "WindowsVista", "Windows10OrLater"};
LPCSTR g_cpuTypes[] = {"Intelx86", "AMD64"};
LPCSTR g_pluginTypes[] = {"PScript", "UniDrv"};

struct Architecture {
  WORD architecture;
  LPCSTR option;
};
constexpr Architecture kArchitectures[] = {
    {PROCESSOR_ARCHITECTURE_INTEL, "Intelx86"},
    {PROCESSOR_ARCHITECTURE_AMD64, "AMD64"},
};

using NativeSystemInfoProc = void (*)(LPSYSTEM_INFO);

template <size_t N>
HRESULT AnswerOptions(LPCSTR (&list)[N], LPCSTR** options, DWORD* count) {
  if (!options || !count) return E_INVALIDARG;
  *options = list;
  *count = static_cast<DWORD>(N);
  return S_OK;
}

// The processor through the system's native view when it has one, which a
// 32-bit process on a 64-bit system needs to see the real processor.
bool ReadNativeArchitecture(WORD& architecture) {
  HMODULE module = LoadLibraryW(u"Kernel32.dll");
  if (!module) return false;
  SYSTEM_INFO info{};
  if (auto native = reinterpret_cast<NativeSystemInfoProc>(GetProcAddress(module, "GetNativeSystemInfo")))
    native(&info);
  else
    GetSystemInfo(&info);
  FreeLibrary(module);
  architecture = info.wProcessorArchitecture;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CFeature_System

CFeature_System::CFeature_System(CDeviceModelMgr* manager, CDeviceModelContainer* models, LPCSTR keyword)
    : CFeature(manager, models, keyword, CDeviceModelContainer::kPlugInModel, false) {}

HRESULT CFeature_System::GetOptionAttribute(LPCSTR, LPCSTR, DWORD*, const void**, DWORD*) { return E_FAIL; }

HRESULT CFeature_System::DoGetAttribute(LPCSTR, DWORD*, const void**, DWORD*) { return E_FAIL; }

HRESULT CFeature_System::DoGetCurrentOption(LPCSTR* option) { return DoGetCurrentOptionEx(nullptr, 0, option); }

HRESULT CFeature_System::DoChangeOption(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD*) {
  return E_FAIL;
}

HRESULT CFeature_System::DoSetCurrentOption(LPCSTR, DWORD_PTR) { return E_FAIL; }

// ---------------------------------------------------------------------------
// The kinds

CFeature_OSType::CFeature_OSType(CDeviceModelMgr* manager, CDeviceModelContainer* models)
    : CFeature_System(manager, models, "OSType") {}

HRESULT CFeature_OSType::DoGetCurrentOptionEx(const DEVMODEW*, DWORD, LPCSTR* option) {
  if (!option) return E_INVALIDARG;
  const DWORD kind = GetWindowsVersionKind();
  if (kind == 0 || kind > std::size(g_osTypes)) return E_FAIL;
  *option = g_osTypes[kind - 1];
  return S_OK;
}

HRESULT CFeature_OSType::GetOptionKeywords(LPCSTR** options, DWORD* count) {
  return AnswerOptions(g_osTypes, options, count);
}

CFeature_CPUType::CFeature_CPUType(CDeviceModelMgr* manager, CDeviceModelContainer* models)
    : CFeature_System(manager, models, "CPUType") {}

HRESULT CFeature_CPUType::DoGetCurrentOptionEx(const DEVMODEW*, DWORD, LPCSTR* option) {
  if (!option) return E_INVALIDARG;
  WORD architecture = 0;
  if (!ReadNativeArchitecture(architecture)) return E_FAIL;
  for (const Architecture& known : kArchitectures) {
    if (known.architecture != architecture) continue;
    *option = known.option;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CFeature_CPUType::GetOptionKeywords(LPCSTR** options, DWORD* count) {
  return AnswerOptions(g_cpuTypes, options, count);
}

CFeature_PluginType::CFeature_PluginType(CDeviceModelMgr* manager, CDeviceModelContainer* models)
    : CFeature_System(manager, models, "PluginType") {}

HRESULT CFeature_PluginType::GetOptionList(LPCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_FAIL;
  m_optionList.assign(std::begin(g_pluginTypes), std::end(g_pluginTypes));
  *options = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature_PluginType::DoGetCurrentOptionEx(const DEVMODEW*, DWORD, LPCSTR* option) {
  if (!option) return E_INVALIDARG;
  *option = m_pModels && m_pModels->IsUnidrvCore() ? g_pluginTypes[1] : g_pluginTypes[0];
  return S_OK;
}

}  // namespace Qvpf
