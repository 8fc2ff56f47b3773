// What every page, dialog and control of a sheet knows of the sheet: its
// printer, whether the user may change settings, how the sheet was opened
// (the host kind, which decides where applied settings are stored), and the
// core driver's sheet handle and function through which pages are added.
#pragma once

#include <string>
#include <utility>

#include <win/compstui.h>
#include <win/prcomoem.h>
#include <win/windows.h>

namespace Qvpf {

// The sheet kinds.
inline constexpr DWORD kSheetDocument = 1;
inline constexpr DWORD kSheetDevice = 2;

// How a sheet was opened, as GetSheetInvocationSource tells it: a document
// sheet with DM_USER_DEFAULT is 1 when its owner shows the printing-defaults
// caption, else 2.
inline constexpr DWORD kHostDeviceProperties = 0;
inline constexpr DWORD kHostPrintingDefaults = 1;
inline constexpr DWORD kHostPrintingPreferences = 2;
inline constexpr DWORD kHostApplication = 3;
inline constexpr DWORD kHostNoParameters = 4;
inline constexpr DWORD kHostUnknown = 10;

// Flags of the sheet parameters.
inline constexpr DWORD kDocumentNoPermission = 0x20;
inline constexpr DWORD kDocumentUserDefault = 0x40;
inline constexpr DWORD kDeviceNoPermission = 0x01;

class CSystemUIInfo {
 public:
  // `params` (may be null) is copied; the printer and its name come from it.
  CSystemUIInfo(HANDLE comPropSheet, const OEMUIPSPARAM* params, PFNCOMPROPSHEET comPropSheetFunction, DWORD sheetKind);
  virtual ~CSystemUIInfo() = default;

  // The driver's help file; false when the driver has none.
  virtual bool GetHelpFile(std::u16string& path) const;
  // Worked out once from the sheet's parameters and its window chain.
  DWORD GetUIHostKind(HWND owner, DWORD* extra);

  HANDLE GetPrinter() const { return m_hPrinter; }
  const std::u16string& GetPrinterName() const { return m_printerName; }
  bool IsEditable() const { return m_editable; }
  // For the rest of the sheet's life the user may change nothing.
  void ClearEditable() { m_editable = false; }
  // The window whose initialisation prepares the settings; it is told to
  // show the queued messages once it is open.
  void SetInitWindow(HWND window) { m_hInitWindow = window; }
  HWND GetInitWindow() const { return m_hInitWindow; }
  DWORD GetSheetKind() const { return m_sheetKind; }
  HANDLE GetComPropSheet() const { return m_hComPropSheet; }
  PFNCOMPROPSHEET GetComPropSheetFunction() const { return m_pfnComPropSheet; }
  // Null without sheet parameters.
  const OEMUIPSPARAM* GetParams() const { return m_hasParams ? &m_params : nullptr; }
  // True the first time a page of the sheet asks: the device-status tool
  // starts once a sheet, whichever of its pages opens first.
  bool TakeStatusToolStart() { return !std::exchange(m_statusToolStarted, true); }

 protected:
  // A sheet without parameters, for a print-time dialog of the printer.
  CSystemUIInfo(HANDLE printer, std::u16string printerName);

 private:
  HANDLE m_hPrinter = nullptr;
  std::u16string m_printerName;
  bool m_editable = true;
  DWORD m_hostKind = kHostUnknown;
  DWORD m_hostKindExtra = 0;
  DWORD m_sheetKind = kSheetDocument;
  HANDLE m_hComPropSheet = nullptr;
  PFNCOMPROPSHEET m_pfnComPropSheet = nullptr;
  OEMUIPSPARAM m_params{};
  bool m_hasParams = false;
  HWND m_hInitWindow = nullptr;
  bool m_statusToolStarted = false;
};

// The UI information of a print-time dialog, from the printer alone.
class CPrintingUIInfo : public CSystemUIInfo {
 public:
  explicit CPrintingUIInfo(HANDLE printer);
};

}  // namespace Qvpf
