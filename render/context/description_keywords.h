// The device description's keywords and feature attributes the render core
// reads through a device model manager. Unlike the render core's 0 and -1,
// the readers answer 0 on success and 1 on failure, the others as each
// line says.
#pragma once

#include <cstddef>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

// A description keyword's value, or a feature attribute's first value, cut
// to what a buffer of `room` bytes holds with its terminator. False without
// a manager or value.
bool ReadKeyword(IDeviceModelMgr* manager, const char* keyword, size_t room, std::string& value);
bool ReadFeatureAttribute(IDeviceModelMgr* manager, const char* feature, const char* attribute, size_t room,
                          std::string& value);

// Device-description keywords and feature attributes read through a device
// model manager (a missing manager or value is a failed read). Values are
// compared exactly.
// "*RMColorDevice:": "BW" 1, "COLOR" 2, "COLORONLY" 18. 0 on success, 1 on
// failure.
int GetColorDeviceKind(IDeviceModelMgr* manager, BYTE* kind);
// "*RMDeviceMode:": "PRINTER" 0, "DIRECTFAX" 1, "PRINTER_MN" 2, "MF_MN" 3.
int GetDeviceMode(IDeviceModelMgr* manager, BYTE* mode);
// "*RMFontStream:" as a decimal number.
int GetFontStreamSetting(IDeviceModelMgr* manager, DWORD* value);
// 1 when the description supports the capability (its keyword is "True"),
// else 0, also for an unknown code or a failed read.
int QueryCapSupport(IDeviceModelMgr* manager, DWORD capability);
// The file name of a render module by kind (1 "*RMTzoDLL:", 4 "*RMTzoIFDLL:",
// 5 "*RMMMRDLL:"); only a bare file name is taken. 0 on success, 1 on
// failure (and for other kinds).
int GetRenderModuleDllName(IDeviceModelMgr* manager, DWORD kind, LPWSTR name, DWORD size);
// The printer driver's folder and the module's name, GlobalAlloc'ed; null
// when either cannot be had.
LPWSTR GetRenderModuleDllPath(IDeviceModelMgr* manager, HANDLE printer, DWORD kind);
// "*RegSubKey:" with a backslash appended, at most 512 characters, cut to
// the buffer. 0 on success; 1 for a failed read or an empty value (the text,
// then empty, is still written).
int GetDriverRegistryKey(IDeviceModelMgr* manager, LPWSTR key, DWORD size);
// The "DefaultOption" of the feature "FormFolder" with a backslash appended
// (at most 259 characters before it), GlobalAlloc'ed; null when unknown.
LPWSTR GetFormFolder(IDeviceModelMgr* manager);
// The feature's "*MinValue:" and "*MaxValue:" as decimal numbers. 1 on
// success.
int GetFeatureValueRange(IDeviceModelMgr* manager, const char* feature, LONG* minimum, LONG* maximum);

}  // namespace Qvpf
