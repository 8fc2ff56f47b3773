// The resource-string module the render contexts share, loaded for the
// first and freed with the last, and the texts read from it.
//
// Unlike the render core's 0 and -1, these answer 1 on success and 0 on
// failure.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDeviceDescription_PlugIn;
class COemPDEVUni;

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

}  // namespace Qvpf
