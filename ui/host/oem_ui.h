// The object the core printer driver enters the UI plug-in through: it
// takes the core's helper and UI services, answers GetInfo, keeps the
// private DEVMODE part through the framework's DEVMODE handler, and binds
// its device model and the data manager's helpers for the sheets.
#pragma once

#include <memory>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/plugin_object.h"
#include "framework/model/device_model_mgr.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

class CDevCaps_Handler;
class CDevmodeHandler;
class CDeviceDescription_PlugIn;
class CLayoutHandler;
class CPropSheet;
class CResourceHandler;
class ICstHandler;

// Which core driver loaded the plug-in, process-wide.
inline constexpr DWORD kUiCoreUnidrv = 0;
inline constexpr DWORD kUiCorePostScript = 1;
inline constexpr DWORD kUiCoreUnknown = 2;
DWORD GetUiCoreKind();

// The module's live COM objects (plug-in objects and print-ticket providers).
LONG UiLiveObjectCount();

class IOemUI final : public CPluginObject<IPrintOemUI2, IID_IPrintOemUI, IID_IPrintOemUI2> {
 public:
  IOemUI();

  HRESULT STDMETHODCALLTYPE GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT STDMETHODCALLTYPE DevMode(DWORD mode, POEMDMPARAM param) override;

  HRESULT STDMETHODCALLTYPE PublishDriverInterface(IUnknown* unknown) override;
  HRESULT STDMETHODCALLTYPE CommonUIProp(DWORD mode, POEMCUIPPARAM param) override;
  LRESULT STDMETHODCALLTYPE DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) override;
  LRESULT STDMETHODCALLTYPE DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) override;
  HRESULT STDMETHODCALLTYPE DevQueryPrintEx(POEMUIOBJ uiobj, PDEVQUERYPRINT_INFO info, PDEVMODEW public_dm,
                                            PVOID oem_dm) override;
  HRESULT STDMETHODCALLTYPE DeviceCapabilities(POEMUIOBJ uiobj, HANDLE printer, PWSTR device_name, WORD capability,
                                               PVOID output, PDEVMODEW public_dm, PVOID oem_dm, DWORD old_result,
                                               DWORD* result) override;
  HRESULT STDMETHODCALLTYPE UpgradePrinter(DWORD level, PBYTE driver_upgrade_info) override;
  HRESULT STDMETHODCALLTYPE PrinterEvent(PWSTR printer_name, INT driver_event, DWORD flags, LPARAM lparam) override;
  HRESULT STDMETHODCALLTYPE DriverEvent(DWORD driver_event, DWORD level, LPBYTE driver_info, LPARAM lparam) override;
  HRESULT STDMETHODCALLTYPE QueryColorProfile(HANDLE printer, POEMUIOBJ uiobj, PDEVMODEW public_dm, PVOID oem_dm,
                                              ULONG query_mode, VOID* profile_data, ULONG* profile_size,
                                              FLONG* profile_flags) override;
  HRESULT STDMETHODCALLTYPE FontInstallerDlgProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  HRESULT STDMETHODCALLTYPE UpdateExternalFonts(HANDLE printer, HANDLE heap, PWSTR cartridges) override;
  HRESULT STDMETHODCALLTYPE QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level,
                                               LPBYTE attribute_info) override;
  HRESULT STDMETHODCALLTYPE HideStandardUI(DWORD mode) override;
  HRESULT STDMETHODCALLTYPE DocumentEvent(HANDLE printer, HDC hdc, INT escape, ULONG in_size, PVOID in, ULONG out_size,
                                          PVOID out, INT* result) override;

  // The facade the sheets, pages and controls read and write settings through.
  CDataMgr& GetDataMgr() { return m_DataMgr; }

 private:
  ~IOemUI();
  void BindDescription(HANDLE printer);
  HRESULT BindDeviceModel(BYTE* privatePart);
  void BindHelpers();
  // Binds the sheet's printer, DEVMODEs and helpers; false when the device
  // model cannot be bound.
  bool BindSheet(const OEMUIPSPARAM& param, bool withPublicDevmode);
  // Runs the sheet call on the sheet, made first when there is none; 0 when
  // it cannot be made.
  template <typename Sheet>
  LRESULT RunSheet(PPROPSHEETUI_INFO info, LPARAM lparam, bool withPublicDevmode);
  HRESULT DefaultDevmode(POEMDMPARAM param);
  // The printer's per-user key, its stored settings and its resource-string
  // module as a new printer starts with them.
  void InitializePrinter(HANDLE printer);
  // Stores the printer's capability answers for all its users.
  void RefreshDeviceCapabilities(HANDLE printer);
  // Leaves the collated copies to the spooler (one copy from the driver)
  // when the device has no disk to collate on; E_NOTIMPL when "Collate"
  // cannot be read.
  HRESULT CheckHostCollation(LPBYTE info);

  IPrintCoreHelper* m_pCoreHelper = nullptr;
  IPrintCoreUI2* m_pCoreUI = nullptr;
  std::unique_ptr<CPropSheet> m_pSheet;
  CDeviceModelMgr m_DeviceModelMgr;
  std::unique_ptr<CDevmodeHandler> m_pDevmodeHandler;
  CDeviceDescription_PlugIn* m_pDescription = nullptr;  // the process's, never freed here
  std::unique_ptr<CLayoutHandler> m_pLayoutHandler;
  std::unique_ptr<ICstHandler> m_pCstHandler;
  std::unique_ptr<CResourceHandler> m_pResourceHandler;
  CDataMgr m_DataMgr;
  // The device-capabilities answers, for the printer handle it was made for.
  std::unique_ptr<CDevCaps_Handler> m_pDevCaps;
  bool m_bPostScriptCore = false;
};

}  // namespace Qvpf
