// The tree pages: property pages that are the common property sheet's own
// tree view, filled with option items built from the page's "*Tree:" in the
// layout. Every "*Node:" is one item bound to its feature (or a heading),
// with the value control its input type calls for and, from a "*SubNode:",
// a check box or push button beside it. Every change goes through the data
// manager and the constraints; afterwards every item is read again and
// marked (greyed, hidden, warning icon) as the constraints say. The derived
// pages add their own items and the windows they place on the page.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <win/compstui.h>

#include "ui/host/dsp_base.h"
#include "ui/host/menu.h"
#include "ui/host/sub_class_base.h"

namespace Qvpf {

class ICstHandler;

// What an item stands for; the item's UserData points to it.
struct TreeItemInfo {
  std::string keyword;  // empty for a heading
  std::u16string displayName;
  std::vector<std::string> options;  // Sel indexes them
  std::string subNodeKeyword;        // the extension's feature; empty without one
  std::u16string subNodeName;
};

// The tree window: the page's context menu and F1 help.
class CTreeViewSubClass : public CSubClassBase {
 public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetMenu(std::unique_ptr<CContextMenu> menu, std::u16string helpPath);
  CContextMenu* GetMenu() const { return m_pMenu.get(); }
  const std::u16string& GetHelpPath() const { return m_helpPath; }

 private:
  std::unique_ptr<CContextMenu> m_pMenu;
  std::u16string m_helpPath;
};

// The push button the tree page shows under the tree, relabelled with the
// focused item's caption and widened to fit it.
class CButtonSubClass : public CSubClassBase {
 public:
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetCaption(std::u16string caption) { m_caption = std::move(caption); }
  const std::u16string& GetCaption() const { return m_caption; }

 private:
  std::u16string m_caption;
};

// The page window of a tree page; the derived pages route their own
// windows' messages here.
class CTreeTabSubClass : public CSubClassBase {
 public:
  CTreeTabSubClass(CSystemUIInfo* info, CDataMgr* dataMgr, std::string pageName)
      : m_pUIInfo(info), m_pDataMgr(dataMgr), m_pageName(std::move(pageName)) {}
  // True for a window the page placed itself.
  virtual bool IsOwnButton(HWND /*window*/) const { return false; }

 protected:
  // Shows "MN_AdvancedContextMenu" with the page's help topic at the
  // message's point; 1.
  LRESULT ShowPageContextMenu(HWND window, LPARAM point);
  CSystemUIInfo* GetUIInfo() const { return m_pUIInfo; }
  CDataMgr* GetDataMgr() const { return m_pDataMgr; }
  const std::string& GetPageName() const { return m_pageName; }

 private:
  CSystemUIInfo* m_pUIInfo;
  CDataMgr* m_pDataMgr;
  std::string m_pageName;
};

class CDspTreeTab : public CDspBase {
 public:
  CDspTreeTab(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);
  ~CDspTreeTab() override;

  // Registers the page with the common property sheet; the page handle.
  LONG Create() override;

  CButtonSubClass& GetButtonSubClass() { return m_buttonSubClass; }
  CTreeTabSubClass* GetPageSubClass() const { return m_pPageSubClass.get(); }
  CTreeViewSubClass& GetTreeViewSubClass() { return m_treeSubClass; }
  std::vector<OPTITEM>& GetItems() { return m_items; }
  const std::string& GetTreeRootName() const { return m_treeRootName; }
  void SetTreeRootName(std::string name) { m_treeRootName = std::move(name); }
  void SetTopItemName(std::u16string name) { m_topItemName = std::move(name); }
  const std::u16string& GetTopItemName() const { return m_topItemName; }
  // The handler the items' states come from; not owned.
  void SetCstHandler(ICstHandler* handler) { m_pCstHandler = handler; }
  ICstHandler* GetCstHandler() const { return m_pCstHandler; }

  // The common property sheet's call; a CPSUICB_ACTION_ value.
  virtual LONG OnCallback(CPSUICBPARAM& param);
  virtual LONG OnApplyNow(CPSUICBPARAM& param);
  virtual LONG OnSelChanged(CPSUICBPARAM& param);
  virtual LONG OnExtCheckBoxChanged(CPSUICBPARAM& param);
  virtual LONG OnExtPush(CPSUICBPARAM& param);
  virtual LONG OnPushButton(CPSUICBPARAM& param);
  virtual LONG OnSetActive(CPSUICBPARAM& param);
  virtual LONG OnItemSetFocus(CPSUICBPARAM& param);

