// The core driver's UI services as the UI plug-in sees them, recording the
// option lists handed to SetOptions exactly as sent, with their flags and UI
// object, which the core's own services (host/coreui) take in without
// showing them.
#pragma once

#include <string>
#include <vector>

#include <win/prcomoem.h>

namespace qvtest {

// A COM object whose lifetime belongs to the test that declares it. SetOptions succeeds and
// records; the other service calls answer E_NOTIMPL and leave their output arguments untouched.
class CoreUIRecorder final : public IPrintCoreUI2 {
 public:
  struct SetOptionsCall {
    // Kept as the bare pointer received, for comparison; it is not owned.
    POEMUIOBJ uiobj;
    DWORD flags;
    std::string options;  // every byte handed over, zero bytes included
  };

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    // Only these two interfaces are offered. Any other request gets a null pointer and
    // E_NOINTERFACE, as COM requires.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPrintCoreUI2)) {
      *object = static_cast<IPrintCoreUI2*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  // Reaching zero deletes nothing, so the object may live on the stack or as a member. The count
  // starts at 1, and a caller that balances its calls brings it back to 1.
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  HRESULT STDMETHODCALLTYPE SetOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR options, DWORD size,
                                       PDWORD result) override {
    // The text is built from the given size, not up to the first zero byte, because an option list
    // holds several zero-terminated strings in a row.
    calls.push_back({uiobj, flags, std::string(options, size)});
    // The result pointer is optional. Callers are told of no conflict whatever they send.
    if (result) *result = SETOPTIONS_RESULT_NO_CONFLICT;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DrvUpgradeRegistrySetting(HANDLE, PCSTR, PCSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DrvUpdateUISetting(PVOID, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetOptions(POEMUIOBJ, DWORD, PCSTR, DWORD, PSTR, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumConstrainedOptions(POEMUIOBJ, DWORD, PCSTR, PSTR, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE WhyConstrained(POEMUIOBJ, DWORD, PCSTR, PCSTR, PSTR, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetGlobalAttribute(POEMUIOBJ, DWORD, PCSTR, PDWORD, PBYTE, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetFeatureAttribute(POEMUIOBJ, DWORD, PCSTR, PCSTR, PDWORD, PBYTE, DWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetOptionAttribute(POEMUIOBJ, DWORD, PCSTR, PCSTR, PCSTR, PDWORD, PBYTE, DWORD,
                                               PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumFeatures(POEMUIOBJ, DWORD, PSTR, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumOptions(POEMUIOBJ, DWORD, PCSTR, PSTR, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QuerySimulationSupport(HANDLE, DWORD, PBYTE, DWORD, PDWORD) override { return E_NOTIMPL; }

  ULONG references = 1;
  // In the order of the calls; nothing here empties it.
  std::vector<SetOptionsCall> calls;
};

}  // namespace qvtest
