// A popup menu made from the layout: the entries below its name, each made
// by the control factory with the next free command ids, shown with
// TrackPopupMenu; the chosen id goes to the entry that owns it. Nested in
// another menu it shows as its caption item with the entries as submenu. The
// context menu of a control holds the help entries of the control's topic.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/host/menu_entry.h"

namespace Qvpf {

class CMenu : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;
  ~CMenu() override { DeleteEntries(); }
  using CMenuEntry::Init;
  using CMenuEntry::OnCommand;

  // Nothing for a hidden menu; else its caption item and its entries.
  void Prepare() override;
  // The caption item with the entries as its submenu, when there is one;
  // else the entries' items.
  void AddToMenu(HMENU menu) override;
  // The first entry that owns the id runs it.
  bool OnCommand(UINT id) override;
  // The caption item.
  void Init() override;
  // Shows the menu at the screen point, owned by the dialog window; true
  // when a chosen item was handled.
  virtual bool TrackPopup(POINT point);
  // Shows the menu at the window's lower-left corner, as wide as the window
  // when it has no caption.
  virtual bool ShowBelow(HWND window);
  // The layout's entries, without leading, trailing or doubled separators.
  virtual void Build();
  virtual void DeleteEntries() { m_entries.clear(); }
  // The current option's display text when bound to a feature, else the
  // layout's "Name" text.
  virtual std::u16string GetCaption();
  const std::vector<std::unique_ptr<CMenuEntry>>& GetEntries() const { return m_entries; }
  virtual void AddEntry(std::unique_ptr<CMenuEntry> entry);

 protected:
  // A separator that ends what the menu shows goes, its ids given back
  // when no entry follows it.
  void DropTrailingSeparator();

 private:
  bool m_hasCaption = false;
  std::vector<std::unique_ptr<CMenuEntry>> m_entries;
};

class CContextMenu : public CMenu {
 public:
  // Command ids start at 1.
  CContextMenu(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string helpTopic)
      : CMenu(info, dataMgr, dialog, std::move(name), 1), m_helpTopic(std::move(helpTopic)) {}

  using CMenu::GetHelpTopic;

  void Prepare() override { Build(); }
  // The help entries: "Help" and "ContextHelp" items show the topic,
  // "OpenVersions" the versions; separators never doubled.
  void Build() override { BuildHelpItems(); }
  virtual void BuildHelpItems();
  const std::string& GetHelpTopic() const { return m_helpTopic; }

 private:
  std::string m_helpTopic;
};

// Builds the menu of the layout name through the control factory and shows
// it below the anchor window; false when the name makes no menu.
bool ShowMenuBelow(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, const std::string& name, HWND anchor);

// The entry as a menu entry; null (and the control deleted) for any other.
std::unique_ptr<CMenuEntry> AsMenuEntry(std::unique_ptr<CCtrlBase> control);

}  // namespace Qvpf
