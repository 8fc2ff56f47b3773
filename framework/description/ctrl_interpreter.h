// The interpreter of controls, groups and the menus and trees at any level.
#pragma once

#include "framework/description/dxd_interpreter.h"
#include "framework/description/layout_info.h"

namespace Qvpf {

class CCtrlInterpreter : public CDXDInterpreter {
 public:
  using CDXDInterpreter::CDXDInterpreter;

  bool CanInterpret(const CLayoutInfo& entry) const override {
    constexpr int kMenu = 24, kTree = 27;
    int typeId = 0, level = 0;
    entry.GetTypeInfo(typeId, level);
    return typeId == kMenu || typeId == kTree || level > 1;
  }
};

}  // namespace Qvpf
