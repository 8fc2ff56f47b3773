// The bridge between the driver's settings and the secure-marking module
// (slw_module.h): it answers the module's requests for setting values,
// by the private data escape's item numbers, through an adapter set of its
// own; shows the module's dialog and keeps the settings block it returns;
// checks the block against the driver's settings; and counts the outputs
// of a job. Each operation opens a module context and releases it before
// it returns. Callers run IsAvailable first: it keeps the driver name the
// contexts are opened with.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <win/windows.h>

#include "framework/devmode/items/ddm_adapter.h"
#include "framework/devmode/items/ddm_feature.h"
#include "framework/jobcontrol/slw_module.h"

namespace Qvpf {

class CDeviceModelMgr;

class CSlwHandler {
 public:
  // Neither is owned.
  CSlwHandler(HANDLE printer, CDeviceModelMgr* manager);
  virtual ~CSlwHandler();
  CSlwHandler(const CSlwHandler&) = delete;
  CSlwHandler& operator=(const CSlwHandler&) = delete;

  // The description allows the interaction, the module is installed and it
  // is registered for the printer's driver.
  virtual bool IsAvailable();
  // 1 new settings accepted ("Sealwise" and the information block set); 2
  // nothing changed or no module context; else the module's answer.
  virtual LONG DisplayUI(HWND owner);
  // 0 a conflict, 1 no stored block, -1 no context; else the module's answer.
  virtual LONG CheckConflict(HWND owner);
  virtual bool GetOutputCount(const std::vector<BYTE>& block, const std::vector<BYTE>& second, LONG& count);

  // The module's requests with the driver's answers, as the last operation
  // left them.
  const std::vector<SlwIdRecord>& RequestedItems() const { return m_requested; }

 private:
  SlwHandle OpenSlwContext();
  void FetchRequestedValues(SlwHandle context);
  void BuildSlwDdmAdapters();
  template <typename... Adapters>
  void RegisterEach();
  void Register(std::unique_ptr<CDdmAdapter> adapter);
  CDdmAdapter* FindAdapter(DdmItemId id);

  HANDLE m_hPrinter;
  std::vector<SlwIdRecord> m_requested;
  CDeviceModelMgr* m_pManager;
  std::vector<std::unique_ptr<CDdmAdapter>> m_adapters;
  std::unordered_map<DdmItemId, CDdmAdapter*> m_adapterMap;
  std::unique_ptr<CDdmFeature> m_pDdmFeature;
  std::string m_driverName;
  std::string m_printerName;
};

}  // namespace Qvpf
