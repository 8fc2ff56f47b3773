// The tree view: items with their texts, data and expanded state, the
// caret (selection) with TVN_SELCHANGING/TVN_SELCHANGED, expansion by the
// buttons with TVN_ITEMEXPANDING/TVN_ITEMEXPANDED.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include <win/commctrl.h>

#include "base/case_fold.h"
#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Holds a tree of items by handle, with one caret and one first shown row, and keeps the parent
// informed of changes a person makes. TreeViewProc passes each message to TreeMessage, which works
// on the window's TreeState, and afterwards brings the scroll bar into line for messages that can
// change the rows. Rows are not stored: InOrder derives them from the roots, the child lists and
// the expanded bits whenever painting, scrolling or the keys need them. Notifications run the
// parent's code in the middle of an operation, so nodes are looked up again after them.
struct Node {
  HTREEITEM parent = nullptr;  // null for a top-level item
  std::vector<HTREEITEM> children;
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0;
  int selected_image = 0;
  int has_children = 0;
};

// The map owns the nodes; roots, child lists, caret and first_visible only hold handles into it. A
// handle must therefore leave its sibling list, and the caret and first_visible where they name
// it, when its node is erased. The map also keeps a Node* valid while other items are inserted or
// deleted, which a vector would not.
class TreeState : public ControlState {
 public:
  // The index counts every item in depth-first order, collapsed branches included, just as
  // FindItem returns it.
  bool UserSelect(HWND tree, int index) override;
  int FindItem(HWND, const std::u16string& text) override;
  bool UserExpand(HWND tree, const std::u16string& text, bool expand) override;

  std::map<HTREEITEM, Node> nodes;
  std::vector<HTREEITEM> roots;
  HTREEITEM caret = nullptr;
  HTREEITEM first_visible = nullptr;
  HIMAGELIST images = nullptr;
  // The number for the next handle. It only goes up, so the handle of a deleted item is not given
  // to a new one.
  std::uintptr_t next = 0x70010;

  Node* Find(HTREEITEM item) {
    auto it = nodes.find(item);
    return it == nodes.end() ? nullptr : &it->second;
  }
  // Null means the top level. Any other parent must exist, because the map's [] would add an empty
  // node for an unknown handle.
  std::vector<HTREEITEM>& SiblingsOf(HTREEITEM parent) { return parent ? nodes[parent].children : roots; }
  // Every item in depth-first order; only the expanded branches for `visible_only`.
  std::vector<HTREEITEM> InOrder(bool visible_only) {
    std::vector<HTREEITEM> out;
    // A stack in place of recursion; lists are pushed in reverse so that the first item comes off
    // first. With roots A and B, and C and D under A, it holds B, A; taking A pushes D, C, and the
    // order comes out as A, C, D, B.
    std::vector<HTREEITEM> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
      HTREEITEM item = pending.back();
      pending.pop_back();
      out.push_back(item);
      const Node& n = nodes[item];
      if (!visible_only || (n.state & TVIS_EXPANDED))
        pending.insert(pending.end(), n.children.rbegin(), n.children.rend());
    }
    return out;
  }
};

// The text is lent, not copied: pszText points into the node and holds only until the node is
// deleted or its text changes.
TVITEMW Describe(HTREEITEM item, const Node& node) {
  TVITEMW out{};
  out.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
  out.hItem = item;
  out.state = node.state;
  out.lParam = node.param;
  out.pszText = const_cast<LPWSTR>(node.text.c_str());
  return out;
}

// Moves the caret; false when the parent refuses.
bool Select(HWND tree, TreeState& state, HTREEITEM item, UINT action) {
  // Selecting the caret again succeeds without notifying. A null item is allowed and clears the
  // caret; an unknown handle fails.
  if (item == state.caret) return true;
  Node* next = item ? state.Find(item) : nullptr;
  if (item && !next) return false;
  Node* old = state.Find(state.caret);
  NMTREEVIEWW change{};
  change.action = action;
  if (old) change.itemOld = Describe(state.caret, *old);
  if (next) change.itemNew = Describe(item, *next);
  if (NotifyParent(tree, &change.hdr, TVN_SELCHANGINGW)) return false;
  // Both nodes are looked up afresh, as the parent may have deleted either while it handled
  // TVN_SELCHANGING.
  if ((old = state.Find(state.caret))) old->state &= ~TVIS_SELECTED;
  state.caret = item;
  if ((next = state.Find(item))) next->state |= TVIS_SELECTED;
  // The old item is reported as it was before the change; only the new one is described again, now
  // with its selected bit set.
  NMTREEVIEWW changed = change;
  if (next) changed.itemNew = Describe(item, *next);
  NotifyParent(tree, &changed.hdr, TVN_SELCHANGEDW);
  return true;
}

