// Small plain functions the render core shares. Results as each line says;
// texts a helper hands out are GlobalAlloc'ed and freed by the caller with
// GlobalFree unless it says otherwise. None sets the last error.
#pragma once

#include <cstddef>
#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class COemPDEVUni;
class IDeviceModelMgr;
struct RenderContext;

// The plug-in's own module, whose folder holds its configuration; set by the
// module's entry. Setting it again forgets the folder computed before.
void SetPluginModule(HMODULE module);

// The plug-in module's folder with its trailing backslash, at most size - 1
// characters, always terminated. 0 when the module's file name cannot be read.
int GetDriverDirectory(LPWSTR buffer, DWORD size);

// The folder "WIN2000" in the driver's own log folder, created when missing,
// with a trailing backslash, in a buffer of 260 characters. Neither folder is
// reached through a link. 0 when it cannot be had.
int EnsureDebugLogFolder(LPWSTR buffer);

// One use of the resource-string module by a render context; the module is
// loaded for the first and freed with the last. Its name is the printer's
// data value "ResourseStringdll", else the text after the first comma of the
// description's default "String" module, which is then kept in that value.
// It is loaded as data, from the plug-in's folder, and only by a bare file
// name. ReleaseResourceDll gives one use back.
void LoadResourceDll(COemPDEVUni* pdev);
void LoadResourceDllFor(HANDLE printer, CDeviceDescription_PlugIn* description);
void ReleaseResourceDll();
// The module's handle, null while none is loaded.
HMODULE GetResourceModule();
// The resource-string module's name as LoadResourceDll finds it (and keeps
// it in the printer's data); empty when neither source names one.
std::u16string GetResourceStringModuleName(HANDLE printer, CDeviceDescription_PlugIn* description);

// "%s%d" of resource string 26102 (at most 32 characters; "Custom" without
// it) and index + 1, cut to the buffer's size. 0 for a null buffer.
int MakeCustomFormName(WORD index, LPWSTR buffer, DWORD size);
// Resource string 8308, at most 4 decimal digits. 1 on success.
int LoadLanguageNumber(DWORD* number);

// The user's name: the system's, or the machine's "DefaultUserName" when the
// user is "System" (or cannot be read), else "UnknownUser"; leading spaces
// and ideographic spaces skipped (a name of only those is "UnknownUser").
// Answers a pointer into the buffer; null for no buffer.
LPWSTR GetJobUserName(LPWSTR buffer, DWORD size);

// The paper class of the user's country: 0 for the letter countries (1-2,
// 50-54, 56-59, 500-592, 594-599), 1 for the others. 1 on success, 0 when
// the locale cannot be read.
int GetRegionPaperClass(WORD* paperClass);
// The class of the user's country (0 when not in the table); with `fold`,
// class 2 reads 1 and class 3 reads 0. 1 on success.
int GetCountryClass(BYTE* countryClass, BOOL fold);
// The flag of the user's country (0 when not in the table), 254 when the
// locale cannot be read; the first answer holds for the process.
BYTE GetCountryFlag();

// The code page when it is not 0 and the system converts in it, else the
// active ANSI code page.
UINT GetUsableCodePage(UINT codePage);
// New GlobalAlloc'ed copies in the ANSI code page and back. The ANSI length
// leaves out the terminator, the wide count takes it in. 1 on success.
int WideToAnsiAlloc(LPCWSTR text, LPSTR* out, DWORD* length);
int AnsiToWideAlloc(LPCSTR text, LPWSTR* out, DWORD* count);
// The converted length counted character by character; a size of 0 answers
// that length + 1; otherwise converts into the buffer and terminates it.
// 0 for a negative size, a missing buffer, or one too small for the text and
// its terminator.
int WideToAnsiCounted(UINT codePage, LPCWSTR text, LPSTR buffer, int size);
// Zero-filled copies: counted length + 2 bytes; length + 1 wide characters.
LPSTR WideToAnsiDup(LPCWSTR text);
LPWSTR AnsiToWideDup(LPCSTR text, DWORD* count);

// The host program is the 32-bit application print host. 1 or 0.
int IsSplWow64Host();
// The host program's file name, GlobalAlloc'ed; null when unknown.
LPWSTR GetHostExeName();

// 0x100-0x102 for the Windows 9x line, 0x200 (before 4), 0x201 (4) and
// 0x202 (5 or later) for NT, 0 for others. 1, or -1 when the version
// cannot be read.
int GetOsVersionCode(WORD* code);
// -1 when the version cannot be read; 0 (code untouched) for the codes
// 0x100, 0x101, 0x200 and 0x201; otherwise writes 0x200 and answers 1.
int GetLegacyOsCode(WORD* code);
BOOL IsOsVersion51OrLater();

