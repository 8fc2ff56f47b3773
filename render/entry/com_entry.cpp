// The module's COM entry: the class factory of the render plug-in's one
// class, the two exports the core driver calls, and the module's start.
#include <dlfcn.h>

#include <atomic>
#include <clocale>
#include <new>
#include <string>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "render/entry/oem_uni3.h"
#include "render/entry/render_helpers.h"

namespace Qvpf {

namespace {

std::atomic<LONG> g_serverLocks{0};

class COemCF final : public IClassFactory {
 public:
  COemCF() = default;
  COemCF(const COemCF&) = delete;
  COemCF& operator=(const COemCF&) = delete;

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
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* plugin = new (std::nothrow) COemUni3;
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
  ~COemCF() = default;
  LONG m_cRef = 1;
};

// The module as the platform's loader knows it: by the file name of the
// shared object this code lies in.
HMODULE FindOwnModule() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&FindOwnModule), &info) || !info.dli_fname) return nullptr;
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return GetModuleHandleW(std::u16string(name.begin(), name.end()).c_str());
}

// Process attach: the module handle and the character-type locale of the
// user. The locks are static objects made before this runs.
__attribute__((constructor)) void AttachProcess() {
  SetPluginModule(FindOwnModule());
  std::setlocale(LC_CTYPE, "");
}

}  // namespace

}  // namespace Qvpf

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(clsid, CLSID_OEMRENDER)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) Qvpf::COemCF;
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return Qvpf::LiveObjectCount() != 0 || Qvpf::g_serverLocks.load() != 0 ? S_FALSE : S_OK;
}
