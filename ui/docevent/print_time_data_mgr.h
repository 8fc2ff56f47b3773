// The data manager of one print-time step: it reads and writes the settings
// of the document-event object's device model manager and finds the layout
// and resources of its description, for the dialogs and messages the step
// shows. Made on the step's stack and dropped with it.
#pragma once

#include <memory>
#include <string>

#include "framework/description/layout_handler.h"
#include "framework/description/resource_handler.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

class CPrintTimeDataMgr : public CDataMgr {
 public:
  explicit CPrintTimeDataMgr(CDeviceModelMgr& manager);

  // The default string module, whose strings the step's messages show.
  const std::u16string& StringModule() const { return m_stringModule; }

 private:
  CLayoutHandler m_layout;
  std::unique_ptr<CResourceHandler> m_pResources;
  std::u16string m_stringModule;
};

}  // namespace Qvpf