// The printer's DRIVER_INFO of the level, GlobalAlloc'ed; null on failure.
LPBYTE GetPrinterDriverInfo(HANDLE printer, DWORD level);
// The system clock as seconds since 1970-01-01 00:00 UTC, as the C
// runtime's time() counts them.
LONGLONG GetUnixTime();
// The printer's PRINTER_INFO_5, GlobalAlloc'ed; null on failure.
PRINTER_INFO_5W* GetPrinterInfo5(HANDLE printer);

// The program's scramble of 18 bytes, Base64-encoded (at most 25 characters
// with the terminator). 0 on success, -10 when no block can be had, else the
// scramble's or encoder's status.
int ScrambleAndEncode(const BYTE* bytes, char* text, int capacity);

// A description keyword's value, or a feature attribute's first value, cut
// to what a buffer of `room` bytes holds with its terminator. False without
// a manager or value.
bool ReadKeyword(IDeviceModelMgr* manager, const char* keyword, size_t room, std::string& value);
bool ReadFeatureAttribute(IDeviceModelMgr* manager, const char* feature, const char* attribute, size_t room,
                          std::string& value);

// Device-description keywords and feature attributes read through a device
// model manager (a missing manager or value is a failed read), and the same
// through a render context's PDEV object. Values are compared exactly.
// "*RMColorDevice:": "BW" 1, "COLOR" 2, "COLORONLY" 18. 0 on success, 1 on
// failure.
int GetColorDeviceKind(IDeviceModelMgr* manager, BYTE* kind);
int GetColorDeviceKind(RenderContext* context, BYTE* kind);
// "*RMDeviceMode:": "PRINTER" 0, "DIRECTFAX" 1, "PRINTER_MN" 2, "MF_MN" 3.
int GetDeviceMode(IDeviceModelMgr* manager, BYTE* mode);
int GetDeviceMode(RenderContext* context, BYTE* mode);
// 1 + the device mode; 0 for no context or a failed read.
int GetDeviceModeCode(RenderContext* context);
// "*RMFontStream:" as a decimal number.
int GetFontStreamSetting(IDeviceModelMgr* manager, DWORD* value);
int GetFontStreamSetting(RenderContext* context, DWORD* value);
// 1 when the description supports the capability (its keyword is "True"),
// else 0, also for an unknown code or a failed read.
int QueryCapSupport(IDeviceModelMgr* manager, DWORD capability);
int QueryCapSupport(RenderContext* context, DWORD capability);
// The file name of a render module by kind (1 "*RMTzoDLL:", 4 "*RMTzoIFDLL:",
// 5 "*RMMMRDLL:"); only a bare file name is taken. 0 on success, 1 on
// failure (and for other kinds).
int GetRenderModuleDllName(IDeviceModelMgr* manager, DWORD kind, LPWSTR name, DWORD size);
int GetRenderModuleDllName(RenderContext* context, DWORD kind, LPWSTR name, DWORD size);
// The printer driver's folder and the module's name, GlobalAlloc'ed; null
// when either cannot be had.
LPWSTR GetRenderModuleDllPath(IDeviceModelMgr* manager, HANDLE printer, DWORD kind);
LPWSTR GetRenderModuleDllPath(RenderContext* context, HANDLE printer, DWORD kind);
// "*RegSubKey:" with a backslash appended, at most 512 characters, cut to
// the buffer. 0 on success; 1 for a failed read or an empty value (the text,
// then empty, is still written).
int GetDriverRegistryKey(IDeviceModelMgr* manager, LPWSTR key, DWORD size);
int GetDriverRegistryKey(RenderContext* context, LPWSTR key, DWORD size);
// The "DefaultOption" of the feature "FormFolder" with a backslash appended
// (at most 259 characters before it), GlobalAlloc'ed; null when unknown.
LPWSTR GetFormFolder(IDeviceModelMgr* manager);
LPWSTR GetFormFolder(RenderContext* context);
// The feature's "*MinValue:" and "*MaxValue:" as decimal numbers. 1 on
// success.
int GetFeatureValueRange(IDeviceModelMgr* manager, const char* feature, LONG* minimum, LONG* maximum);
int GetFeatureValueRange(COemPDEVUni* pdev, const char* feature, LONG* minimum, LONG* maximum);

}  // namespace Qvpf
