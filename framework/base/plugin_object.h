// The reference count and identity of the driver's COM objects (and of
// those the host's core driver hands the plug-ins).
#pragma once

#include <win/unknwn.h>
#include <win/windows.h>

namespace Qvpf {

// An object that implements Interface, answers IUnknown and the interfaces
// Answered with it, starts with one reference (made by `new`) and deletes
// itself with its last Release.
template <class Interface, const IID&... Answered>
class CPluginObject : public Interface {
 public:
  CPluginObject() = default;
  CPluginObject(const CPluginObject&) = delete;
  CPluginObject& operator=(const CPluginObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !(IsEqualIID(riid, Answered) || ...)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG count = InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }

 protected:
  virtual ~CPluginObject() = default;

 private:
  LONG m_cRef = 1;
};

}  // namespace Qvpf