// Opens every ancestor, but not the item itself, and sends no expansion messages. It does not
// scroll; ScrollIntoView does that.
void EnsureVisible(TreeState& state, HTREEITEM item) {
  for (Node* n = state.Find(item); n && n->parent; n = state.Find(n->parent))
    state.nodes[n->parent].state |= TVIS_EXPANDED;
}

bool TreeState::UserSelect(HWND tree, int index) {
  const auto all = InOrder(false);
  if (index < 0 || index >= static_cast<int>(all.size())) return false;
  SetFocus(tree);
  EnsureVisible(*this, all[index]);
  // A refusal still returns true, because the item was found; the click is then not reported.
  if (!Select(tree, *this, all[index], TVC_BYMOUSE)) return true;
  NMHDR click{};
  NotifyParent(tree, &click, NM_CLICK);
  return true;
}

int TreeState::FindItem(HWND, const std::u16string& text) {
  const auto all = InOrder(false);
  for (size_t i = 0; i < all.size(); ++i)
    if (nodes[all[i]].text == text) return static_cast<int>(i);
  return -1;
}

bool TreeState::UserExpand(HWND tree, const std::u16string& text, bool expand) {
  const int index = FindItem(tree, text);
  if (index < 0) return false;
  // Same order as the one FindItem counted in, so the index leads to the same item.
  const HTREEITEM item = InOrder(false)[index];
  Node& node = nodes[item];
  // An item may claim children it does not have yet, so that the parent can insert them when told
  // of the expansion. Only an item with neither can't be opened.
  if (node.children.empty() && !node.has_children) return false;
  if (((node.state & TVIS_EXPANDED) != 0) == expand) return true;
  NMTREEVIEWW change{};
  change.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  change.itemNew = Describe(item, node);
  if (NotifyParent(tree, &change.hdr, TVN_ITEMEXPANDINGW)) return true;
  // The handler of TVN_ITEMEXPANDING may insert or delete items, so the reference from above is
  // not used again; if the item has gone there is nothing left to expand.
  Node* n = Find(item);
  if (!n) return true;
  n->state = expand ? n->state | TVIS_EXPANDED : n->state & ~TVIS_EXPANDED;
  NMTREEVIEWW changed = change;
  changed.itemNew = Describe(item, *n);
  NotifyParent(tree, &changed.hdr, TVN_ITEMEXPANDEDW);
  return true;
}

void Apply(Node& node, const TVITEMW& item) {
  if (item.mask & TVIF_TEXT)
    node.text = item.pszText == LPSTR_TEXTCALLBACKW ? std::u16string() : std::u16string(WideArg(item.pszText));
  if (item.mask & TVIF_PARAM) node.param = item.lParam;
  // Only bits in stateMask change. With state 0x22 (expanded and selected), mask 0x20 and new
  // state 0, the result is 0x02: collapsed, still selected.
  if (item.mask & TVIF_STATE) node.state = (node.state & ~item.stateMask) | (item.state & item.stateMask);
  if (item.mask & TVIF_IMAGE) node.image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) node.selected_image = item.iSelectedImage;
  if (item.mask & TVIF_CHILDREN) node.has_children = item.cChildren;
}

LRESULT Insert(TreeState& state, const TVINSERTSTRUCTW* insert) {
  if (!insert) return 0;
  // TVI_ROOT and null both mean the top level, which nodes record as a null parent.
  HTREEITEM parent = insert->hParent == TVI_ROOT ? nullptr : insert->hParent;
  if (parent && !state.Find(parent)) return 0;
  Node node;
  node.parent = parent;
  TVITEMW item{};
  // The extended item begins with the same fields as TVITEMW, so copying that many bytes gives the
  // plain form Apply takes.
  std::memcpy(&item, &insert->itemex, sizeof(item));
  Apply(node, item);
  auto handle = reinterpret_cast<HTREEITEM>(state.next);
  state.next += 4;
  // Copied before the node is moved into the map, as the sorted search below still compares with
  // it.
  const std::u16string text = node.text;
  state.nodes[handle] = std::move(node);
  auto& siblings = state.SiblingsOf(parent);
  auto at = siblings.end();
  if (insert->hInsertAfter == TVI_FIRST) {
    at = siblings.begin();
  } else if (insert->hInsertAfter == TVI_SORT) {
    // Goes before the first sibling whose text is greater, so equal texts keep the order of
    // insertion. This finds the right place only while the siblings are already sorted.
    at = std::find_if(siblings.begin(), siblings.end(),
                      [&](HTREEITEM s) { return CompareNoCase(state.nodes[s].text, text) > 0; });
  } else if (insert->hInsertAfter != TVI_LAST) {
    auto after = std::find(siblings.begin(), siblings.end(), insert->hInsertAfter);
    // When the named sibling is not under this parent, the item goes to the end.
    if (after != siblings.end()) at = after + 1;
  }
  siblings.insert(at, handle);
  return reinterpret_cast<LRESULT>(handle);
}

