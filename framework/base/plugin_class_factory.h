// What the driver's plug-in modules share of their COM entry: the class
// factory of a plug-in object, the class object a module's DllGetClassObject
// hands out, the module's server locks, and the module as the platform's
// loader knows it.
#pragma once

#include <atomic>
#include <new>

#include <win/unknwn.h>
#include <win/windows.h>

#include "framework/base/com_ref.h"
#include "framework/base/plugin_object.h"

namespace Qvpf {

// The module that holds this code (each plug-in links its own copy), found
// by the file name of the shared object; null when the loader does not know
// it.
HMODULE FindOwnModule();

// A new object of class Object, asked for the interface; its creation
// reference goes when the answer is in (the caller then holds the only one).
template <class Object>
HRESULT MakeObject(REFIID riid, void** object) {
  const ComRef<Object> made(new (std::nothrow) Object);
  if (!made) return E_OUTOFMEMORY;
  return made->QueryInterface(riid, object);
}

// Made by `new`, so that a plug-in object of class Plugin starts with one
// reference which CreateInstance hands over through QueryInterface. A module
// whose class serves more than one kind of object names its own maker.
template <class Plugin, HRESULT (*MakePlugin)(REFIID, void**) = &MakeObject<Plugin>>
class PluginClassFactory final : public CPluginObject<IClassFactory, IID_IClassFactory> {
 public:
  // The module's LockServer count, for DllCanUnloadNow.
  static LONG ServerLocks() { return s_serverLocks.load(); }

  // DllGetClassObject's answer for a class id the module serves.
  static HRESULT GetClassObject(REFIID riid, void** object) { return MakeObject<PluginClassFactory>(riid, object); }

  // The interface asked for, not the class id, picks what the object shows.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return MakePlugin(riid, object);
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
};

}  // namespace Qvpf
