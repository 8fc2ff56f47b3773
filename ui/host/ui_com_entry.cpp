// The UI plug-in module's COM entry: the one class factory that serves the
// plug-in object and the print-ticket provider's class, the exports the
// core driver calls, and the module's start and end.
#include <dlfcn.h>

#include <atomic>
#include <clocale>
#include <new>
#include <string>

#include <win/debugapi.h>
#include <win/prcomoem.h>
#include <win/windows.h>

#include "ui/host/oem_ui.h"

// Pr_NotStealModule, which the module exports too, is the framework's.

namespace Qvpf {

namespace {

std::atomic<LONG> g_serverLocks{0};
HMODULE g_module = nullptr;

class UIClassFactory final : public IClassFactory {
 public:
  UIClassFactory() = default;
  UIClassFactory(const UIClassFactory&) = delete;
  UIClassFactory& operator=(const UIClassFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG count = InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }
  // The interface asked for, not the class id, picks the object.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* plugin = new (std::nothrow) IOemUI;
    if (!plugin) return E_OUTOFMEMORY;
    const HRESULT result = plugin->QueryInterface(riid, object);
    plugin->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ++g_serverLocks;
    else
      --g_serverLocks;
    return S_OK;
  }

 private:
  ~UIClassFactory() = default;
  LONG m_cRef = 1;
};

// The module as the platform's loader knows it: by the file name of the
// shared object this code lies in.
HMODULE FindOwnModule() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&FindOwnModule), &info) || !info.dli_fname) return nullptr;
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return GetModuleHandleW(std::u16string(name.begin(), name.end()).c_str());
}

// Process attach: the module handle and the user's character-type locale.
// The locks are static objects made before this runs.
__attribute__((constructor)) void AttachProcess() {
  OutputDebugStringW(u"UI Process attach.\n");
  g_module = FindOwnModule();
  std::setlocale(LC_CTYPE, "");
}

__attribute__((destructor)) void DetachProcess() { OutputDebugStringW(u"UI Process detach.\n"); }

}  // namespace

}  // namespace Qvpf

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(clsid, CLSID_OEMUI) && !IsEqualIID(clsid, CLSID_OEMPTPROVIDER)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) Qvpf::UIClassFactory;
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return Qvpf::UiLiveObjectCount() != 0 || Qvpf::g_serverLocks.load() != 0 ? S_FALSE : S_OK;
}
