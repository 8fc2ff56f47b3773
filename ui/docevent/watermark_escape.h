// The watermark definitions as the private data escape reads and writes
// them: each definition's record, by its name in the ANSI code page.
#pragma once

#include "framework/jobcontrol/data_escape.h"

namespace Qvpf {

class CDataEscapeWatermarks : public IDataEscapeWatermarks {
 public:
  void Read(CDeviceModelMgr& manager, EscapeWatermarks& predefined, EscapeWatermarks& user) override;
  bool Current(CDeviceModelMgr& manager, EscapeWatermark& record) override;
  bool Select(CDeviceModelMgr& manager, const std::string& name, const EscapeWatermark& record) override;
  void WriteUser(CDeviceModelMgr& manager, const EscapeWatermarks& user) override;
  DWORD MaxUserCount(CDeviceModelMgr& manager) override;
};

// The process's one object, which the plug-in installs for the escape.
CDataEscapeWatermarks& EscapeWatermarkDefinitions();

}  // namespace Qvpf
