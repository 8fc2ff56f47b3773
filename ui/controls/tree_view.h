// A tree of names: each node is a layout entry of type 28 ("ND...") that
// shows its feature's display name, or, unbound, the string its "Name"
// attribute gives. A node of a feature the model lacks is left out with
// everything below it, and so is an unbound node with nothing below it. The
// tree is built once and inserted at its first showing; subclasses that
// report update flags rebuild it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/commctrl.h>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CNodeItem : public CCtrlBase {
 public:
  CNodeItem(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CNodeItem() override;

  // Builds the node's text and its children; false when the node is not
  // to be shown. A node binds no display information.
  bool Init(CToolTip* toolTip) override;

  // Inserts the node as the parent's last item, then its children below it.
  virtual void Insert(HTREEITEM parent);
  virtual void CreateChildren();
  virtual std::u16string BuildNodeText();
  virtual void SetNodeText(const std::u16string& text) { m_text = text; }
  virtual HWND GetTreeWindow() const { return m_hTree; }
  virtual void SetTreeWindow(HWND tree) { m_hTree = tree; }
  virtual const std::vector<std::unique_ptr<CNodeItem>>& GetChildren() const { return m_children; }
  virtual void DeleteChildren() { m_children.clear(); }
  virtual HTREEITEM GetItemHandle() const { return m_hItem; }

  const std::u16string& GetNodeText() const { return m_text; }

 private:
  HTREEITEM m_hItem = nullptr;
  HWND m_hTree = nullptr;
  std::u16string m_text;
  std::vector<std::unique_ptr<CNodeItem>> m_children;
};

// The tree-view control itself: the root of the nodes, hidden and dropped
// from the page when no node is left.
class CTreeView : public CNodeItem {
 public:
  using CNodeItem::CNodeItem;

  bool Init(CToolTip* toolTip) override;
  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT Refresh(CMsgInfo* message) override;
  BYTE GetUpdateFlags() override { return 0; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
