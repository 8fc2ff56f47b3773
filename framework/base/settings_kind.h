// The kinds of settings the settings stores load and save together; each
// kind gives every store its own route. The numbers cross the device model's
// StoreSettings/LoadSettings calls and are kept as they are.
#pragma once

#include <win/windows.h>

namespace Qvpf::SettingsKind {

// Settings read for DEVMODE handling and the device capabilities.
inline constexpr DWORD kDevmode = 0;
// The printer-wide defaults written by the data escape.
inline constexpr DWORD kPrinterDefault = 1;
// The property sheets' result kept as the user's default ("PrinterPreference").
inline constexpr DWORD kUserDefault = 2;
// The property sheets' result kept with a document-property file name.
inline constexpr DWORD kDocumentSheet = 3;
// The job-time pop-up values.
inline constexpr DWORD kJobPopup = 4;
// A saved setting, found by the current "SettingName".
inline constexpr DWORD kSavedSetting = 5;
// The document-property file.
inline constexpr DWORD kDocPropFile = 6;
// Printer initialisation: the description's defaults saved to printer data.
inline constexpr DWORD kPrinterInit = 7;
// Driver upgrade: printer data read and saved again.
inline constexpr DWORD kDriverUpgrade = 8;
// The installed device options.
inline constexpr DWORD kDeviceOptions = 9;
// No settings loaded yet (the manager's kind after construction).
inline constexpr DWORD kNone = 10;

}  // namespace Qvpf::SettingsKind
