// The UI plug-in's entry object: what the core printer driver calls, and
// the private DEVMODE part it keeps.
#include "ui/host/oem_ui.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <stdexcept>

#include <win/devmode_paper.h>
#include <win/winsplp.h>

#include "framework/base/com_ref.h"
#include "framework/base/core_kind.h"
#include "framework/base/framework_log.h"
#include "framework/base/handles.h"
#include "framework/base/last_error.h"
#include "framework/base/printer_data.h"
#include "framework/base/settings_kind.h"
#include "framework/base/system_queries.h"
#include "framework/constraints/cst_handler.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/critical_section2.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/layout_handler.h"
#include "framework/description/resource_handler.h"
#include "framework/description/user_registry_root.h"
#include "framework/devmode/devmode_dump.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/plugin_info.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/driver_customize_info.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/doc_event_entry.h"
#include "ui/docevent/font_substitute.h"
#include "ui/host/device_capabilities.h"
#include "ui/host/prop_sheet.h"

namespace Qvpf {

namespace {

// Answers the core printer driver's calls by binding one device model to the call's printer and
// DEVMODE and letting helpers read and change settings through it. PublishDriverInterface tells a
// PostScript core from a Unidrv one, and that choice steers the capability, job and document event
// calls. The binding order is description, printer, then BindDeviceModel; BindHelpers comes after
// that, since it needs the description. A property sheet lives in m_pSheet from the call that
// creates it until its destroy message. The object count and the core kind are shared by the whole
// process, hence atomic.
std::atomic<LONG> g_liveObjects{0};
std::atomic<DWORD> g_coreKind{kUiCoreUnknown};
// Serialises every DEVMODE request of the process, whatever its printer.
CCriticalSection2 g_devModeLock;

// The spooler's printer events.
constexpr INT kPrinterEventLinkRemoved = 2;
constexpr INT kPrinterEventInitialize = 3;
constexpr INT kPrinterEventDelete = 4;

// Holds the interface `riid` of `unknown` in `held`; false when it has none.
template <typename Interface>
bool TakeInterface(IUnknown* unknown, REFIID riid, Interface*& held) {
  // QueryInterface adds a reference, and the holder now owns it: IOemUI's destructor releases both
  // the core helper and the core UI. On failure the holder is left untouched.
  void* object = nullptr;
  if (FAILED(unknown->QueryInterface(riid, &object)) || !object) return false;
  held = static_cast<Interface*>(object);
  return true;
}

}  // namespace

DWORD GetUiCoreKind() { return g_coreKind.load(); }
LONG UiLiveObjectCount() { return g_liveObjects.load(); }

IOemUI::IOemUI() { ++g_liveObjects; }

IOemUI::~IOemUI() {
  ReleaseInterface(m_pCoreHelper);
  ReleaseInterface(m_pCoreUI);
  // The sheet works on m_DataMgr, which keeps plain pointers to the layout, constraint and
  // resource handlers, so it has to go before they do.
  m_pSheet.reset();
  m_pDevmodeHandler.reset();
  m_pLayoutHandler.reset();
  m_pCstHandler.reset();
  m_pResourceHandler.reset();
  --g_liveObjects;
}

HRESULT IOemUI::GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  return GetPluginInfo(mode, buffer, size, needed);
}

// A description once found is kept and used by later calls; a failed search leaves it null, which
// BindDeviceModel answers with E_FAIL.
void IOemUI::BindDescription(HANDLE printer) {
  if (!m_pDescription) m_pDescription = FindPrinterDescription(printer);  // the next call tries again
}

HRESULT IOemUI::BindDeviceModel(BYTE* privatePart) {
  if (!m_pDescription) return E_FAIL;
  // The private part and the description go in before Initialize works on them. The private part
  // may be null, as DefaultDevmode and QueryJobAttributes pass it when they have none.
  m_DeviceModelMgr.SetPrivateDevmode(privatePart);
  m_DeviceModelMgr.SetDescription(m_pDescription);
  return m_DeviceModelMgr.Initialize(true, 0, 0);
}

