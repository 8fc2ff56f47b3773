// The core printer driver's user-interface side as the host plays it: it
// loads the UI plug-in that the printer's driver names as its configuration
// module, drives it through IPrintOemUI2 in the order the real core does
// (class object, GetInfo, PublishDriverInterface with the core helper, then
// with the core's UI services), makes the DEVMODE with it (size, default,
// merge) and opens the printing-preferences and printer-properties sheets
// through the common property-sheet UI, where the plug-in's pages replace
// the core's standard ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/compstui.h>
#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/com_ref.h"
#include "framework/base/handles.h"

namespace qvhost {

class CoreHelperUni;
class CoreUiServices;

// The sheet flags of the printing preferences (the user's own defaults) and
// of a sheet the user may not change.
inline constexpr DWORD kSheetUserDefault = 0x40;      // DM_USER_DEFAULT
inline constexpr DWORD kDocumentNoPermission = 0x20;  // DM_NOPERMISSION
inline constexpr DWORD kDeviceNoPermission = 0x01;    // DPS_NOPERMISSION

class CoreUi {
 public:
  // Opens the printer and loads and starts its UI plug-in up to the core's
  // UI services. Null with `error` set when the printer does not open, its
  // driver names no configuration module that loads, the module lacks the
  // class object, or the plug-in refuses a step. The one entry point for
  // everything the core's UI side asks of the plug-in.
  static std::unique_ptr<CoreUi> Load(const std::u16string& printer, std::string& error);
  ~CoreUi();
  CoreUi(const CoreUi&) = delete;
  CoreUi& operator=(const CoreUi&) = delete;

  IPrintOemUI2& plugin() const { return *plugin_; }
  HANDLE printer() const { return printer_.get(); }
  const std::u16string& printer_name() const { return printer_name_; }
  // The Windows path of the loaded module, in the driver folder.
  const std::string& library_path() const { return library_path_; }
  DWORD signature() const { return signature_; }
  // The UI object the core hands the plug-in with every sheet; its UI
  // services serve this one only.
  POEMUIOBJ ui_object() { return &ui_object_; }

  // The DEVMODE a sheet edits: the core's default with the plug-in's default
  // part (OEMDM_SIZE, OEMDM_DEFAULT), an application's `input` (untrusted,
  // or null) merged into it (OEMDM_MERGE). False with `error` set.
  bool MakeDevmode(const DEVMODEW* input, std::vector<BYTE>& devmode, std::string& error);
  // The DEVMODE the printing preferences edit: MakeDevmode over the user's
  // default of the printer (what the user applied or stored last), or over
  // the driver's default merged once when the user has none yet.
  bool MakeUserDefaultDevmode(std::vector<BYTE>& devmode, std::string& error);

  // What the spooler does when the printer is added: the plug-in's
  // printer-initialize event (its identity for the user's store, its
  // resource module, the font substitution table, the capability cache).
  // False with `error` set.
  bool InitializeNewPrinter(std::string& error);

  // Runs the document sheet modally over `devmode` (one MakeDevmode gave)
  // with the sheet flags (kSheetUserDefault for the printing preferences).
  // After OK `devmode` holds the applied settings merged into the default
  // as the core keeps them, with kSheetUserDefault kept as the user's default
  // of the printer (StoreError then tells whether it was kept); after cancel
  // it is unchanged. The common property-sheet UI's answer; `result` is
  // CPSUI_OK when applied.
  LONG DocumentPropertySheets(HWND owner, DWORD flags, std::vector<BYTE>& devmode, DWORD& result);
  // The Windows error with which the last document sheet's settings could
  // not be kept as the user's default; ERROR_SUCCESS when they were.
  DWORD StoreError() const { return store_error_; }
  // The printer-properties sheet, likewise.
  LONG DevicePropertySheets(HWND owner, DWORD flags, DWORD& result);

 private:
  struct SheetCall;

  CoreUi();
  bool Start(const std::u16string& printer, std::string& error);
  bool LoadPlugin(const std::u16string& path, std::string& error);
  bool PublishHelpers(std::string& error);
  LONG RunSheet(SheetCall& call, HWND owner, DWORD& result);
  static LONG CALLBACK CoreSheetFunction(PPROPSHEETUI_INFO info, LPARAM lparam);
  static LONG CALLBACK PluginSheetFunction(PPROPSHEETUI_INFO info, LPARAM lparam);

  // Released in the reverse order: the plug-in first, the printer last.
  Qvpf::UniquePrinter printer_;
  std::u16string printer_name_;
  std::string library_path_;
  Qvpf::UniqueModule library_;
  Qvpf::ComRef<CoreHelperUni> helper_;
  Qvpf::ComRef<CoreUiServices> services_;
  Qvpf::ComRef<IPrintOemUI2> plugin_;
  OEMUIOBJ ui_object_{sizeof(OEMUIOBJ), nullptr};
  std::u16string sheet_title_;
  DWORD signature_ = 0;
  DWORD store_error_ = ERROR_SUCCESS;
};

// The configuration module of the printer's driver, as the spooler gives it
// (a file of the driver folder); empty when the spooler knows no driver.
std::u16string ConfigModuleOf(HANDLE printer);
// Copies a UI plug-in library (a Windows path) into the printer's driver
// folder as its configuration module. False with `error` set.
bool InstallUiPlugin(HANDLE printer, const std::u16string& library, std::string& error);
// The UI plug-in this build makes (or the installation holds), as a Windows
// path; empty while the build makes none or has not made it yet.
std::u16string BuiltUiPlugin();
// InstallUiPlugin of the built plug-in for the printer; true with nothing
// done when the build made none.
bool InstallBuiltUiPlugin(const std::u16string& printer_name, std::string& error);

}  // namespace qvhost
