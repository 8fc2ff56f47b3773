// Menu entries that run something when chosen: an action, a help topic or
// the versions.
#include "ui/host/menu_action.h"

#include <vector>

#include <win/htmlhelp.h>

#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// The model string that marks an item which opens something ("...").
constexpr int kOpenActionTextId = 4;

}  // namespace

void CMenuAction::Prepare() {
  BindSetting();
  Init();
}

void CMenuAction::Init() {
  if (HasOpenAction()) SetTextId(kOpenActionTextId);
  AddItem(kMenuItemMask, MFT_STRING, GetState(), GetText());
}

bool CMenuAction::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  std::vector<std::string> action;
  if (GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*Action:", action) == S_OK && action.size() >= 2 &&
      action.front() == "OpenDialog")
    OpenActionDialog(action[1]);
  return true;
}

bool CMenuActionHelp::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  std::u16string path;
  if (m_helpTopic.empty() || GetUIInfo() == nullptr || !GetUIInfo()->GetHelpFile(path)) return true;
  path += u"::" + Utf8ToWide(m_helpTopic);
  HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
  return true;
}

std::u16string CMenuAction_OpenVersions::BuildDisplayText() {
  SetTextId(0);
  return CCtrlBase::BuildDisplayText();
}

}  // namespace Qvpf
