// Popup menus made from the layout and the routing of the chosen command to
// its entry.
#include "ui/host/menu.h"

#include <stdexcept>

#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/menu_action.h"

namespace Qvpf {
namespace {

// The popup menu of one showing, destroyed with its submenus when it goes.
class PopupMenu {
 public:
  PopupMenu() : m_menu(CreatePopupMenu()) {}
  ~PopupMenu() {
    if (m_menu != nullptr) DestroyMenu(m_menu);
  }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  HMENU get() const { return m_menu; }

 private:
  HMENU m_menu;
};

bool IsSeparator(const CMenuEntry& entry) { return dynamic_cast<const CMenuSeparator*>(&entry) != nullptr; }

}  // namespace

// The cast comes before the release: when it fails, the parameter still owns the control and
// deletes it on return. A null control casts to null and gives null as well.
std::unique_ptr<CMenuEntry> AsMenuEntry(std::unique_ptr<CCtrlBase> control) {
  auto* entry = dynamic_cast<CMenuEntry*>(control.get());
  if (entry == nullptr) return nullptr;
  control.release();
  return std::unique_ptr<CMenuEntry>(entry);
}

bool ShowMenuBelow(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, const std::string& name, HWND anchor) {
  // Ids start at 1 because TrackPopupMenu returns 0 when nothing was chosen.
  const std::unique_ptr<CMenuEntry> entry =
      AsMenuEntry(CCtrCreator(info, dataMgr).CreateMenuEntry(dialog, kTypeMenu, name, 1));
  auto* menu = dynamic_cast<CMenu*>(entry.get());
  if (menu == nullptr) return false;
  menu->ShowBelow(anchor);
  return true;
}

// Init comes before Build so that the caption takes the menu's first id and the entries the ones
// after it: a menu starting at 5 has caption 5, and its first entry starts at 6. A hidden menu
// uses no id.
void CMenu::Prepare() {
  BindSetting();
  if (GetDspState() == kDspStateHidden) return;
  Init();
  Build();
}

void CMenu::Init() {
  AddItem(kMenuCaptionMask, MFT_STRING, ToMenuState(GetDspState()), GetCaption());
  m_hasCaption = true;
}

std::u16string CMenu::GetCaption() {
  const CDspInfo* info = GetDspInfo();
  if (info != nullptr && !GetKeyword().empty() && info->GetOptionCount() > 0)
    return NormalizeText(info->GetOptionDisplayName(info->GetSelectedIndex()));
  std::u16string module;
  std::u16string caption;
  UINT id = 0;
  if (GetDataMgr()->GetResource(GetName(), "Name", module, id) && id != 0)
    GetDataMgr()->LoadResourceString(module, id, caption);
  return caption;
}

// The id is read before the move, which leaves the pointer null. The next entry made starts where
// this one ended, so no two entries share an id.
void CMenu::AddEntry(std::unique_ptr<CMenuEntry> entry) {
  SetNextId(entry->GetNextId());
  m_entries.push_back(std::move(entry));
}

void CMenu::Build() {
  LayoutNames children;
  try {
    GetDataMgr()->EnumLayout(GetName(), children, true);
  } catch (const std::invalid_argument&) {
    return;
  }
  CCtrCreator creator(GetUIInfo(), GetDataMgr());
  // At the start the menu counts as if a separator came last.
  bool afterSeparator = true;
  for (const std::string& child : children) {
    const int type = GetDataMgr()->GetLayoutTypeID(child);
    if (type == kTypeMenuSeparator && afterSeparator) continue;
    std::unique_ptr<CMenuEntry> entry = AsMenuEntry(creator.CreateMenuEntry(GetDlgHwnd(), type, child, GetNextId()));
    if (entry == nullptr) continue;
    // An entry that shows nothing leaves the separator rule as it was.
    if (!entry->GetItems().empty()) afterSeparator = type == kTypeMenuSeparator;
    AddEntry(std::move(entry));
  }
  DropTrailingSeparator();
}

// Entries that show nothing are stepped over. Removing one separator is enough, since Build lets
// no two stand together.
void CMenu::DropTrailingSeparator() {
  for (auto at = m_entries.rbegin(); at != m_entries.rend(); ++at) {
    if ((*at)->GetItems().empty()) continue;
    if (!IsSeparator(**at)) return;
    const bool last = at == m_entries.rbegin();
    // Read before the erase destroys the entry. A last separator with id 7 makes 7 the next free
    // id again; with an entry behind it, whose ids start at 8, the counter must stay.
    const WORD firstId = (*at)->GetFirstId();
    // A reverse iterator's base is one element further on, so the base of the next one points at
    // the separator itself.
    m_entries.erase(std::next(at).base());
    if (last) SetNextId(firstId);
    return;
  }
}

void CMenu::AddToMenu(HMENU menu) {
  if (!m_hasCaption) {
    for (const auto& entry : m_entries) entry->AddToMenu(menu);
    return;
  }
  HMENU popup = CreatePopupMenu();
  for (const auto& entry : m_entries) entry->AddToMenu(popup);
  Item caption = GetItems().front();
  caption.submenu = popup;
  // An inserted popup belongs to the parent menu and goes with it; a failed insert leaves it to be
  // destroyed here.
  if (!InsertItem(menu, caption)) DestroyMenu(popup);
}

bool CMenu::OnCommand(UINT id) {
  for (const auto& entry : m_entries)
    if (entry->OnCommand(id)) return true;
  return false;
}

bool CMenu::TrackPopup(POINT point) {
  const PopupMenu menu;
  if (menu.get() == nullptr) return false;
  for (const auto& entry : m_entries) entry->AddToMenu(menu.get());
  // TPM_RETURNCMD makes the call return the chosen id instead of posting a command; 0 means
  // nothing was chosen, so OnCommand is not asked.
  const auto id = static_cast<UINT>(
      TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, 0, GetDlgHwnd(), nullptr));
  return id != 0 && OnCommand(id);
}