// Call it only after BindDeviceModel has succeeded, because the resource handler reads the folder
// from the description. Each helper is made once and owned here; the data manager gets plain
// pointers, set again on each call.
void IOemUI::BindHelpers() {
  if (!m_pLayoutHandler) {
    m_pLayoutHandler = std::make_unique<CLayoutHandler>();
    m_pLayoutHandler->Initialize(m_pDescription, &m_DeviceModelMgr);
  }
  if (!m_pCstHandler) m_pCstHandler = CreateCstHandler(m_pDescription, &m_DeviceModelMgr);
  if (!m_pResourceHandler) m_pResourceHandler = std::make_unique<CResourceHandler>(m_pDescription->GetFolder());
  m_DataMgr.SetDeviceModelMgr(&m_DeviceModelMgr);
  m_DataMgr.SetLayoutHandler(m_pLayoutHandler.get());
  m_DataMgr.SetCstHandler(m_pCstHandler.get());
  m_DataMgr.SetResourceHandler(m_pResourceHandler.get());
}

HRESULT IOemUI::DefaultDevmode(POEMDMPARAM param) {
  // A stored default that can be copied ends the request here; otherwise the model is bound
  // without a private part, loaded from the printer and used to build a default.
  if (m_pDevmodeHandler->CopyStoredDefault(param, true) == S_OK) return S_OK;
  BindDescription(param->hPrinter);
  m_DeviceModelMgr.SetPrinter(param->hPrinter);
  BindDeviceModel(nullptr);
  m_DeviceModelMgr.LoadSettings(param->hPrinter, SettingsKind::kDevmode, false, false);
  return m_pDevmodeHandler->BuildDefault(param, &m_DeviceModelMgr);
}

HRESULT IOemUI::DevMode(DWORD mode, POEMDMPARAM param) {
  static constexpr DevmodeRequestDumps kDumps{kLogUiDevmodeConvert, "<IOemUI::DevMode OEMDM_CONVERT> in",
                                              kLogUiDevmodeMerge, "<IOemUI::DevMode OEMDM_MERGE> out"};
  // Held until the return, so the request of another IOemUI object waits until this one is done.
  std::lock_guard<CCriticalSection2> guard(g_devModeLock);
  return RunDevmodeEntry(
      m_pDevmodeHandler, DevmodeCaller::kUserInterface, mode, param, m_pCoreHelper, kDumps,
      [this](POEMDMPARAM request) { return DefaultDevmode(request); },
      [this](const DEVMODEW& merged) {
        // dmPaperSize means something only when dmFields has DM_PAPERSIZE, so the second argument
        // tells the model whether to believe the first.
        m_DeviceModelMgr.SetPublicPaperSize(merged.dmPaperSize, (merged.dmFields & DM_PAPERSIZE) != 0);
      });
}

HRESULT IOemUI::PublishDriverInterface(IUnknown* unknown) {
  if (!unknown) return E_FAIL;
  // The driver may publish several objects, one per call. While no helper is held, the PostScript
  // interface is tried first, then the Unidrv one, and the first found ends the call. With a
  // helper already held, or an object that offers neither, the call goes on to look for the core
  // UI.
  if (!m_pCoreHelper) {
    IPrintCoreHelperPS* ps = nullptr;
    if (TakeInterface(unknown, IID_IPrintCoreHelperPS, ps)) {
      m_pCoreHelper = ps;
      g_coreKind = kUiCorePostScript;
      m_DeviceModelMgr.SetCoreHelperPS(ps);
      SetPostScriptCore(true);
      m_bPostScriptCore = true;
      return S_OK;
    }
    IPrintCoreHelperUni* uni = nullptr;
    if (TakeInterface(unknown, IID_IPrintCoreHelperUni, uni)) {
      m_pCoreHelper = uni;
      g_coreKind = kUiCoreUnidrv;
      m_DeviceModelMgr.SetCoreHelperUni(uni);
      m_bPostScriptCore = false;
      return S_OK;
    }
  }
  // A second core UI is refused, since taking it would overwrite the held pointer and lose its
  // reference.
  if (m_pCoreUI) return E_FAIL;
  return TakeInterface(unknown, IID_IPrintCoreUI2, m_pCoreUI) ? S_OK : E_FAIL;
}

HRESULT IOemUI::CommonUIProp(DWORD mode, POEMCUIPPARAM param) {
  if (mode != OEMCUIP_DOCPROP && mode != OEMCUIP_PRNPROP) return FailWith(ERROR_INVALID_PARAMETER, E_FAIL);
  // Without an item array the driver is asking how many option items to make room for; 0 says the
  // plug-in adds none.
  if (param && !param->pOEMOptItems) param->cOEMOptItems = 0;
  return S_OK;
}