void Delete(HWND tree, TreeState& state, HTREEITEM item) {
  Node* node = state.Find(item);
  if (!node) return;
  // A copy, since each child deleted below erases itself from the node's own list.
  const std::vector<HTREEITEM> children = node->children;
  for (HTREEITEM child : children) Delete(tree, state, child);
  node = state.Find(item);
  NMTREEVIEWW deleted{};
  deleted.itemOld = Describe(item, *node);
  // Sent children first, and while the node still exists, so the parent can read its text and free
  // what param refers to.
  NotifyParent(tree, &deleted.hdr, TVN_DELETEITEMW);
  if (state.caret == item) state.caret = nullptr;
  if (state.first_visible == item) state.first_visible = nullptr;
  // Must come before the node is erased: the node tells whose list the handle is in.
  std::erase(state.SiblingsOf(state.nodes[item].parent), item);
  state.nodes.erase(item);
}

LRESULT NextItem(TreeState& state, UINT code, HTREEITEM item) {
  auto as = [](HTREEITEM h) { return reinterpret_cast<LRESULT>(h); };
  // May be null: the root, caret and first-visible queries do not look at the item.
  Node* node = state.Find(item);
  switch (code) {
    case TVGN_ROOT: return state.roots.empty() ? 0 : as(state.roots.front());
    case TVGN_CARET: return as(state.caret);
    case TVGN_FIRSTVISIBLE: {
      // No recorded first row means the tree is shown from its top.
      if (state.first_visible) return as(state.first_visible);
      return state.roots.empty() ? 0 : as(state.roots.front());
    }
    case TVGN_PARENT: return node ? as(node->parent) : 0;
    case TVGN_CHILD:
      if (item == nullptr || item == TVI_ROOT) return state.roots.empty() ? 0 : as(state.roots.front());
      return node && !node->children.empty() ? as(node->children.front()) : 0;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      if (!node) return 0;
      const auto& siblings = state.SiblingsOf(node->parent);
      auto at = std::find(siblings.begin(), siblings.end(), item);
      // Siblings share a parent, so stepping stops at the end of a branch; the visible variants
      // below walk across branches instead.
      if (code == TVGN_NEXT) return at + 1 < siblings.end() ? as(*(at + 1)) : 0;
      return at > siblings.begin() ? as(*(at - 1)) : 0;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const auto visible = state.InOrder(true);
      auto at = std::find(visible.begin(), visible.end(), item);
      // An item inside a collapsed branch is not among the rows and has no visible neighbour.
      if (at == visible.end()) return 0;
      if (code == TVGN_NEXTVISIBLE) return at + 1 < visible.end() ? as(*(at + 1)) : 0;
      return at > visible.begin() ? as(*(at - 1)) : 0;
    }
  }
  return 0;
}

int TreeRowHeight(HWND tree) { return LineHeight(tree) + 3; }

int Depth(TreeState& state, HTREEITEM item) {
  int depth = 0;
  // Counts the steps up to a top-level item, which itself has depth 0.
  for (Node* n = state.Find(item); n && n->parent; n = state.Find(n->parent)) ++depth;
  return depth;
}

