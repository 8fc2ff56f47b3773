// The Advanced Configuration page of the printer properties: the tree of
// printer settings, with unit texts after the numbers, the DEVMODE-emulation
// switch read from the driver's configuration file and a top caption that
// names the printer, and the TrueType font substitution table as a folded
// branch: one item per installed TrueType font, each offering every device
// font. Only the fonts changed are written back, and only on apply.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "framework/base/handles.h"
#include "ui/docevent/font_substitute.h"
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
  ~CDspAdvancedConfiguration() override;

  void Initialize() override;
  LONG OnApplyNow(CPSUICBPARAM& param) override;
  LONG OnSelChanged(CPSUICBPARAM& param) override;
  LONG OnItemSetFocus(CPSUICBPARAM& param) override;
  // The description's default table, then the base's reset.
  bool ResetToDefaults() override;

 protected:
  bool AddTreeItem(const std::string& name, bool anyType) override;
  virtual void AddFontItems();
  virtual POPTTYPE CreateFontOptType();
  POPTTYPE CreateUpDownOptType(const std::string& keyword) override;
  // Settings the administrator's tools keep outside the driver stay
  // usable without permission.
  DWORD GetLockFlags(const std::string& keyword, DWORD state, BYTE type) override;
  void SubclassPage(HWND window) override;

 private:
  void ReadDevmodeEmulationSwitch();
  // The position of the font's substitute among the device fonts; 0 when
  // it has none or one not listed.
  LONG SubstituteIndex(const std::u16string& trueTypeFont);
  static bool IsFontItem(const OPTITEM& item) { return item.UserData == 0 && item.UserItemID == kFontItemId; }

  static constexpr BYTE kFontItemId = 0x66;
  std::map<std::string, std::u16string> m_unitTexts;
  // The table is the printer's data: written through a handle that may.
  UniquePrinter m_fullAccessPrinter;
  std::unique_ptr<CFontSubstitute> m_pFontSubstitute;
  // Filled once; the font items' names point into the TrueType list.
  FontNames m_deviceFonts;
  FontNames m_trueTypeFonts;
};

void RegisterAdvancedConfigurationPage();

}  // namespace Qvpf
