// The PostScript core driver's helper object over the PPD table of a model,
// with the typed attributes of the description, its features and options.
#pragma once

#include "host/coredriver/core_helper.h"

namespace qvhost {

class CoreHelperPS final : public CoreHelper<IPrintCoreHelperPS, IID_IPrintCoreHelperPS> {
 public:
  // A helper with one reference, which the caller owns; every helper starts
  // from the table's defaults.
  static CoreHelperPS* Create(const CoreFeatureTable& table);

  HRESULT STDMETHODCALLTYPE GetGlobalAttribute(LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                                               DWORD* needed) override;
  HRESULT STDMETHODCALLTYPE GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                                                DWORD* needed) override;
  HRESULT STDMETHODCALLTYPE GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, BYTE* data,
                                               DWORD size, DWORD* needed) override;

 private:
  explicit CoreHelperPS(const CoreDescription& description);
  ~CoreHelperPS() override = default;
};

}  // namespace qvhost