bool CMenu::ShowBelow(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // PadToWidth gives false for an entry without items, so the loop goes on to the first entry that
  // has one and widens only that.
  if (!m_hasCaption || GetItems().front().text.empty())
    for (const auto& entry : m_entries)
      if (entry->PadToWidth(window, rect.right - rect.left)) break;
  return TrackPopup(POINT{rect.left, rect.bottom});
}

void CContextMenu::BuildHelpItems() {
  LayoutNames children;
  try {
    GetDataMgr()->EnumLayout(GetName(), children, true);
  } catch (const std::invalid_argument&) {
    return;
  }
  bool afterSeparator = false;  // a leading separator is kept
  for (const std::string& child : children) {
    const int type = GetDataMgr()->GetLayoutTypeID(child);
    std::unique_ptr<CMenuEntry> entry;
    if (type == kTypeMenuItem) {
      std::string feature;
      if (!GetDataMgr()->GetFeature(child, feature)) feature.clear();
      if (feature == "Help" || feature == "ContextHelp")
        entry =
            std::make_unique<CMenuActionHelp>(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), child, GetNextId(), m_helpTopic);
      else if (feature == "OpenVersions")
        entry = std::make_unique<CMenuAction_OpenVersions>(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), child, GetNextId());
      else
        entry = std::make_unique<CMenuAction>(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), child, GetNextId());
    } else if (type == kTypeMenuSeparator && !afterSeparator) {
      entry = std::make_unique<CMenuSeparator>(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), child, GetNextId());
    } else {
      continue;
    }
    // Prepare adds the item and so moves the entry's next id on; AddEntry then takes that id over.
    // In the other order the following entry would get the same id.
    entry->Prepare();
    afterSeparator = type == kTypeMenuSeparator;
    AddEntry(std::move(entry));
  }
}

}  // namespace Qvpf