void PaintTreeView(HWND tree) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(tree, &paint);
  auto& state = EnsureState<TreeState>(tree);
  RECT client{};
  GetClientRect(tree, &client);
  FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
  const auto visible = state.InOrder(true);
  auto first = std::find(visible.begin(), visible.end(), state.first_visible);
  // The recorded row is missing when it was never set or its branch has been collapsed; drawing
  // then starts at the top.
  if (first == visible.end()) first = visible.begin();
  const int height = TreeRowHeight(tree);
  const DWORD style = StyleOf(tree);
  const int indent = 19;
  const int root_offset = (style & TVS_LINESATROOT) ? indent : 0;
  LONG y = client.top;
  // Without the focus the caret is highlighted only when the style asks for it.
  const bool show_selection = GetFocus() == tree || (style & TVS_SHOWSELALWAYS);
  for (auto it = first; it != visible.end() && y < client.bottom; ++it, y += height) {
    const Node& node = state.nodes[*it];
    // With lines at the root, an item one level down starts at 19 + 19 = 38 pixels; without, at
    // 19.
    const LONG x = client.left + root_offset + Depth(state, *it) * indent;
    const bool expandable = !node.children.empty() || node.has_children > 0;
    // The button stands in the indent to the left of the item. A top-level item has that room only
    // with TVS_LINESATROOT.
    if ((style & TVS_HASBUTTONS) && expandable && (node.parent || (style & TVS_LINESATROOT))) {
      const LONG cx = x - indent / 2;
      const LONG cy = y + height / 2;
      const RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
      FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
      FrameSolid(dc, box, GetSysColor(COLOR_3DSHADOW));
      FillSolid(dc, RECT{cx - 2, cy, cx + 3, cy + 1}, GetSysColor(COLOR_WINDOWTEXT));
      // The bar just drawn is a minus; the upright stroke makes it a plus for a collapsed item.
      if (!(node.state & TVIS_EXPANDED)) FillSolid(dc, RECT{cx, cy - 2, cx + 1, cy + 3}, GetSysColor(COLOR_WINDOWTEXT));
    }
    // With an image list every label leaves room for a picture before it;
    // an item without one leaves the room empty.
    int cx = 0, cy = 0;
    if (state.images && ImageList_GetIconSize(state.images, &cx, &cy)) {
      const int image = *it == state.caret ? node.selected_image : node.image;
      if (image >= 0 && image < ImageList_GetImageCount(state.images))
        ImageList_Draw(state.images, image, dc, x + 2, y + (height - cy) / 2, ILD_NORMAL);
      cx += 2;
    }
    const SIZE extent = MeasureControlText(tree, node.text);
    // The picture's width moves the label to the right, and cx is 0 without an image list. The
    // highlight covers the text with 2 pixels on either side, not the whole row.
    const RECT label{x + 2 + cx, y, x + 2 + cx + extent.cx + 4, y + height};
    const bool selected = show_selection && *it == state.caret;
    if (selected) FillSolid(dc, label, GetSysColor(COLOR_HIGHLIGHT));
    DrawControlText(dc, tree, node.text, RECT{label.left + 2, label.top, label.right, label.bottom},
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                    GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  }
  EndPaint(tree, &paint);
}

LRESULT GetItem(TreeState& state, TVITEMW* item) {
  if (!item) return FALSE;
  Node* node = state.Find(item->hItem);
  if (!node) return FALSE;
  if (item->mask & TVIF_TEXT) CopyCut(node->text, item->pszText, static_cast<size_t>(std::max(item->cchTextMax, 0)));
  if (item->mask & TVIF_PARAM) item->lParam = node->param;
  // An empty stateMask asks for the whole state.
  if (item->mask & TVIF_STATE) item->state = node->state & (item->stateMask ? item->stateMask : 0xFFFFFFFF);
  if (item->mask & TVIF_IMAGE) item->iImage = node->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selected_image;
  // Real children count for more than what the program declared in has_children.
  if (item->mask & TVIF_CHILDREN) item->cChildren = node->children.empty() ? node->has_children : 1;
  return TRUE;
}

// The rows the tree shows whole, and the first of them.
int RowsShown(HWND tree) {
  RECT client{};
  GetClientRect(tree, &client);
  // A row cut off at the bottom does not count: 100 pixels at 19 each give 5. At least 1, so that
  // paging moves even in a very low window.
  return std::max<int>(1, client.bottom / TreeRowHeight(tree));
}

int FirstRow(TreeState& state, const std::vector<HTREEITEM>& rows) {
  const auto first = std::find(rows.begin(), rows.end(), state.first_visible);
  // Falls back to row 0 in the same cases as painting does, so scrolling starts from what is on
  // the screen.
  return first == rows.end() ? 0 : static_cast<int>(first - rows.begin());
}

