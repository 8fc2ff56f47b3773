// The paper menus of the special-page dialogs: the sizes, colours and types
// of a special page's paper, the papers the device has loaded in its trays,
// the inserter, and, while several inserts or exceptions are edited at
// once, the choice to keep each one's own paper. With one paper for both
// covers, a paper chosen for either cover is chosen for the other too.
#pragma once

#include <memory>
#include <string>

#include "ui/host/disp_info.h"
#include "ui/host/menu.h"
#include "ui/host/menu_action.h"
#include "ui/host/menu_items.h"
#include "ui/host/menu_items_paper_in_device.h"
#include "ui/specialpages/sp_nochange.h"

namespace Qvpf {

struct CCtrlArgs;

class CMenu_SPSelectPaper : public CMenu {
 public:
  using CMenu::CMenu;
};

class CMenuItems_SPPaper : public CMenuItems {
 public:
  using CMenuEntry::Init;
  using CMenuItems::CMenuItems;

  void Prepare() override;
  bool OnCommand(UINT id) override;
  bool HasSeparatorAfter(int index) override;
  int IdToIndex(UINT id) const override;
  // The no-change options in multi-edit, the setting's own otherwise.
  virtual std::unique_ptr<CDspInfo> CreateDspInfo();
  // Several inserts or exceptions are edited at once.
  static bool IsNoChangeMode();
};

class CMenuItems_SPPaperInDevice : public CMenuItems_PaperInDevice {
 public:
  using CMenuEntry::Init;
  using CMenuItems_PaperInDevice::CMenuItems_PaperInDevice;

  // The back cover's settings for "MI_SPPaperInDevice2nd".
  void InitNames() override { SetTargetKeywords(); }
  bool SelectPaper(const TrayPaperRecord& record) override { return IsTraySelected(record); }
  bool ApplyCustomSize(const TrayPaperRecord& record) override { return ApplyTrayPaper(record); }

  void SetTargetKeywords();
  // No tray is checked while an element keeps its own paper.
  bool IsTraySelected(const TrayPaperRecord& record);
  // The tray's paper for the cover (both covers under "Both"), the inserter
  // off and the no-change flags off; true when every write took.
  bool ApplyTrayPaper(const TrayPaperRecord& record);

 private:
  bool IsSecond() const { return GetName() == "MI_SPPaperInDevice2nd"; }
};

class CMenuAction_SPNoChange : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  using CMenuEntry::Init;

  bool OnCommand(UINT id) override;
  // An item only in multi-edit.
  void Init() override;
  std::u16string GetText() override;
  UINT GetState() override;
  bool IsNoChangeSelected();
  void SelectNoChange();
};

class CMenuAction_SPTray8Inserter : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  using CMenuEntry::Init;

  // Switches the inserter on; choosing a paper or a tray switches it off.
  bool OnCommand(UINT id) override;
  std::u16string GetText() override;
  UINT GetState() override;
};

// The special pages' menu classes with the control factory.
void RegisterSpecialPagesMenus();

}  // namespace Qvpf
