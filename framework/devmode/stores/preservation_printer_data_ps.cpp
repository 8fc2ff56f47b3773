// The store of the printer-wide driver settings ("PRINTERDATA").
#include "framework/devmode/stores/preservation_printer_data_ps.h"

#include "framework/base/printer_data.h"
#include "framework/base/text_convert.h"
#include "framework/description/dd_node_ref.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/description/statement_keywords.h"
#include "framework/devmode/stores/feature_on_devmode.h"

namespace Qvpf {

namespace {

constexpr char16_t kDriverSettings[] = u"DriverSettings";

// The entries are matched by position, so they must keep the order of the PackageNames fields: the
// key, three current names, three legacy names. CPreservation_Package holds a reference to this
// object and not a copy, so it must live as long as any store; at namespace scope it does.
constexpr PackageNames kNames = {
    kDriverSettings,
    u"PackageData_DriverSettings_Ex",
    u"DriverSettingsFeatureKeywordCache_Ex",
    u"FeatureDataCache_PrinterData_Ex",
    u"PackageData_DriverSettings",
    u"DriverSettingsFeatureKeywordCache",
    u"FeatureDataCache_PrinterData",
};

}  // namespace

CPreservation_PrinterData_PS::CPreservation_PrinterData_PS() : CPreservation_Package(kNames) {}

bool CPreservation_PrinterData_PS::BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer,
                                                    LPCSTR storageClass, LPCSTR firstQualifier, LPCSTR secondQualifier,
                                                    bool writeCache) {
  // A changed identity means that the stored package may follow another layout. Its values are
  // taken out by keyword here and wait in m_Pending until Flush sets them in the new buffer.
  if (description && !IsFeatureDataCacheIdCurrent(printer, description->GetIdentity())) {
    // The description is bound ahead of the base call because the stored package is loaded before
    // that call.
    BindDescription(description);
    if (IsFeatureDataCacheIdConfirmed(printer)) LoadStoredPackage(printer, StoreRoute::kPrinterData, m_Pending);
    // Deletion must come after the load, which may still read the package, list and layout under
    // their legacy names.
    DeleteLegacyPackage(printer, StoreRoute::kPrinterData);
  }
  return CPreservation::BuildFeatureList(description, printer, storageClass, firstQualifier, secondQualifier,
                                         writeCache);
}

bool CPreservation_PrinterData_PS::ReadPackage() {
  // For any other route this answers false, and EnsurePackage leaves the package unloaded.
  return GetRoute() == StoreRoute::kPrinterData && ReadPrinterPackage();
}

// Finds the "PDLKind" feature and compares its default option with "PS" exactly. A missing
// description, feature or default counts as not PostScript.
bool CPreservation_PrinterData_PS::IsPostScriptDescription() {
  CDeviceDescription_PlugIn* description = GetDescription();
  DDNodeRef feature{};
  if (!description || FAILED(description->FindConstruct(nullptr, &feature, kFeatureStatement, "PDLKind"))) return false;
  LPCSTR text = nullptr;
  DWORD length = 0;
  // The null test is needed because a string_view must not be built from a null pointer.
  if (FAILED(description->GetKeywordValue(&feature, &text, &length, "*DefaultOption:", 0)) || !text) return false;
  return std::string_view(text) == "PS";
}

void CPreservation_PrinterData_PS::SetAllValueStates(DWORD state) {
  // The base call comes first, as it would otherwise overwrite the states reset below.
  // MarkPackageLoaded also passes through here, so reading a package does not leave the portal's
  // keywords marked as loaded.
  CPreservation::SetAllValueStates(state);
  if (!IsPostScriptDescription()) return;
  for (const auto& [keyword, value] : Values())
    if (CDevicePortal::IsPortalKeyword(Utf8ToWide(keyword))) value->ResetState();
}

bool CPreservation_PrinterData_PS::SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) {
  // Only a keyword the portal accepts is saved singly. For the others the answer is false; their
  // values travel in the package that SaveAll writes.
  return route == StoreRoute::kPrinterData && m_Portal.SetValue(Utf8ToWide(keyword), text);
}

bool CPreservation_PrinterData_PS::LoadValue(DWORD route, const std::string& keyword, std::u16string& text) {
  if (route != StoreRoute::kPrinterData && route != StoreRoute::kDefault) return false;
  // The portal is asked first on both routes, so its value wins over the description's default and
  // over a single value under "DriverSettings".
  if (m_Portal.GetValue(Utf8ToWide(keyword), text)) return true;
  if (route == StoreRoute::kDefault) return ReadDefaultString(keyword, text);
  return ReadPrinterDataString(kDriverSettings, keyword, text);
}

bool CPreservation_PrinterData_PS::Load(HANDLE printer, DWORD route, DWORD kind) {
  // The account data must be in the portal before the base load, because LoadValue asks the portal
  // first.
  if (route == StoreRoute::kPrinterData) m_Portal.LoadAccountInfo(printer);
  return CPreservation::Load(printer, route, kind);
}

bool CPreservation_PrinterData_PS::SaveAll(HANDLE printer, DWORD route) {
  CPreservation::SaveAll(printer, route);
  // The package and the portal belong to printer data alone, so for other routes the base save is
  // all there is.
  if (route != StoreRoute::kPrinterData) return true;
  WritePrinterPackage();
  // The portal is written out last, so that it includes what SaveValue has put into it by then.
  m_Portal.SaveAccountInfo(printer);
  return true;
}

// Applies what BuildFeatureList carried over and writes it in the current layout; with nothing
// pending it does nothing.
void CPreservation_PrinterData_PS::Flush() { FlushPending(m_Pending, StoreRoute::kPrinterData); }

}  // namespace Qvpf
