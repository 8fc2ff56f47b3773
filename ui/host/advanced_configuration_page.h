// The Advanced Configuration page of the printer properties: the tree of
// printer settings, with unit texts after the numbers, the DEVMODE-emulation
// switch read from the driver's configuration file and a top caption that
// names the printer.
#pragma once

#include <map>
#include <string>

#include "ui/host/tree_tab.h"

namespace Qvpf {

class CAdvancedConfigurationTabSubClass : public CTreeTabSubClass {
 public:
  using CTreeTabSubClass::CTreeTabSubClass;
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDspAdvancedConfiguration : public CDspTreeTab {
 public:
  using CDspTreeTab::CDspTreeTab;

  void Initialize() override;
  LONG OnSelChanged(CPSUICBPARAM& param) override;
  LONG OnItemSetFocus(CPSUICBPARAM& param) override;

 protected:
  POPTTYPE CreateUpDownOptType(const std::string& keyword) override;
  // Settings the administrator's tools keep outside the driver stay
  // usable without permission.
  DWORD GetLockFlags(const std::string& keyword, DWORD state, BYTE type) override;
  void SubclassPage(HWND window) override;

 private:
  void ReadDevmodeEmulationSwitch();

  std::map<std::string, std::u16string> m_unitTexts;
};

void RegisterAdvancedConfigurationPage();

}  // namespace Qvpf
