// The feature view of one source of printer settings.
#include "framework/model/device_model.h"

#include "framework/base/value_state.h"

namespace Qvpf {

// Gives each operation of the base model a default answer, so a caller can use one interface on
// any model and a derived kind overrides just what it supports. The bodies read no argument, write
// no output and keep no state. S_OK from these defaults therefore does not prove that a value was
// delivered: a caller has to set its outputs to null or zero first and test them afterwards. The
// readers and the device-font calls fail instead, and the settings and binding calls return
// without effect.
HRESULT CDeviceModel::EnumFeatureNodes(std::vector<DDNodeRef>&) { return S_OK; }
HRESULT CDeviceModel::Reserved2() { return S_OK; }
HRESULT CDeviceModel::EnumFeatures(LPCSTR**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::EnumOptionsOfNode(const DDNodeRef*, LPCSTR**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::EnumOptions(LPCSTR, LPCSTR**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetFontSubstitution(LPCWSTR, LPCWSTR*) { return S_OK; }
HRESULT CDeviceModel::GetOptionBytes(LPCSTR, BYTE*, DWORD*) { return S_OK; }
// StoreFeatureOptions depends on this answer: it starts with a null option, gets S_OK, sees that
// the option is still null and skips the feature.
HRESULT CDeviceModel::GetCurrentOption(LPCSTR, LPCSTR*) { return S_OK; }
HRESULT CDeviceModel::GetOptionFromDevmode(const DEVMODEW*, DWORD, LPCSTR, LPCSTR*) { return S_OK; }

HRESULT CDeviceModel::SetFontSubstitution(LPCWSTR, LPCWSTR) { return S_OK; }
HRESULT CDeviceModel::SetOptionBytes(LPCSTR, const BYTE*, DWORD) { return S_OK; }
// The pair is accepted and dropped, and `result` keeps the value the caller gave it.
HRESULT CDeviceModel::SetCurrentOption(const PRINT_FEATURE_OPTION*, DWORD*) { return S_OK; }
HRESULT CDeviceModel::SetOptionInDevmode(DEVMODEW*, DWORD, const PRINT_FEATURE_OPTION*, DWORD*) { return S_OK; }
HRESULT CDeviceModel::SetOptions(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION*, DWORD, DWORD*, DWORD*) {
  return S_OK;
}

HRESULT CDeviceModel::GetFeatureAttributeOfNode(const DDNodeRef*, LPCSTR, DWORD*, const void**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetFeatureAttribute(LPCSTR, LPCSTR, DWORD*, const void**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetGlobalAttribute(LPCSTR, DWORD*, const void**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::GetOptionAttributeOfNode(const DDNodeRef*, LPCSTR, LPCSTR, DWORD*, const void**, DWORD*) {
  return S_OK;
}
HRESULT CDeviceModel::GetOptionAttribute(LPCSTR, LPCSTR, LPCSTR, DWORD*, const void**, DWORD*) { return S_OK; }
HRESULT CDeviceModel::Reserved20() { return S_OK; }

HRESULT CDeviceModel::GetGlobalReader(LPCSTR, CDDAttribute&) { return E_FAIL; }
HRESULT CDeviceModel::GetNodeReader(const DDNodeRef*, LPCSTR, CDDAttribute&) { return E_FAIL; }
HRESULT CDeviceModel::GetFeatureReader(LPCSTR, LPCSTR, CDDAttribute&) { return E_FAIL; }
HRESULT CDeviceModel::GetOptionReaderOfNode(const DDNodeRef*, LPCSTR, LPCSTR, CDDAttribute&) { return E_FAIL; }
HRESULT CDeviceModel::GetOptionReader(LPCSTR, LPCSTR, LPCSTR, CDDAttribute&) { return E_FAIL; }

void CDeviceModel::StoreSettings(HANDLE, DWORD) {}
void CDeviceModel::LoadSettings(HANDLE, DWORD) {}
void CDeviceModel::SetPublicDevmode(DEVMODEW*) {}
void CDeviceModel::AttachPrivateDevmode(BYTE*) {}
// A core model over the Unidrv helper does not override this, so a PostScript helper that the
// container passes to it ends here and its stored pointer keeps its type.
void CDeviceModel::SetPsHelper(IPrintCoreHelperPS*) {}
void CDeviceModel::SetUniHelper(IPrintCoreHelperUni*) {}
void CDeviceModel::StoreNamedSettings(HANDLE, std::u16string) {}
void CDeviceModel::LoadNamedSettings(HANDLE, std::u16string) {}

HRESULT CDeviceModel::EnumDeviceFonts(LPCSTR**, DWORD*) { return E_FAIL; }
HRESULT CDeviceModel::Reserved35() { return E_FAIL; }
HRESULT CDeviceModel::GetDeviceFontAttribute(LPCSTR, LPCSTR, DWORD*, const void**, DWORD*) { return E_FAIL; }
HRESULT CDeviceModel::GetDeviceFontReader(LPCSTR, LPCSTR, CDDAttribute&) { return E_FAIL; }

DWORD CDeviceModel::GetStoredValueState(DWORD, LPCSTR) { return ValueState::kNotLoaded; }

}  // namespace Qvpf
