// The settings, layout and resources one print-time step reads through
// its data manager.
#include "ui/docevent/print_time_data_mgr.h"

#include "framework/description/device_description_plugin.h"

namespace Qvpf {

CPrintTimeDataMgr::CPrintTimeDataMgr(CDeviceModelMgr& manager) {
  SetDeviceModelMgr(&manager);
  CDeviceDescription_PlugIn* description = manager.GetDescription();
  m_pResources = std::make_unique<CResourceHandler>(description ? description->GetFolder() : std::u16string());
  SetResourceHandler(m_pResources.get());
  // Without a description (the renderer gave no DEVMODE) there is no
  // layout: the step reads no setting and opens no dialog.
  if (description == nullptr || !m_layout.Initialize(description, &manager)) return;
  SetLayoutHandler(&m_layout);
  GetDefaultResourceDllName("String", m_stringModule);
}

}  // namespace Qvpf
