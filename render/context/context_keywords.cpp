// The render core's helpers over a render context: the same as their
// manager forms, through the context's PDEV object.
#include "render/context/context_keywords.h"

#include "render/context/description_keywords.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"

namespace Qvpf {

namespace {

// Reads from a render context or PDEV object are passed to the overload of the same name that
// takes a device model manager. ManagerOf yields null when the context or its PDEV object is
// missing, and the manager forms accept null, so the wrappers make no checks of their own. The
// type of the first argument picks the overload, which keeps a wrapper from calling itself.
IDeviceModelMgr* ManagerOf(RenderContext* context) {
  return context && context->pdev ? context->pdev->GetDeviceModel() : nullptr;
}

}  // namespace

int GetColorDeviceKind(RenderContext* context, BYTE* kind) { return GetColorDeviceKind(ManagerOf(context), kind); }
int GetDeviceMode(RenderContext* context, BYTE* mode) { return GetDeviceMode(ManagerOf(context), mode); }

int GetDeviceModeCode(RenderContext* context) {
  BYTE mode = 0;
  // Adding 1 keeps mode 0 apart from a failure: "PRINTER" gives 1, "DIRECTFAX" 2, a failed read 0.
  return GetDeviceMode(context, &mode) == 0 ? mode + 1 : 0;
}

int GetFontStreamSetting(RenderContext* context, DWORD* value) {
  return GetFontStreamSetting(ManagerOf(context), value);
}
int QueryCapSupport(RenderContext* context, DWORD capability) {
  // Capabilities with a fixed answer need no manager, so 0x10000 gives 1 even for a null context.
  return QueryCapSupport(ManagerOf(context), capability);
}
int GetRenderModuleDllName(RenderContext* context, DWORD kind, LPWSTR name, DWORD size) {
  return GetRenderModuleDllName(ManagerOf(context), kind, name, size);
}
LPWSTR GetRenderModuleDllPath(RenderContext* context, HANDLE printer, DWORD kind) {
  return GetRenderModuleDllPath(ManagerOf(context), printer, kind);
}
int GetDriverRegistryKey(RenderContext* context, LPWSTR key, DWORD size) {
  return GetDriverRegistryKey(ManagerOf(context), key, size);
}
LPWSTR GetFormFolder(RenderContext* context) { return GetFormFolder(ManagerOf(context)); }

int GetFeatureValueRange(COemPDEVUni* pdev, const char* feature, LONG* minimum, LONG* maximum) {
  return GetFeatureValueRange(pdev ? pdev->GetDeviceModel() : nullptr, feature, minimum, maximum);
}

}  // namespace Qvpf