bool IOemUI::BindSheet(const OEMUIPSPARAM& param, bool withPublicDevmode) {
  BindDescription(param.hPrinter);
  if (withPublicDevmode) m_DeviceModelMgr.SetPublicDevmode(param.pPublicDM);
  m_DeviceModelMgr.SetPrinter(param.hPrinter);
  if (BindDeviceModel(static_cast<BYTE*>(param.pOEMDM)) != S_OK) return false;
  BindHelpers();
  return true;
}

template <typename Sheet>
LRESULT IOemUI::RunSheet(PPROPSHEETUI_INFO info, LPARAM lparam, bool withPublicDevmode) {
  const auto* param = info ? reinterpret_cast<const OEMUIPSPARAM*>(info->lParamInit) : nullptr;
  // One session calls this many times. The first call with a parameter binds the model and makes
  // the sheet; later ones find m_pSheet set and go straight to the callback. If the binding fails
  // no sheet is made and the answer is 0.
  if (!m_pSheet && param && BindSheet(*param, withPublicDevmode)) m_pSheet = std::make_unique<Sheet>(&m_DataMgr);
  if (!m_pSheet) return 0;
  const LRESULT result = PropSheetCallback(m_pSheet.get(), info, lparam);
  // The session's DEVMODEs end with it: the next sheet binds its own.
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) m_pSheet.reset();
  return result;
}

LRESULT IOemUI::DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) {
  const auto* param = info ? reinterpret_cast<const OEMUIPSPARAM*>(info->lParamInit) : nullptr;
  // Both dumps read this same DEVMODE, so comparing them shows what the call changed in it.
  const DEVMODEW* devmode = param ? param->pPublicDM : nullptr;
  LogDevmodeDump(kLogUiDocumentPropertySheets, "<IOemUI::DocumentPropertySheets> in", devmode);
  const LRESULT result = RunSheet<CDocumentPropSheet>(info, lparam, true);
  LogDevmodeDump(kLogUiDocumentPropertySheets, "<IOemUI::DocumentPropertySheets> out", devmode);
  return result;
}

LRESULT IOemUI::DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) {
  const auto* param = info ? reinterpret_cast<const OEMUIPSPARAM*>(info->lParamInit) : nullptr;
  // The core UI must reach the data manager before RunSheet builds the sheet on it, and only for a
  // new session, as poemuiobj comes with that session's parameter.
  if (!m_pSheet && param && m_pCoreUI) m_DataMgr.SetCoreUI(m_pCoreUI, param->poemuiobj);
  return RunSheet<CDevicePropSheet>(info, lparam, false);
}

HRESULT IOemUI::DevQueryPrintEx(POEMUIOBJ, PDEVQUERYPRINT_INFO, PDEVMODEW, PVOID) { return E_NOTIMPL; }

// A cached or constant answer comes without binding the device model; only
// when there is none is the model bound to the call's DEVMODE and asked.
HRESULT IOemUI::DeviceCapabilities(POEMUIOBJ, HANDLE printer, PWSTR, WORD capability, PVOID output, PDEVMODEW public_dm,
                                   PVOID oem_dm, DWORD, DWORD* result) {
  if (!printer || !result || !ClassifyDeviceCapability(capability, m_bPostScriptCore)) return E_NOTIMPL;
  // The handler's cache reads the printer through its handle: a call for
  // another handle gets a handler of its own.
  if (!m_pDevCaps || m_pDevCaps->GetPrinter() != printer)
    m_pDevCaps = std::make_unique<CDevCaps_Handler>(&m_DeviceModelMgr, m_bPostScriptCore, printer, true);
  CDevCaps* caps = m_pDevCaps->FindOrCreate(capability);
  if (!caps) return E_NOTIMPL;
  DWORD answer = 0;
  if (!caps->Query(capability, false, output, answer)) {
    BindDescription(printer);
    if (public_dm) m_DeviceModelMgr.SetPublicDevmode(public_dm);
    m_DeviceModelMgr.SetPrinter(printer);
    if (BindDeviceModel(static_cast<BYTE*>(oem_dm)) != S_OK) return E_NOTIMPL;
    // Loading comes last because it fills the model just bound; the second query then reads from
    // it.
    m_DeviceModelMgr.LoadSettings(printer, SettingsKind::kDevmode, false, false);
    if (!caps->Query(capability, true, output, answer)) return E_NOTIMPL;
  }
  *result = answer;
  // The answer itself leaves through the result pointer; the return value is the code this
  // capability calls for, not a fixed S_OK.
  return static_cast<HRESULT>(caps->GetAnswerCode(capability));
}

