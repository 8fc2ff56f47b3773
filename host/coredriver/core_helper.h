// The part of the core driver's helper objects that both cores share: the
// reference count, the interface identity and the IPrintCoreHelper methods,
// each answered by the helper's state after the test seam had its say.
#pragma once

#include <string>

#include <win/excpt.h>
#include <win/objbase.h>
#include <win/prcomoem.h>

#include "framework/base/plugin_object.h"
#include "host/coredriver/core_helper_state.h"

namespace qvhost {

// The helper of one core: Interface is its own interface, OwnIid its id.
template <typename Interface, const IID& OwnIid>
class CoreHelper : public Qvpf::CPluginObject<Interface, IID_IPrintCoreHelper, OwnIid> {
 public:
  // IUnknown, IPrintCoreHelper and the helper's own interface.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    state_.Enter("QueryInterface");
    return Qvpf::CPluginObject<Interface, IID_IPrintCoreHelper, OwnIid>::QueryInterface(riid, object);
  }

  HRESULT STDMETHODCALLTYPE GetOption(const DEVMODEW* devmode, DWORD devmode_size, LPCSTR feature,
                                      LPCSTR* option) override {
    state_.Enter("GetOption");
    return state_.GetOption(devmode, devmode_size, feature, option);
  }
  // With no constraints in the table there is nothing to resolve.
  HRESULT STDMETHODCALLTYPE SetOptions(DEVMODEW* devmode, DWORD devmode_size, BOOL, const PRINT_FEATURE_OPTION* pairs,
                                       DWORD pair_count, DWORD* pairs_written, DWORD* result) override {
    state_.Enter("SetOptions");
    return state_.SetOptions(devmode, devmode_size, pairs, pair_count, pairs_written, result);
  }
  // The table holds no constraints.
  HRESULT STDMETHODCALLTYPE EnumConstrainedOptions(const DEVMODEW*, DWORD, LPCSTR, LPCSTR**, DWORD*) override {
    state_.Enter("EnumConstrainedOptions");
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE WhyConstrained(const DEVMODEW*, DWORD, LPCSTR, LPCSTR, const PRINT_FEATURE_OPTION**,
                                           DWORD*) override {
    state_.Enter("WhyConstrained");
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumFeatures(LPCSTR** features, DWORD* count) override {
    state_.Enter("EnumFeatures");
    return state_.EnumFeatures(features, count);
  }
  HRESULT STDMETHODCALLTYPE EnumOptions(LPCSTR feature, LPCSTR** options, DWORD* count) override {
    state_.Enter("EnumOptions");
    return state_.EnumOptions(feature, options, count);
  }
  HRESULT STDMETHODCALLTYPE GetFontSubstitution(LPCWSTR truetype_font, LPCWSTR* device_font) override {
    state_.Enter("GetFontSubstitution");
    return state_.GetFontSubstitution(truetype_font, device_font);
  }
  HRESULT STDMETHODCALLTYPE SetFontSubstitution(LPCWSTR truetype_font, LPCWSTR device_font) override {
    state_.Enter("SetFontSubstitution");
    return state_.SetFontSubstitution(truetype_font, device_font);
  }
  // The platform's XML classes, made in process whatever the context asked;
  // the calling thread's COM must be initialised.
  HRESULT STDMETHODCALLTYPE CreateInstanceOfMSXMLObject(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid,
                                                        void** object) override {
    state_.Enter("CreateInstanceOfMSXMLObject");
    return CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, riid, object);
  }

  // Test seam: the next call of the method named (as in the interface)
  // throws a StructuredException with the code instead of answering, as a
  // fault inside the core driver would.
  void SetThrowOnNextCall(std::string method, DWORD code = EXCEPTION_ACCESS_VIOLATION) {
    state_.SetThrowOnNextCall(std::move(method), code);
  }

 protected:
  CoreHelper(const CoreDescription& description, bool keepsDevmodeOptions) : state_(description, keepsDevmodeOptions) {}
  ~CoreHelper() override = default;

  CoreHelperState state_;
};

}  // namespace qvhost
