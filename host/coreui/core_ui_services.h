// The core driver's services to its UI plug-in (IPrintCoreUI2) while one of
// its sheets is open: the current options of the core's features read and
// changed as multi-strings of keywords, answered by the core helper the
// plug-in was given, so both see the same settings. Only the UI object of
// the sheet the services were made for is served.
#pragma once

#include <win/prcomoem.h>

#include "framework/base/com_ref.h"
#include "framework/base/plugin_object.h"

namespace qvhost {

class CoreUiServices final : public Qvpf::CPluginObject<IPrintCoreUI2, IID_IPrintCoreUI2> {
 public:
  // One reference, which the caller owns; the helper gets one of its own.
  static CoreUiServices* Create(IPrintCoreHelper* helper, POEMUIOBJ uiobj);

  // The driver's own settings and registry live in the core, which the host
  // does not play.
  HRESULT STDMETHODCALLTYPE DrvGetDriverSetting(PVOID, PCSTR, PVOID, DWORD, PDWORD, PDWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DrvUpgradeRegistrySetting(HANDLE, PCSTR, PCSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DrvUpdateUISetting(PVOID, PVOID, DWORD, DWORD) override { return E_NOTIMPL; }
  // "Feature\0Option\0..." for the features asked for (all when none are).
  HRESULT STDMETHODCALLTYPE GetOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR features_requested, DWORD requested_size,
                                       PSTR output, DWORD size, PDWORD needed) override;
  // Every pair or none: an unknown feature or option, or a list that does
  // not end inside `size`, changes nothing (E_INVALIDARG).
  HRESULT STDMETHODCALLTYPE SetOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR options, DWORD size, PDWORD result) override;
  HRESULT STDMETHODCALLTYPE EnumConstrainedOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PSTR output, DWORD size,
                                                   PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE WhyConstrained(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR option, PSTR output,
                                           DWORD size, PDWORD needed) override;
  // The attributes of the PostScript core's helper; E_NOTIMPL under Unidrv.
  HRESULT STDMETHODCALLTYPE GetGlobalAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR attribute, PDWORD type, PBYTE data,
                                               DWORD size, PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE GetFeatureAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR attribute,
                                                PDWORD type, PBYTE data, DWORD size, PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE GetOptionAttribute(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PCSTR option,
                                               PCSTR attribute, PDWORD type, PBYTE data, DWORD size,
                                               PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE EnumFeatures(POEMUIOBJ uiobj, DWORD flags, PSTR output, DWORD size, PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE EnumOptions(POEMUIOBJ uiobj, DWORD flags, PCSTR feature, PSTR output, DWORD size,
                                        PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE QuerySimulationSupport(HANDLE, DWORD, PBYTE, DWORD, PDWORD) override { return E_NOTIMPL; }

 private:
  CoreUiServices(IPrintCoreHelper* helper, POEMUIOBJ uiobj);
  ~CoreUiServices() override;
  bool Serves(POEMUIOBJ uiobj) const { return uiobj != nullptr && uiobj == uiobj_; }
  // The PostScript core's helper, or null.
  IPrintCoreHelperPS* PostScript() const;

  Qvpf::ComRef<IPrintCoreHelper> helper_;
  POEMUIOBJ uiobj_;
};

}  // namespace qvhost
