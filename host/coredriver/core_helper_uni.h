// The Unidrv core driver's helper object over the GPD table of a model.
#pragma once

#include "host/coredriver/core_helper.h"

namespace qvhost {

class CoreHelperUni final : public CoreHelper<IPrintCoreHelperUni, IID_IPrintCoreHelperUni> {
 public:
  // A helper with one reference, which the caller owns; every helper starts
  // from the table's defaults.
  static CoreHelperUni* Create(const CoreFeatureTable& table);

  // The host keeps no generic-description snapshots.
  HRESULT STDMETHODCALLTYPE CreateGDLSnapshot(DEVMODEW* devmode, DWORD devmode_size, DWORD flags,
                                              IStream** snapshot) override;
  HRESULT STDMETHODCALLTYPE CreateDefaultGDLSnapshot(DWORD flags, IStream** snapshot) override;

 private:
  explicit CoreHelperUni(const CoreDescription& description);
  ~CoreHelperUni() override = default;
};

}  // namespace qvhost