  // Builds the items from the layout; the derived pages call it from their
  // own Initialize.
  virtual void Initialize();
  // Brings every item in step with the settings and constraints; true when
  // any item changed.
  virtual bool RefreshItems();
  // Every item's feature back to its "DefaultOption"; RefreshItems.
  virtual bool ResetToDefaults();
  // IDOK or IDCANCEL as the dialog ended; 0 when it could not be made.
  virtual INT_PTR OpenDialog(const std::string& name, HWND owner);

  static LONG CALLBACK PageCallback(PCPSUICBPARAM param);

 protected:
  virtual void BuildItems();
  virtual bool AddTreeItem(const std::string& name, bool anyType);
  virtual POPTTYPE CreateOptType(const std::string& keyword);
  virtual POPTTYPE CreateComboOptType(const std::string& keyword);
  virtual POPTTYPE CreateUpDownOptType(const std::string& keyword);
  virtual POPTTYPE CreatePushButtonOptType(const std::string& keyword);
  virtual void FindTreeRoot();
  // The document features no page of the sheet places.
  virtual void CollectUnplacedFeatures(std::vector<std::string>& features);
  virtual void CollectLayoutFeatures(const std::string& name, std::vector<std::string>& features);
  // One item below "ND_T007_Detail" for each feature.
  virtual void AddDetailItems(const std::vector<std::string>& features);
  virtual bool UpdateItemConstraintState(OPTITEM& item);
  virtual bool UpdateExtensionConstraintState(OPTITEM& item);
  virtual bool MarkConstrainedOptions(OPTITEM& item);
  virtual void SetWarningIcon(OPTPARAM& param);
  virtual DWORD GetLockFlags(const std::string& keyword, DWORD state, BYTE type);
  // The item's value from its feature; true when Sel changed.
  virtual bool ReadItemValue(OPTITEM& item);
  virtual void SetupTreeView(HWND tree);
  virtual void SubclassPage(HWND window) = 0;
  void SetPageSubClass(std::unique_ptr<CTreeTabSubClass> subClass) { m_pPageSubClass = std::move(subClass); }
  void AddItem(const OPTITEM& item) { m_items.push_back(item); }
  // A value control of `count` parameters; the item that holds it deletes it.
  static POPTTYPE NewOptType(BYTE type, WORD count);
  TreeItemInfo* BuildTreeItem(const std::string& name);
  // The resource string of the entry's "Name" resource.
  std::u16string LoadEntryName(const std::string& name);
  // The page's "*HelpTopic:".
  std::string GetHelpTopic();
  // Stretches the tree over the page, less `bottomSpace` pixels.
  void StretchTree(HWND page, HWND tree, int bottomSpace);
  // Relabels every push button of the page but its own.
  void RelabelButtons(HWND page);
  // The option item that OPTTYPE-less bookkeeping leaves out.
  static TreeItemInfo* InfoOf(const OPTITEM& item) { return reinterpret_cast<TreeItemInfo*>(item.UserData); }
  static BYTE TypeOf(const OPTITEM& item) { return item.pOptType ? item.pOptType->Type : 0xFF; }

 private:
  bool ReadExtensionValue(OPTITEM& item);
  PEXTCHKBOX CreateExtCheckBox(const TreeItemInfo& info);
  PEXTPUSH CreateExtPush(const TreeItemInfo& info);
  void DeleteItem(OPTITEM& item);

  std::vector<OPTITEM> m_items;
  // The option names the combo items show; a list keeps them in place.
  std::list<std::vector<std::u16string>> m_optionNames;
  std::string m_treeRootName;
  std::u16string m_tabTitle;
  std::u16string m_callerName;
  std::u16string m_topItemName;
  ICstHandler* m_pCstHandler;
  CButtonSubClass m_buttonSubClass;
  CTreeViewSubClass m_treeSubClass;
  std::unique_ptr<CTreeTabSubClass> m_pPageSubClass;
  COMPROPSHEETUI m_ui{};
  DLGPAGE m_dlgPage{};
};

// "MN_AdvancedContextMenu" with the help topic, prepared; null when the
// description has no such menu.
std::unique_ptr<CContextMenu> MakeAdvancedContextMenu(CSystemUIInfo* info, CDataMgr* dataMgr, HWND window,
                                                      const std::string& topic);

// The first child window of `parent` of the class.
HWND FindChildOfClass(HWND parent, const char16_t* className);

}  // namespace Qvpf
