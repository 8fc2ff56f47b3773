// The font substitution table as the private data escape reads and writes
// it: face and device font names in the ANSI code page.
#pragma once

#include "framework/jobcontrol/data_escape.h"

namespace Qvpf {

class CDataEscapeFontTable : public IDataEscapeFontTable {
 public:
  // The stored table; the description's defaults only when the printer
  // holds none yet, so that opening the settings never replaces the user's
  // choices.
  void Read(CDeviceModelMgr& manager, HANDLE printer, EscapeFontTable& table) override;
  void Write(CDeviceModelMgr& manager, HANDLE printer, const EscapeFontTable& table) override;
};

// The process's one object, which the plug-in installs for the escape.
CDataEscapeFontTable& EscapeFontTableAccess();

}  // namespace Qvpf