void IOemUI::RefreshDeviceCapabilities(HANDLE printer) {
  static constexpr WORD kRefreshed[] = {kDcPapers, kDcBins,   kDcMaxExtent,       kDcCollate,
                                        kDcDuplex, kDcStaple, kDcEnumResolutions, kDcColorDevice};
  // A handler of its own each time: its cache's creation time is the new
  // stamp that tells every user's stored answers they are out of date.
  CDevCaps_HandlerForDevice handler(&m_DeviceModelMgr, m_bPostScriptCore, printer);
  handler.Refresh(kRefreshed, std::size(kRefreshed), kStorePrinterData, false);
}

// The core driver does the upgrade itself, so every answer is E_NOTIMPL;
// the plug-in only carries its stored settings over.
HRESULT IOemUI::UpgradePrinter(DWORD, PBYTE driver_upgrade_info) {
  if (m_DeviceModelMgr.GetSettingsKind() == SettingsKind::kNone || !driver_upgrade_info) return E_NOTIMPL;
  LPWSTR name = nullptr;  // the upgrade information's first field
  // Copied as bytes because a PBYTE promises no alignment for a pointer.
  std::memcpy(&name, driver_upgrade_info, sizeof(name));
  const UniquePrinter printer = OpenUniquePrinter(name, PRINTER_ALL_ACCESS);
  if (!printer.get()) return E_NOTIMPL;
  // Settings are loaded and written back under the same kind, which needs the full access asked
  // for above. The capabilities are refreshed after that, so that they follow the settings carried
  // over.
  m_DeviceModelMgr.LoadSettings(printer.get(), SettingsKind::kDriverUpgrade, false, false);
  m_DeviceModelMgr.StoreSettings(printer.get(), SettingsKind::kDriverUpgrade);
  RefreshDeviceCapabilities(printer.get());
  DeletePrinterDataValue(printer.get(), u"", u"DeviceFontTable");
  return E_NOTIMPL;
}

HRESULT IOemUI::PrinterEvent(PWSTR printer_name, INT driver_event, DWORD, LPARAM) {
  if (driver_event == kPrinterEventLinkRemoved || driver_event == kPrinterEventDelete) {
    const UniquePrinter printer = OpenUniquePrinter(printer_name);
    // A printer that cannot be opened is passed over, and the event still counts as handled.
    if (printer.get()) ResetDontShowAgainForPrinter(printer.get());
    return S_OK;
  }
  if (driver_event != kPrinterEventInitialize) return E_NOTIMPL;
  const UniquePrinter printer = OpenUniquePrinter(printer_name, PRINTER_ALL_ACCESS);
  if (printer.get()) InitializePrinter(printer.get());
  return S_OK;
}

void IOemUI::InitializePrinter(HANDLE printer) {
  std::u16string id;
  // The path joins the registry root and the printer's id with a backslash: root "A" and id "7"
  // give "A\7". Without an id nothing is stored.
  if (GetOrCreatePrinterId(printer, &id))
    SetPrinterDataString(printer, u"", u"UserEntrySubPath", GetUserRegistryRoot(printer) + u"\\" + id);
  if (!m_pDevmodeHandler) m_pDevmodeHandler = CDevmodeHandler::CreateForRequests(printer);
  if (!m_pDevmodeHandler) return;
  // The loan ends with this method, before PrinterEvent closes the handle, so the handler, which
  // outlives the event, is not left using it.
  const CDevmodeHandler::PrinterLoan loan(*m_pDevmodeHandler, printer);
  // The stored default is renewed before it is loaded, so the model below starts from the new one.
  m_pDevmodeHandler->RefreshStoredDefault();
  const BYTE* defaultPart = m_pDevmodeHandler->LoadDefaultOemDevmode();
  BindDescription(printer);
  m_DeviceModelMgr.SetPrinter(printer);
  // The manager reads the stored default; it never writes through it.
  BindDeviceModel(const_cast<BYTE*>(defaultPart));
  m_DeviceModelMgr.LoadSettings(printer, SettingsKind::kPrinterInit, false, false);
  m_DeviceModelMgr.StoreSettings(printer, SettingsKind::kPrinterInit);
  RefreshDeviceCapabilities(printer);
  CDriverCustomizeInfo customize(&m_DeviceModelMgr, printer);
  customize.StoreCustomizedDriverFlag();
  if (m_bPostScriptCore && customize.IsCustomizedDriver()) m_pDevmodeHandler->ApplyCustomizeInfo(&m_DeviceModelMgr);
  std::u16string modules;
  // The lookup can give several names parted by commas, and the last is stored: "a.dll,b.dll"
  // gives "b.dll". Without a comma find_last_of returns npos, npos + 1 wraps to 0, and the whole
  // text is kept.
  if (m_pDescription && LookupDefaultResourceDll(m_pDescription, "String", modules))
    SetPrinterDataString(printer, u"", u"ResourseStringdll", modules.substr(modules.find_last_of(u',') + 1));
  // A data manager of its own, with only the device model set, since BindHelpers has not been
  // called here for m_DataMgr.
  CDataMgr fonts;
  fonts.SetDeviceModelMgr(&m_DeviceModelMgr);
  CreateFontSubstitute(&fonts, printer)->ApplyDefaultTable();
}