// Scrolls so the row at `top` (kept within the rows) comes first.
void ScrollTo(HWND tree, TreeState& state, int top) {
  const auto rows = state.InOrder(true);
  if (rows.empty()) return;
  // The last allowed top leaves the window full: 20 rows with 5 shown stop at 15. When all rows
  // fit, only 0 is left.
  top = std::clamp(top, 0, std::max(0, static_cast<int>(rows.size()) - RowsShown(tree)));
  state.first_visible = rows[static_cast<size_t>(top)];
  InvalidateRect(tree, nullptr, TRUE);
}

// Shows the vertical scroll bar while the expanded rows do not all fit, as
// a tree of the platform does, with its thumb on the first row shown.
void UpdateScrollBar(HWND tree, TreeState& state) {
  const auto rows = state.InOrder(true);
  const bool shown = (StyleOf(tree) & WS_VSCROLL) != 0;
  RECT client{};
  GetClientRect(tree, &client);
  const LONG height = client.bottom;
  const bool needed = static_cast<LONG>(rows.size()) * TreeRowHeight(tree) > height;
  // Called only when the need has changed. The rows shown are measured after it, below.
  if (needed != shown) ShowScrollBar(tree, SB_VERT, needed ? TRUE : FALSE);
  if (!needed) {
    // When everything fits, the tree must not stay scrolled, as no bar would be there to bring it
    // back.
    state.first_visible = nullptr;
    return;
  }
  // The scroll bar's range is inclusive and its thumb stops at maximum - page + 1. With 20 rows
  // and 5 shown that is 19 - 5 + 1 = 15, the same limit ScrollTo keeps.
  SCROLLINFO info{
      sizeof(SCROLLINFO),    SIF_ALL, 0, static_cast<int>(rows.size()) - 1, static_cast<UINT>(RowsShown(tree)),
      FirstRow(state, rows), 0};
  SetScrollInfo(tree, SB_VERT, &info, TRUE);
}

