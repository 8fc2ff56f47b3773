// The interpreter of pages, dialogs and property sheets (type ids 1 to 4).
#pragma once

#include "framework/description/dxd_interpreter.h"
#include "framework/description/layout_info.h"

namespace Qvpf {

class CDlgInterpreter : public CDXDInterpreter {
 public:
  using CDXDInterpreter::CDXDInterpreter;

  bool CanInterpret(const CLayoutInfo& entry) const override {
    int typeId = 0, level = 0;
    entry.GetTypeInfo(typeId, level);
    return typeId >= 1 && typeId <= 4;
  }
};

}  // namespace Qvpf
