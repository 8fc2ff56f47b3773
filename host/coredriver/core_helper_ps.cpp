// The PostScript core driver's helper object over the PPD table of a model,
// with the typed attributes of the description, its features and options.
#include "host/coredriver/core_helper_ps.h"

namespace qvhost {

CoreHelperPS* CoreHelperPS::Create(const CoreFeatureTable& table) {
  return new CoreHelperPS(table.Core(CoreKind::kPostScript));
}

CoreHelperPS::CoreHelperPS(const CoreDescription& description) : CoreHelper(description, false) {}

HRESULT CoreHelperPS::GetGlobalAttribute(LPCSTR attribute, DWORD* type, BYTE* data, DWORD size, DWORD* needed) {
  state_.Enter("GetGlobalAttribute");
  return state_.GetGlobalAttribute(attribute, type, data, size, needed);
}

HRESULT CoreHelperPS::GetFeatureAttribute(LPCSTR feature, LPCSTR attribute, DWORD* type, BYTE* data, DWORD size,
                                          DWORD* needed) {
  state_.Enter("GetFeatureAttribute");
  return state_.GetFeatureAttribute(feature, attribute, type, data, size, needed);
}

HRESULT CoreHelperPS::GetOptionAttribute(LPCSTR feature, LPCSTR option, LPCSTR attribute, DWORD* type, BYTE* data,
                                         DWORD size, DWORD* needed) {
  state_.Enter("GetOptionAttribute");
  return state_.GetOptionAttribute(feature, option, attribute, type, data, size, needed);
}

}  // namespace qvhost
