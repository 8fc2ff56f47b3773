// The store of the printer-wide driver settings ("PRINTERDATA"): one
// scrambled package under "DriverSettings" in printer data, with the
// accounting and job-owner settings also exchanged through the device
// portal in the form the rendering plug-in reads.
#pragma once

#include "framework/devmode/stores/device_portal.h"
#include "framework/devmode/stores/preservation_package.h"

namespace Qvpf {

class CPreservation_PrinterData_PS : public CPreservation_Package {
 public:
  CPreservation_PrinterData_PS();

  bool BuildFeatureList(CDeviceDescription_PlugIn* description, HANDLE printer, LPCSTR storageClass,
                        LPCSTR firstQualifier, LPCSTR secondQualifier, bool writeCache) override;
  bool SaveAll(HANDLE printer, DWORD route) override;
  bool Load(HANDLE printer, DWORD route, DWORD kind) override;
  void Flush() override;
  // With a PostScript description ("PDLKind" defaulting to "PS") the
  // portal's values are always read through the portal.
  void SetAllValueStates(DWORD state) override;
  bool SaveValue(DWORD route, const std::string& keyword, const std::u16string& text) override;
  bool LoadValue(DWORD route, const std::string& keyword, std::u16string& text) override;

  CDevicePortal& GetPortal() { return m_Portal; }

 protected:
  bool ReadPackage() override;

 private:
  bool IsPostScriptDescription();

  CDevicePortal m_Portal;
  PendingValues m_Pending;
};

}  // namespace Qvpf
