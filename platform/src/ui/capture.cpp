// Pictures of windows: each window of the tree paints its frame, its
// background and its client area into one bitmap, parents before children.
#include <win/testing.h>
#include <win/wingdiapi.h>
#include <win/winuser.h>

#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

void Clip(HDC dc, const RECT& rect) {
  HRGN region = CreateRectRgnIndirect(&rect);
  SelectClipRgn(dc, region);
  DeleteObject(region);
}

// Paints the window and its children; `clip` and the coordinates are in the
// picture's pixels, `origin` is the picture's top-left corner on the screen.
void PaintTree(HWND window, HDC dc, POINT origin, const RECT& clip) {
  auto w = PeekWindow(window);
  if (!w || !(w->style & WS_VISIBLE)) return;
  RECT frame{};
  GetWindowRect(window, &frame);
  OffsetRect(&frame, -origin.x, -origin.y);
  RECT frame_clip{};
  if (!IntersectRect(&frame_clip, &frame, &clip)) return;

  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, frame.left, frame.top, nullptr);
  Clip(dc, frame_clip);
  {
    PaintTarget target(window, dc, true);
    SendMessageW(window, WM_NCPAINT, 1, 0);
  }
  RestoreDC(dc, saved);

  RECT client{};
  GetClientRect(window, &client);
  POINT client_origin = ClientOrigin(window);
  OffsetRect(&client, client_origin.x - origin.x, client_origin.y - origin.y);
  RECT client_clip{};
  if (!IntersectRect(&client_clip, &client, &frame_clip)) return;
  const int saved_client = SaveDC(dc);
  SetViewportOrgEx(dc, client.left, client.top, nullptr);
  Clip(dc, client_clip);
  {
    PaintTarget target(window, dc, false);
    SendMessageW(window, WM_PAINT, 0, 0);
  }
  RestoreDC(dc, saved_client);

  const std::vector<HWND> children = w->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) PaintTree(*it, dc, origin, client_clip);
}

// The open drop-down lists of the window's combo boxes, over everything,
// as the screen shows them.
void PaintDroppedLists(HWND window, HDC dc, POINT origin, const RECT& clip) {
  for (HWND other : AllWindows()) {
    const HWND combo = DroppedListOwner(other);
    if (combo && IsWindowVisible(other) && (combo == window || IsChild(window, combo)))
      PaintTree(other, dc, origin, clip);
  }
}

}  // namespace
}  // namespace qvplat::ui

using namespace qvplat::ui;

namespace qvtest::ui {

HBITMAP CaptureWindow(HWND window) {
  RECT frame{};
  if (!GetWindowRect(window, &frame)) return nullptr;
  const LONG width = std::max<LONG>(frame.right - frame.left, 1);
  const LONG height = std::max<LONG>(frame.bottom - frame.top, 1);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, width, height, WHITENESS);
  // A hidden window is pictured as it would look shown.
  auto w = PeekWindow(window);
  const DWORD hidden = w->style & WS_VISIBLE ? 0 : WS_VISIBLE;
  w->style |= hidden;
  PaintTree(window, dc, POINT{frame.left, frame.top}, RECT{0, 0, width, height});
  PaintDroppedLists(window, dc, POINT{frame.left, frame.top}, RECT{0, 0, width, height});
  if (auto still = PeekWindow(window)) still->style &= ~hidden;
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

bool SaveWindowPng(HWND window, const std::string& posix_path) {
  HBITMAP bitmap = CaptureWindow(window);
  if (!bitmap) return false;
  const bool saved = qvplat::SaveBitmapPng(bitmap, posix_path);
  DeleteObject(bitmap);
  return saved;
}

}  // namespace qvtest::ui