HRESULT IOemUI::DriverEvent(DWORD, DWORD, LPBYTE, LPARAM) { return E_NOTIMPL; }

HRESULT IOemUI::QueryColorProfile(HANDLE, POEMUIOBJ, PDEVMODEW, PVOID, ULONG, VOID*, ULONG*, FLONG*) {
  return E_NOTIMPL;
}

HRESULT IOemUI::FontInstallerDlgProc(HWND, UINT, WPARAM, LPARAM) { return E_NOTIMPL; }

HRESULT IOemUI::UpdateExternalFonts(HANDLE, HANDLE, PWSTR) { return E_NOTIMPL; }

HRESULT IOemUI::QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info) {
  HRESULT result = E_NOTIMPL;
  if (level == 4 && info) {
    // The flags are read, extended by one bit and written back, so bits set by the caller survive.
    // Copying bytes avoids relying on the buffer's alignment.
    DWORD flags = 0;
    std::memcpy(&flags, info + offsetof(ATTRIBUTE_INFO_4, dwDuplexFlags), sizeof flags);
    flags |= DONT_SEND_EXTRA_PAGES_FOR_DUPLEX;
    std::memcpy(info + offsetof(ATTRIBUTE_INFO_4, dwDuplexFlags), &flags, sizeof flags);
    result = S_OK;
  }
  // A Unidrv core is done at level 4 once the duplex flag is set. A PostScript core goes on to the
  // collation check at level 4 too, and levels 1 to 3 go there for both cores.
  if (level == 4 && !m_bPostScriptCore) return result;
  // The copies field lies at the same place at every level the spooler asks.
  if (!info || level < 1 || level > 4) return E_NOTIMPL;
  BindDescription(printer);
  m_DeviceModelMgr.SetPrinter(printer);
  m_DeviceModelMgr.SetPublicDevmode(devmode);
  result = E_NOTIMPL;
  if (BindDeviceModel(nullptr) == S_OK) {
    BindHelpers();
    if (!m_DataMgr.IsSettingsLoaded()) m_DataMgr.LoadSettings(printer, SettingsKind::kJobPopup, true, false);
    result = CheckHostCollation(info);
  }
  // The spooler's DEVMODE is lent for this call only.
  m_DeviceModelMgr.SetPublicDevmode(nullptr);
  return result;
}

HRESULT IOemUI::CheckHostCollation(LPBYTE info) {
  std::string collate, hardDisk, ramDisk;
  if (FAILED(m_DataMgr.GetCurrentOptionA("Collate", collate))) return E_NOTIMPL;
  // With collation off the copy count stays as the spooler gave it.
  if (collate == "Off") return S_OK;
  // Without a disk the device cannot collate: the spooler sends each copy.
  if (SUCCEEDED(m_DataMgr.GetCurrentOptionA("HardDisk", hardDisk)) &&
      SUCCEEDED(m_DataMgr.GetCurrentOptionA("RamDisk", ramDisk)) && hardDisk == "False" && ramDisk == "False") {
    const DWORD one = 1;
    std::memcpy(info + offsetof(ATTRIBUTE_INFO_4, dwDrvNumberOfCopies), &one, sizeof one);
  }
  return S_OK;
}

HRESULT IOemUI::HideStandardUI(DWORD) { return S_OK; }

HRESULT IOemUI::DocumentEvent(HANDLE printer, HDC hdc, INT escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out,
                              INT* result) {
  // The event's own outcome goes to the result pointer and the HRESULT is S_OK either way; without
  // that pointer the event is not run at all.
  if (!result) return S_OK;
  const int kind = m_bPostScriptCore ? kDocEventPostScript : kDocEventUnidrv;
  *result = HandleDocumentEvent(printer, hdc, escape, in_size, in, out_size, out, m_pCoreHelper, kind);
  return S_OK;
}

}  // namespace Qvpf
