// The printer's properties change what the printer can do; the saved
// defaults that print the next jobs follow that change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class CDataMgr;
class CDeviceModelMgr;

// The DEVMODEs the spooler keeps as defaults (the printer-wide one and the
// user's own) with their settings as they stood before the sheet's apply;
// Follow then takes each installed option the sheet changed into them with
// what the constraints change along with it (no two-sided duplex once the
// duplex unit is gone) and writes them back.
class CInstalledOptionsFollower {
 public:
  // Reads the defaults now: the sheet's own apply is about to store the new
  // installed options, which every later read would see.
  CInstalledOptionsFollower(CDataMgr& sheet, HANDLE printer);
  ~CInstalledOptionsFollower();
  CInstalledOptionsFollower(const CInstalledOptionsFollower&) = delete;
  CInstalledOptionsFollower& operator=(const CInstalledOptionsFollower&) = delete;

  void Follow();

 private:
  struct Defaults;

  CDataMgr& m_sheet;
  HANDLE m_hPrinter;
  std::vector<std::string> m_installable;
  std::vector<std::unique_ptr<Defaults>> m_defaults;
};

}  // namespace Qvpf
