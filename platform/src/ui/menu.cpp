// Menus and popup menus. A popup menu never waits for a person: the
// script's answer is the choice, otherwise it is dismissed, and logged.
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <win/winuser.h>

#include "base/fail.h"
#include "base/string_out.h"
#include "text/utf.h"
#include "ui/automation.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Keeps menus as records in one process-wide table, keyed by made-up handles, and answers the
// Win32 menu calls from it. The calls that read or change items take the table's lock, look the
// menu or item up with Find or FindItem, and use the pointer only while the lock is held. The
// flag-style inserts are turned into a MENUITEMINFOW and share InsertMenuItemW. Submenus are
// linked by handle alone, so a link can outlive its menu or form a loop. TrackPopupMenu lets the
// owner prepare the menu, records its items, takes the scripted choice and then returns or posts
// the command.
struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  ULONG_PTR data = 0;
  std::u16string text;
  HBITMAP bitmap = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Handles go up in steps of 4 (0x30010, 0x30014) and are not given out again, so the handle of a
// destroyed menu is not found rather than reaching a newer menu.
struct Menus {
  std::mutex lock;
  std::map<HMENU, Menu> table;
  std::uintptr_t next = 0x30010;
};

Menus& MenuState() {
  static Menus* menus = new Menus;
  return *menus;
}

HMENU NewMenu(bool popup) {
  Menus& m = MenuState();
  std::lock_guard guard(m.lock);
  auto handle = reinterpret_cast<HMENU>(m.next);
  m.next += 4;
  m.table[handle].popup = popup;
  return handle;
}

// The caller must hold the lock. The pointer survives the creation of other menus, since map
// entries do not move, but not the removal of this one.
Menu* Find(HMENU menu) {
  Menus& m = MenuState();
  auto it = m.table.find(menu);
  if (it == m.table.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return &it->second;
}

// The item by position, or by command id anywhere in the menu's tree.
MenuItem* FindItem(HMENU menu, UINT item, bool by_position) {
  Menu* m = Find(menu);
  if (!m) return nullptr;
  if (by_position) return item < m->items.size() ? &m->items[item] : nullptr;
  for (MenuItem& i : m->items) {
    if (!i.submenu && i.id == item) return &i;
    if (i.submenu)
      if (MenuItem* inner = FindItem(i.submenu, item, false)) return inner;
  }
  return nullptr;
}

// Fields outside the mask keep their value, while a masked state replaces the old one whole
// instead of adding bits to it.
void Apply(MenuItem& item, const MENUITEMINFOW& info) {
  if (info.fMask & (MIIM_FTYPE | MIIM_TYPE)) item.type = info.fType;
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) item.submenu = info.hSubMenu;
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  if (info.fMask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
  // MFT_STRING is zero and cannot be tested as a bit, so a MIIM_TYPE item counts as text when none
  // of the other kinds is set.
  const bool string_type = (info.fMask & MIIM_TYPE) && !(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW));
  if ((info.fMask & MIIM_STRING) || string_type) item.text = std::u16string(WideArg(info.dwTypeData));
}

MENUITEMINFOW FromFlags(UINT flags, UINT_PTR id, LPCWSTR text) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
  // The MF_ and MFT_ or MFS_ constants share their bit values, so masking is all the conversion
  // needed.
  info.fType = flags & (MF_SEPARATOR | MFT_RADIOCHECK);
  info.fState = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  // With MF_POPUP the id argument carries the submenu's handle, and the item's own id stays 0.
  if (flags & MF_POPUP) {
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = reinterpret_cast<HMENU>(id);
  } else {
    info.wID = static_cast<UINT>(id);
  }
  // The cast is harmless because the insert only reads the text and copies it into the item.
  info.dwTypeData = const_cast<LPWSTR>(flags & MF_SEPARATOR ? nullptr : text);
  return info;
}

bool CanChoose(const MenuItem& item) {
  return !item.submenu && !(item.type & MFT_SEPARATOR) && !(item.state & (MFS_GRAYED | MF_DISABLED));
}

// Takes the lock itself, so it must not be called with the lock held.
bool Choosable(HMENU menu, UINT command) {
  std::lock_guard guard(MenuState().lock);
  const MenuItem* item = FindItem(menu, command, false);
  return item && CanChoose(*item);
}

// The items of the menu and its submenus as a person sees them. A submenu
// that shows itself again (a loop of handles) is not followed twice.
std::vector<qvtest::ui::MenuItemRecord> RecordItems(HMENU menu, std::vector<HMENU>& open) {
  std::vector<qvtest::ui::MenuItemRecord> records;
  const Menu* m = Find(menu);
  if (!m || std::find(open.begin(), open.end(), menu) != open.end()) return records;
  // open holds the path from the root, not every menu seen. A submenu hung under two items is
  // therefore recorded under both, while one that contains itself is cut off at the second level.
  open.push_back(menu);
  for (const MenuItem& item : m->items) {
    qvtest::ui::MenuItemRecord record;
    record.separator = (item.type & MFT_SEPARATOR) != 0;
    if (!record.separator) record.text = WithoutPrefixes(item.text);
    record.id = item.id;
    record.checked = (item.state & MFS_CHECKED) != 0;
    record.grey = (item.state & (MFS_GRAYED | MF_DISABLED)) != 0;
    if (item.submenu) record.submenu = RecordItems(item.submenu, open);
    records.push_back(std::move(record));
  }
  open.pop_back();
  return records;
}

