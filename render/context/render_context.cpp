// The render context's validity, its view for the device-setting
// accessors, and the way from a device object to its context.
#include "render/context/render_context.h"

#include <win/prcomoem.h>

#include "render/context/oem_pdev.h"

namespace Qvpf {

bool IsValidRenderContext(const RenderContext* context) {
  return context && context->magic == kRenderContextMark && context->endMagic == kRenderContextMark;
}

DeviceSettingScope SettingScopeOf(RenderContext& context) {
  DeviceSettingScope scope;
  scope.setValues = &context.setValues;
  scope.hostState = &context.HostState;
  scope.manager = context.pdev ? context.pdev->GetDeviceModel() : nullptr;
  scope.colorDeviceKind = context.colorDeviceKind;
  return scope;
}

ULONGLONG ReadDeviceSetting(RenderContext& context, DeviceSettingId id, WORD type) {
  return GetDeviceSettingValue(SettingScopeOf(context), id, type);
}

RenderContext* ContextOfDevice(DHPDEV pdev) {
  auto* devobj = reinterpret_cast<DEVOBJ*>(pdev);
  auto* oem = devobj ? static_cast<COemPDEVUni*>(devobj->pdevOEM) : nullptr;
  return oem ? oem->renderContext : nullptr;
}

RenderContext* ContextOfSurface(SURFOBJ* surface) { return surface ? ContextOfDevice(surface->dhpdev) : nullptr; }

}  // namespace Qvpf
