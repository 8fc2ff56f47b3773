// The tree of names built from the layout's nodes, leaving out the branches
// the model has nothing for.
#include "ui/controls/tree_view.h"

#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

namespace {

// Builds a tree of CNodeItem objects depth first from the layout and then mirrors it into a
// tree-view window. Init on each node fetches its text and creates its children, and a node whose
// Init fails is dropped with its subtree. The window is filled in a second pass by Insert, started
// from RefreshFromSetting. Refresh repeats both passes, but only when GetUpdateFlags is not zero.
constexpr int kNodeTextId = 3;
constexpr int kTypeTreeNode = 28;

}  // namespace

CNodeItem::CNodeItem(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), kNodeTextId) {}

CNodeItem::~CNodeItem() { DeleteChildren(); }

bool CNodeItem::Init(CToolTip* /*toolTip*/) {
  m_text = BuildNodeText();
  std::string keyword;
  // An unbound node and a failed lookup both leave the keyword empty and take the same path below.
  if (!GetDataMgr()->GetFeature(GetName(), keyword)) keyword.clear();
  // A bound node shows only while the model has its feature, and then
  // with what lies below it; an unbound one only with children.
  if (!keyword.empty()) {
    if (!IsAvailable()) return false;
    CreateChildren();
    return true;
  }
  CreateChildren();
  return !m_children.empty();
}

std::u16string CNodeItem::BuildNodeText() {
  std::string keyword;
  if (GetDataMgr()->GetFeature(GetName(), keyword) && !keyword.empty()) {
    std::u16string name;
    return GetDataMgr()->GetFeatureDisplayNameW(keyword, name) ? NormalizeText(name) : std::u16string();
  }
  std::u16string module;
  UINT id = 0;
  // An id of 0 counts as no string, so the node gets an empty text.
  if (!GetDataMgr()->GetResource(GetName(), "Name", module, id) || id == 0) return {};
  std::u16string text;
  GetDataMgr()->LoadResourceString(module, id, text);
  return NormalizeText(text);
}

// Appends to m_children without clearing it, so a rebuild must call DeleteChildren first.
void CNodeItem::CreateChildren() {
  LayoutNames names;
  if (!GetDataMgr()->EnumLayout(GetName(), names, true)) return;
  for (const std::string& name : names) {
    if (GetDataMgr()->GetLayoutTypeID(name) != kTypeTreeNode) continue;
    auto child = std::make_unique<CNodeItem>(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), name);
    // The window is handed down before Init, because Init creates the grandchildren and they copy
    // it from this child.
    child->SetTreeWindow(m_hTree);
    if (child->Init(nullptr)) m_children.push_back(std::move(child));
  }
}

void CNodeItem::Insert(HTREEITEM parent) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.itemex.mask = TVIF_TEXT;
  insert.itemex.pszText = m_text.data();
  insert.itemex.cchTextMax = static_cast<int>(m_text.size());
  // The handle must exist before the loop, since each child is inserted under it.
  m_hItem = reinterpret_cast<HTREEITEM>(SendMessageW(m_hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  for (const auto& child : m_children) child->Insert(m_hItem);
}

// ---- CTreeView

std::unique_ptr<CCtrlBase> CTreeView::Make(const CCtrlArgs& args) {
  return std::make_unique<CTreeView>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CTreeView::Init(CToolTip* toolTip) {
  SetTreeWindow(GetHwnd());
  std::string keyword;
  if (toolTip != nullptr && GetHwnd() != nullptr && GetDataMgr()->GetFeature(GetName(), keyword) && !keyword.empty())
    toolTip->AddTool(GetHwnd());
  CreateChildren();
  if (!GetChildren().empty()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

void CTreeView::RefreshFromSetting(CMsgInfo* /*message*/) {
  for (const auto& child : GetChildren()) child->Insert(TVI_ROOT);
}

LRESULT CTreeView::Refresh(CMsgInfo* message) {
  if (GetUpdateFlags() == 0) return 0;
  DeleteChildren();
  // Deleting TVI_ROOT empties the whole tree; without it the old items would stay beside the new
  // ones.
  SendMessageW(GetTreeWindow(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  CreateChildren();
  if (GetChildren().empty()) SetState(kDspStateHidden, nullptr);
  RefreshFromSetting(message);
  return 0;
}

}  // namespace Qvpf