void OnScroll(HWND tree, TreeState& state, WPARAM wparam) {
  // The targets below may lie outside the rows; ScrollTo clamps them, which is also how the huge
  // number for SB_BOTTOM becomes the last page.
  const int top = FirstRow(state, state.InOrder(true));
  const int page = RowsShown(tree);
  switch (LOWORD(wparam)) {
    case SB_LINEUP: ScrollTo(tree, state, top - 1); break;
    case SB_LINEDOWN: ScrollTo(tree, state, top + 1); break;
    case SB_PAGEUP: ScrollTo(tree, state, top - page); break;
    case SB_PAGEDOWN: ScrollTo(tree, state, top + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(tree, state, HIWORD(wparam)); break;
    case SB_TOP: ScrollTo(tree, state, 0); break;
    case SB_BOTTOM: ScrollTo(tree, state, 1 << 30); break;
  }
}

// Brings a row into view by scrolling the least.
void ScrollIntoView(HWND tree, TreeState& state, HTREEITEM item) {
  const auto rows = state.InOrder(true);
  const auto at = std::find(rows.begin(), rows.end(), item);
  // A row in a collapsed branch has no place to scroll to; TVM_ENSUREVISIBLE therefore opens the
  // ancestors first.
  if (at == rows.end()) return;
  const int row = static_cast<int>(at - rows.begin());
  const int top = FirstRow(state, rows);
  if (row < top) ScrollTo(tree, state, row);
  // Puts the row last in the window: with 5 shown from row 3, row 9 needs top 9 - 5 + 1 = 5. A row
  // already in view meets neither condition and nothing moves.
  if (row >= top + RowsShown(tree)) ScrollTo(tree, state, row - RowsShown(tree) + 1);
}

LRESULT TreeMessage(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& state = EnsureState<TreeState>(tree);
  // Meaningful only for the messages that carry a handle here; the others read lparam as a pointer
  // of their own.
  const auto item = reinterpret_cast<HTREEITEM>(lparam);
  switch (message) {
    case TVM_INSERTITEMW: return Insert(state, reinterpret_cast<const TVINSERTSTRUCTW*>(lparam));
    case TVM_DELETEITEM: {
      if (item == TVI_ROOT || item == nullptr) {
        // A copy again, because deleting a root erases it from the list being walked.
        const std::vector<HTREEITEM> roots = state.roots;
        for (HTREEITEM root : roots) Delete(tree, state, root);
        return TRUE;
      }
      if (!state.Find(item)) return FALSE;
      Delete(tree, state, item);
      return TRUE;
    }
    case TVM_GETNEXTITEM: return NextItem(state, static_cast<UINT>(wparam), item);
    case TVM_SELECTITEM: {
      if (wparam == TVGN_CARET) return Select(tree, state, item, TVC_UNKNOWN) ? TRUE : FALSE;
      if (wparam == TVGN_FIRSTVISIBLE) {
        if (!state.Find(item)) return FALSE;
        EnsureVisible(state, item);
        state.first_visible = item;
        return TRUE;
      }
      return FALSE;
    }
    case TVM_EXPAND: {
      Node* node = state.Find(item);
      if (!node) return FALSE;
      // TVE_TOGGLE is the collapse and expand bits together, so it also serves as the mask that
      // strips further flags. No notification is sent for an expansion by the program.
      const UINT action = static_cast<UINT>(wparam) & TVE_TOGGLE;
      const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !(node->state & TVIS_EXPANDED));
      node->state = expand ? node->state | TVIS_EXPANDED : node->state & ~TVIS_EXPANDED;
      return TRUE;
    }
    case TVM_GETITEMW: return GetItem(state, reinterpret_cast<TVITEMW*>(lparam));
    case TVM_SETITEMW: {
      const auto* in = reinterpret_cast<const TVITEMW*>(lparam);
      Node* node = in ? state.Find(in->hItem) : nullptr;
      if (!node) return FALSE;
      Apply(*node, *in);
      return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(state.nodes.size());
    case TVM_ENSUREVISIBLE:
      if (!state.Find(item)) return FALSE;
      EnsureVisible(state, item);
      ScrollIntoView(tree, state, item);
      return TRUE;
    case WM_VSCROLL: OnScroll(tree, state, wparam); return 0;
    // Unlike RowsShown this can be 0, when the window is lower than one row.
    case TVM_GETVISIBLECOUNT: {
      RECT client{};
      GetClientRect(tree, &client);
      return client.bottom / TreeRowHeight(tree);
    }
    case TVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return FALSE;
      // On entry the rectangle's memory holds the handle asked about, so it has to be read before
      // the rectangle is written over it.
      const HTREEITEM wanted = *reinterpret_cast<HTREEITEM*>(lparam);
      const auto visible = state.InOrder(true);
      auto at = std::find(visible.begin(), visible.end(), wanted);
      if (at == visible.end()) return FALSE;
      RECT client{};
      GetClientRect(tree, &client);
      const LONG y = static_cast<LONG>(at - visible.begin()) * TreeRowHeight(tree);
      *rect = RECT{0, y, client.right, y + TreeRowHeight(tree)};
      return TRUE;
    }
    case TVM_SETIMAGELIST: {
      HIMAGELIST old = state.images;
      state.images = reinterpret_cast<HIMAGELIST>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      const auto visible = state.InOrder(true);
      // A caret that is unset or hidden in a collapsed branch is not found. Up then does nothing
      // and Down takes the first row; the conditions exclude each other, so one press moves at
      // most once.
      auto at = std::find(visible.begin(), visible.end(), state.caret);
      if (wparam == VK_DOWN && at != visible.end() && at + 1 < visible.end())
        Select(tree, state, *(at + 1), TVC_BYKEYBOARD);
      if (wparam == VK_UP && at != visible.end() && at > visible.begin())
        Select(tree, state, *(at - 1), TVC_BYKEYBOARD);
      if (wparam == VK_DOWN && at == visible.end() && !visible.empty())
        Select(tree, state, visible.front(), TVC_BYKEYBOARD);
      return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(tree); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintTreeView(tree); return 0;
  }
  return DefWindowProcW(tree, message, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND tree, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(tree, message, wparam, lparam)) return *font;
  // The message runs first and its result is kept, since the scroll bar must be set from the rows
  // as they are afterwards.
  const LRESULT result = TreeMessage(tree, message, wparam, lparam);
  switch (message) {
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_EXPAND:
    case TVM_ENSUREVISIBLE:
    case TVM_SELECTITEM:
    case WM_KEYDOWN:
    case WM_SIZE:
    case WM_SETFONT: UpdateScrollBar(tree, EnsureState<TreeState>(tree)); break;
  }
  // A row chosen by the keys or by the program comes into view.
  if (message == WM_KEYDOWN || (message == TVM_SELECTITEM && wparam == TVGN_CARET)) {
    auto& state = EnsureState<TreeState>(tree);
    // Done after the first update, which may show or hide the bar or reset the first row. The
    // second update then moves the thumb to where this scrolled.
    ScrollIntoView(tree, state, state.caret);
    UpdateScrollBar(tree, state);
  }
  return result;
}

}  // namespace qvplat::ui
