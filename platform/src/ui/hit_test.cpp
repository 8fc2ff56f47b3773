// Which child of a window lies under a point.
#include <win/winuser.h>

#include "ui/window.h"

using namespace qvplat::ui;

namespace {

// Whether the flags of ChildWindowFromPointEx pass the child over.
bool SkippedChild(const Window& child, UINT flags) {
  if ((flags & CWP_SKIPINVISIBLE) && !(child.style & WS_VISIBLE)) return true;
  if ((flags & CWP_SKIPDISABLED) && (child.style & WS_DISABLED)) return true;
  return (flags & CWP_SKIPTRANSPARENT) && (child.ex_style & WS_EX_TRANSPARENT);
}

}  // namespace

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  auto p = FindWindow(parent);
  if (!p) return nullptr;
  RECT client{};
  GetClientRect(parent, &client);
  if (!PtInRect(&client, point)) return nullptr;
  for (HWND child : p->children) {
    auto c = PeekWindow(child);
    if (c && !SkippedChild(*c, flags) && PtInRect(&c->rect, point)) return child;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }
