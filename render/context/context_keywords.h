// The description keywords of description_keywords.h read through a render
// context's (or a PDEV object's) device model manager; a context without
// one is a failed read. Results as there: the readers answer 0 on success
// and 1 on failure, not the render core's 0 and -1.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class COemPDEVUni;
struct RenderContext;

int GetColorDeviceKind(RenderContext* context, BYTE* kind);
int GetDeviceMode(RenderContext* context, BYTE* mode);
// 1 + the device mode; 0 for no context or a failed read.
int GetDeviceModeCode(RenderContext* context);
int GetFontStreamSetting(RenderContext* context, DWORD* value);
int QueryCapSupport(RenderContext* context, DWORD capability);
int GetRenderModuleDllName(RenderContext* context, DWORD kind, LPWSTR name, DWORD size);
LPWSTR GetRenderModuleDllPath(RenderContext* context, HANDLE printer, DWORD kind);
int GetDriverRegistryKey(RenderContext* context, LPWSTR key, DWORD size);
LPWSTR GetFormFolder(RenderContext* context);
int GetFeatureValueRange(COemPDEVUni* pdev, const char* feature, LONG* minimum, LONG* maximum);

}  // namespace Qvpf
