// What the driver's plug-in modules share of their COM entry: the class
// factory of a plug-in object, the class object a module's DllGetClassObject
// hands out, the module's server locks, and the module as the platform's
// loader knows it.
#pragma once

#include <atomic>
#include <new>

#include <win/unknwn.h>
#include <win/windows.h>

namespace Qvpf {

// The module that holds this code (each plug-in links its own copy), found
// by the file name of the shared object; null when the loader does not know
// it.
HMODULE FindOwnModule();

// Made by `new`, so that a plug-in object of class Plugin starts with one
// reference which CreateInstance hands over through QueryInterface.
template <class Plugin>
class PluginClassFactory final : public IClassFactory {
 public:
  PluginClassFactory() = default;
  PluginClassFactory(const PluginClassFactory&) = delete;
  PluginClassFactory& operator=(const PluginClassFactory&) = delete;

  // The module's LockServer count, for DllCanUnloadNow.
  static LONG ServerLocks() { return s_serverLocks.load(); }

  // DllGetClassObject's answer for a class id the module serves.
  static HRESULT GetClassObject(REFIID riid, void** object) {
    auto* factory = new (std::nothrow) PluginClassFactory;
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(riid, object);
    factory->Release();
    return result;
  }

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
  // The interface asked for, not the class id, picks what the object shows.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* plugin = new (std::nothrow) Plugin;
    if (!plugin) return E_OUTOFMEMORY;
    const HRESULT result = plugin->QueryInterface(riid, object);
    plugin->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ++s_serverLocks;
    else
      --s_serverLocks;
    return S_OK;
  }

 private:
  ~PluginClassFactory() = default;
  static inline std::atomic<LONG> s_serverLocks{0};
  LONG m_cRef = 1;
};

}  // namespace Qvpf
