// Menu entries of one item that run something: the control's action (an
// "OpenDialog" opens its dialog), the help topic of the menu's control, and
// the versions entry.
#pragma once

#include <string>

#include "ui/host/menu_entry.h"

namespace Qvpf {

class CMenuAction : public CMenuEntry {
 public:
  using CCtrlBase::GetState;
  using CMenuEntry::CMenuEntry;
  using CMenuEntry::Init;
  using CMenuEntry::OnCommand;

  void Prepare() override;
  // Opens the dialog of the feature's "*Action:" when it is "OpenDialog".
  bool OnCommand(UINT id) override;
  void Init() override;
  // The item's text: the control's display text.
  virtual std::u16string GetText() { return BuildDisplayText(); }
  // The item's menu state from the control's display state.
  virtual UINT GetState() { return ToMenuState(GetDspState()); }
};

class CMenuActionHelp : public CMenuAction {
 public:
  CMenuActionHelp(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, WORD firstId,
                  std::string helpTopic)
      : CMenuAction(info, dataMgr, dialog, std::move(name), firstId), m_helpTopic(std::move(helpTopic)) {}
  using CMenuEntry::GetHelpTopic;
  using CMenuEntry::OnCommand;

  // Shows the topic in the sheet's help file; an empty topic shows nothing
  // and still counts as handled.
  bool OnCommand(UINT id) override;
  const std::string& GetHelpTopic() const { return m_helpTopic; }

 private:
  std::string m_helpTopic;
};

class CMenuAction_OpenVersions : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;

  // The display text without the open-action mark.
  std::u16string BuildDisplayText() override;
};

}  // namespace Qvpf
