// The private escape's read-back of the installed options, through the same
// read-back the user interface runs.
#include "ui/dialogs/device_readback_escape.h"

#include <memory>

#include "framework/constraints/cst_handler.h"
#include "framework/description/device_description_plugin.h"
#include "framework/description/layout_handler.h"
#include "framework/description/resource_handler.h"
#include "framework/model/device_model_mgr.h"
#include "ui/host/adc_infomation_control.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

DWORD ReadDeviceConfigurationForEscape(CDeviceModelMgr& manager, const std::string& address,
                                       const std::string& community) {
  CDeviceDescription_PlugIn* description = manager.GetDescription();
  if (description == nullptr) return 1;
  // The escape has no sheet: the read-back gets a data manager of its own
  // over the escape's settings, without an owner window.
  const std::unique_ptr<ICstHandler> constraints = CreateCstHandler(description, &manager);
  CLayoutHandler layout;
  layout.Initialize(description, &manager);
  CResourceHandler resources(description->GetFolder());
  CDataMgr dataMgr;
  dataMgr.SetDeviceModelMgr(&manager);
  dataMgr.SetLayoutHandler(&layout);
  dataMgr.SetCstHandler(constraints.get());
  dataMgr.SetResourceHandler(&resources);
  CADCInfomationControl reader(nullptr, &dataMgr);
  return reader.ReadDeviceConfigurationAt(address, community);
}

}  // namespace Qvpf
