// One entry of a popup menu: a control bound to its layout name that adds
// Windows menu items with consecutive command ids (it owns first <= id <
// next) and runs the command of an id it owns. A separator is the smallest
// entry: one separator item that takes an id of its own.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winuser.h>

#include "ui/host/ctrl_base.h"

namespace Qvpf {

// The masks of AddItem: an item or separator, and a menu's caption item.
inline constexpr UINT kMenuItemMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
inline constexpr UINT kMenuCaptionMask = kMenuItemMask | MIIM_SUBMENU;

class CMenuEntry : public CCtrlBase {
 public:
  // `firstId` is the first command id the entry may use.
  CMenuEntry(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, WORD firstId);
  ~CMenuEntry() override = default;

  using CCtrlBase::Init;
  using CCtrlBase::OnCommand;

  // Builds the entry's items before the menu is shown.
  virtual void Prepare() {}
  // One past the last command id the entry uses.
  virtual WORD GetNextId() const { return m_nextId; }
  WORD GetFirstId() const { return m_firstId; }
  // Inserts the entry's items at the end of the menu.
  virtual void AddToMenu(HMENU menu);
  // Runs the command; false for an id the entry does not own.
  virtual bool OnCommand(UINT id);
  // Appends an item with the next command id.
  virtual void AddItem(UINT mask, UINT type, UINT state, const std::u16string& text);
  // 5 (the current option) checks, 6 greys, anything else neither.
  virtual UINT ToMenuState(DWORD state) const;
  // Pads the first item's text with blanks so that the menu is about as wide
  // as `width` in the menu font; false for an entry without items.
  virtual bool PadToWidth(HWND window, int width);
  // Adds the entry's items.
  virtual void Init() = 0;

  struct Item {
    UINT mask = 0;
    UINT type = 0;
    UINT state = 0;
    UINT id = 0;
    std::u16string text;
    HMENU submenu = nullptr;
  };
  const std::vector<Item>& GetItems() const { return m_items; }

 protected:
  bool OwnsId(UINT id) const { return id >= m_firstId && id < m_nextId; }
  // A menu's ids run on past its entries'.
  void SetNextId(WORD id) { m_nextId = id; }
  // Binds the feature and reads its state, options and value.
  void BindSetting() { Refresh(nullptr); }
  // Inserts one item by position (its id), as a Windows menu item.
  static bool InsertItem(HMENU menu, const Item& item);
  Item& LastItem() { return m_items.back(); }

 private:
  WORD m_firstId;
  WORD m_nextId;
  std::vector<Item> m_items;
};

class CMenuSeparator : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;
  using CMenuEntry::Init;

  void Prepare() override { Init(); }
  void Init() override;
};

}  // namespace Qvpf
