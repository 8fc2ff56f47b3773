// The Unidrv core driver's helper object over the GPD table of a model.
#include "host/coredriver/core_helper_uni.h"

namespace qvhost {

CoreHelperUni* CoreHelperUni::Create(const CoreFeatureTable& table) {
  return new CoreHelperUni(table.Core(CoreKind::kUnidrv));
}

CoreHelperUni::CoreHelperUni(const CoreDescription& description) : CoreHelper(description, true) {}

HRESULT CoreHelperUni::CreateGDLSnapshot(DEVMODEW*, DWORD, DWORD, IStream** snapshot) {
  state_.Enter("CreateGDLSnapshot");
  if (snapshot) *snapshot = nullptr;
  return E_NOTIMPL;
}

HRESULT CoreHelperUni::CreateDefaultGDLSnapshot(DWORD, IStream** snapshot) {
  state_.Enter("CreateDefaultGDLSnapshot");
  if (snapshot) *snapshot = nullptr;
  return E_NOTIMPL;
}

}  // namespace qvhost