// Whether the item's shown text is `text`, or with `prefix` `text` followed
// by a bracketed part ("A5" for "A5 (148 x 210 mm)").
// Blanks that pad an item to the width of the button that opened its menu
// are no part of what the item says.
bool ShowsText(std::u16string shown, const std::u16string& text, bool prefix) {
  // For a text of blanks only, the search gives npos, and npos + 1 is 0, so the whole text goes.
  shown.erase(shown.find_last_not_of(u' ') + 1);
  // The blank and bracket are part of the test, so "A5" does not match "A50 (large)".
  return prefix ? shown.starts_with(text + u" (") : shown == text;
}

// The command of the first item that shows the text, in the tree's order.
std::optional<UINT> CommandOfText(HMENU menu, const std::u16string& text, bool prefix, std::vector<HMENU>& open) {
  const Menu* m = Find(menu);
  if (!m || std::find(open.begin(), open.end(), menu) != open.end()) return std::nullopt;
  open.push_back(menu);
  std::optional<UINT> found;
  for (const MenuItem& item : m->items) {
    if (item.submenu)
      found = CommandOfText(item.submenu, text, prefix, open);
    else if (!(item.type & MFT_SEPARATOR) && ShowsText(WithoutPrefixes(item.text), text, prefix))
      found = CanChoose(item) ? std::optional<UINT>(item.id) : std::optional<UINT>(0);
    if (found) break;
  }
  open.pop_back();
  return found;
}

// What the script answers for the menu: 0 when it is dismissed.
UINT ScriptedChoice(HMENU menu) {
  const auto answer = TakeAnswer(AnswerKind::kMenu);
  if (!answer) {
    LogDefaultAnswer("popup menu: no answer given, menu dismissed");
    return 0;
  }
  if (!answer->text.empty()) {
    std::optional<UINT> command;
    {
      std::lock_guard guard(MenuState().lock);
      std::vector<HMENU> open;
      command = CommandOfText(menu, answer->text, false, open);
      // The looser match runs only when the whole tree has no exact one. With "A5 (148 x 210 mm)"
      // listed before "A5", the answer "A5" picks the second; if that one is grey, the menu is
      // dismissed and the first is not tried.
      if (!command) command = CommandOfText(menu, answer->text, true, open);
    }
    if (command && *command) return *command;
    LogDefaultAnswer("popup menu: item \"" + Utf16ToUtf8(answer->text) +
                     (command ? "\" cannot be chosen, menu dismissed" : "\" is not in the menu, menu dismissed"));
    return 0;
  }
  // Without a text the answer's value is the command id; 0 dismisses the menu with no log line.
  const auto command = static_cast<UINT>(answer->value);
  if (command && Choosable(menu, command)) return command;
  if (command) LogDefaultAnswer("popup menu: command " + std::to_string(command) + " cannot be chosen, menu dismissed");
  return 0;
}

}  // namespace
}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  std::vector<HMENU> submenus;
  {
    Menus& m = MenuState();
    std::lock_guard guard(m.lock);
    Menu* found = Find(menu);
    if (!found) return FALSE;
    for (const MenuItem& item : found->items)
      if (item.submenu) submenus.push_back(item.submenu);
    m.table.erase(menu);
  }
  // Each nested call locks for itself and std::mutex is not recursive, so the lock is released
  // first. As this menu is already erased, a loop of submenus ends when it comes back here and
  // finds nothing.
  for (HMENU submenu : submenus) DestroyMenu(submenu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard guard(MenuState().lock);
  return MenuState().table.count(menu) ? TRUE : FALSE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOW info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return FailWith(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(MenuState().lock);
  Menu* m = Find(menu);
  if (!m) return FALSE;
  // Appending is the default: it holds for a position past the end and for an id that none of the
  // menu's own items has.
  size_t at = m->items.size();
  if (by_position && item < m->items.size()) at = item;
  if (!by_position)
    for (size_t i = 0; i < m->items.size(); ++i)
      if (m->items[i].id == item) at = i;
  MenuItem added;
  Apply(added, *info);
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), added);
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPCMENUITEMINFOW info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return FailWith(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(MenuState().lock);
  MenuItem* found = FindItem(menu, item, by_position);
  if (!found) return FailWith(ERROR_MENU_ITEM_NOT_FOUND);
  Apply(*found, *info);
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL by_position, LPMENUITEMINFOW info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return FailWith(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(MenuState().lock);
  const MenuItem* found = FindItem(menu, item, by_position);
  if (!found) return FailWith(ERROR_MENU_ITEM_NOT_FOUND);
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = found->type;
  if (info->fMask & MIIM_STATE) info->fState = found->state;
  if (info->fMask & MIIM_ID) info->wID = found->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = found->submenu;
  if (info->fMask & MIIM_DATA) info->dwItemData = found->data;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    // cch is the buffer's size on the way in and the full text length on the way out, so the copy
    // has to come first. With cch 5 and a text of 9 characters, the caller gets 9 back and can
    // tell that it was cut.
    CopyCut(found->text, info->dwTypeData, info->cch);
    info->cch = static_cast<UINT>(found->text.size());
  }
  return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  const MENUITEMINFOW info = FromFlags(flags, id, text);
  // The largest position is past the end of the list, which InsertMenuItemW takes as an append.
  return InsertMenuItemW(menu, static_cast<UINT>(-1), TRUE, &info);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  const MENUITEMINFOW info = FromFlags(flags, id, text);
  return InsertMenuItemW(menu, position, (flags & MF_BYPOSITION) ? TRUE : FALSE, &info);
}

// Only the item goes. A submenu it opened stays in the table under its own handle, unlike with
// DeleteMenu.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard guard(MenuState().lock);
  Menu* m = Find(menu);
  if (!m) return FALSE;
  for (size_t i = 0; i < m->items.size(); ++i)
    if ((flags & MF_BYPOSITION) ? i == position : m->items[i].id == position) {
      m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(i));
      return TRUE;
    }
  return FailWith(ERROR_MENU_ITEM_NOT_FOUND);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU submenu = nullptr;
  {
    std::lock_guard guard(MenuState().lock);
    // The submenu's handle has to be read before RemoveMenu erases the item. The lock ends with
    // this block because RemoveMenu and DestroyMenu take it again.
    if (MenuItem* item = FindItem(menu, position, (flags & MF_BYPOSITION) != 0)) submenu = item->submenu;
  }
  if (!RemoveMenu(menu, position, flags)) return FALSE;
  if (submenu) DestroyMenu(submenu);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard guard(MenuState().lock);
  Menu* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard guard(MenuState().lock);
  // A negative position turns into a huge unsigned one, fails the range test and gives -1 like a
  // missing item.
  const MenuItem* item = FindItem(menu, static_cast<UINT>(position), true);
  if (!item) return static_cast<UINT>(-1);
  return item->submenu ? static_cast<UINT>(-1) : item->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard guard(MenuState().lock);
  const MenuItem* item = FindItem(menu, static_cast<UINT>(position), true);
  return item ? item->submenu : nullptr;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int size, UINT flags) {
  std::lock_guard guard(MenuState().lock);
  const MenuItem* found = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!found) return 0;
  if (!text || size <= 0) return static_cast<int>(found->text.size());
  return static_cast<int>(CopyCut(found->text, text, static_cast<size_t>(size)));
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard guard(MenuState().lock);
  const MenuItem* found = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!found) return static_cast<UINT>(-1);
  // State and type use separate bits, so one value can hold both: a checked radio item gives 0x8 |
  // 0x200 = 0x208.
  return found->state | found->type | (found->submenu ? MF_POPUP : 0);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard guard(MenuState().lock);
  MenuItem* found = FindItem(menu, item, (check & MF_BYPOSITION) != 0);
  if (!found) return static_cast<DWORD>(-1);
  const DWORD old = found->state & MF_CHECKED;
  // MF_UNCHECKED is 0, so the old bit must be cleared before the new one is merged in; the other
  // state bits stay.
  found->state = (found->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard guard(MenuState().lock);
  MenuItem* found = FindItem(menu, item, (enable & MF_BYPOSITION) != 0);
  if (!found) return -1;
  const BOOL old = static_cast<BOOL>(found->state & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together. A grey item (1) set to MF_DISABLED (2) ends with 2, and the
  // call returns 1.
  found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

HMENU GetMenu(HWND window) {
  auto w = FindWindow(window);
  return w ? w->menu : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu) {
  auto w = FindWindow(window);
  if (!w) return FALSE;
  // Null passes and takes the menu off the window. The menu that was there before is not
  // destroyed.
  if (menu && !IsMenu(menu)) return FailWith(ERROR_INVALID_MENU_HANDLE);
  w->menu = menu;
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu)) return FailWith(ERROR_INVALID_MENU_HANDLE);
  if (!IsWindow(owner)) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  // Sent before the items are recorded, because the owner may fill or grey the menu in its
  // handler. The lock must be free here, as the menu calls made by that handler take it.
  if (!(flags & TPM_NONOTIFY)) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  qvtest::ui::PopupMenuRecord record;
  record.owner = owner;
  record.point = POINT{x, y};
  {
    std::lock_guard guard(MenuState().lock);
    std::vector<HMENU> open;
    record.items = RecordItems(menu, open);
  }
  const UINT chosen = ScriptedChoice(menu);
  record.chosen = chosen;
  RecordPopupMenu(std::move(record));
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, not sent, so the owner handles the command after this call has returned. With
  // TPM_RETURNCMD the id goes back as the result instead and no message follows.
  if (chosen && !(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, chosen, 0);
  return chosen ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
  return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}
