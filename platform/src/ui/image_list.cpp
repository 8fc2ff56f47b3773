// Image lists: images of one size kept side by side in one bitmap, drawn by
// index.
#include <memory>

#include <win/commctrl.h>
#include <win/wingdiapi.h>

#include "base/fail.h"
#include "ui/user_objects.h"

namespace {

// Keeps the images of a list side by side in one 32-bit bitmap, the strip, which stays selected in
// the list's own memory DC, so that image i starts at x = i * cx. The functions look the list up
// by handle and copy pixels into, within or out of that DC. Grow replaces both DC and strip, so
// list->dc must be read afresh after it, and it leaves count for the caller to raise.
struct ImageList {
  int cx = 0;
  int cy = 0;
  int count = 0;
  HDC dc = nullptr;
  HBITMAP strip = nullptr;
  COLORREF background = CLR_NONE;
};

// Made on first use and never deleted, so the table stays usable until the process ends.
qvplat::ui::UserObjects<HIMAGELIST, ImageList>& Lists() {
  static auto* lists = new qvplat::ui::UserObjects<HIMAGELIST, ImageList>(0x50010);
  return *lists;
}

ImageList* Find(HIMAGELIST list) { return Lists().Find(list); }

// Makes room for `count` images, keeping the ones there.
void Grow(ImageList& list, int count) {
  HBITMAP bigger = CreateBitmap(list.cx * std::max(count, 1), list.cy, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bigger);
  PatBlt(dc, 0, 0, list.cx * std::max(count, 1), list.cy, WHITENESS);
  // A new list has no DC yet. Otherwise the old DC goes first, because GDI does not delete a
  // bitmap that is still selected into one.
  if (list.dc) {
    BitBlt(dc, 0, 0, list.cx * list.count, list.cy, list.dc, 0, 0, SRCCOPY);
    DeleteDC(list.dc);
    DeleteObject(list.strip);
  }
  (void)old;
  list.dc = dc;
  list.strip = bigger;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0) return qvplat::Fail(ERROR_INVALID_PARAMETER, HIMAGELIST{nullptr});
  auto list = std::make_unique<ImageList>();
  list->cx = cx;
  list->cy = cy;
  Grow(*list, 1);
  return Lists().Add(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  const std::unique_ptr<ImageList> list = Lists().Take(handle);
  if (!list) return FALSE;
  // The struct has no destructor, so its GDI objects are freed by hand here.
  DeleteDC(list->dc);
  DeleteObject(list->strip);
  return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP) {
  ImageList* list = Find(handle);
  BITMAP info{};
  if (!list || !image || !GetObjectW(image, sizeof(info), &info)) return -1;
  // Whole images only: a bitmap 40 wide in a list of 16-pixel images adds 2, and the last 8
  // columns are left out.
  const int added = info.bmWidth / list->cx;
  if (added <= 0) return -1;
  const int first = list->count;
  Grow(*list, first + added);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, image);
  BitBlt(list->dc, first * list->cx, 0, added * list->cx, list->cy, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  list->count += added;
  return first;
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF) { return ImageList_Add(handle, image, nullptr); }

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  ImageList* list = Find(handle);
  if (!list || !icon || index < -1 || index >= list->count) return -1;
  const int at = index == -1 ? list->count : index;
  if (index == -1) Grow(*list, list->count + 1);
  const RECT slot{at * list->cx, 0, (at + 1) * list->cx, list->cy};
  // The icon is blended over what is there, so the old picture would show through without this
  // fill.
  FillRect(list->dc, &slot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!DrawIconEx(list->dc, slot.left, 0, icon, list->cx, list->cy, 0, nullptr, DI_NORMAL)) return -1;
  // Counted only once drawn, so a failed append leaves the list as long as it was.
  if (index == -1) ++list->count;
  return at;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  ImageList* list = Find(handle);
  if (!list) return FALSE;
  if (index == -1) {
    list->count = 0;
    return TRUE;
  }
  if (index < 0 || index >= list->count) return FALSE;
  // Closes the gap by moving the later images one place left: with 5 images and index 1, the 3
  // images 2 to 4 move to 1 to 3. The strip keeps its width.
  const int after = list->count - index - 1;
  BitBlt(list->dc, index * list->cx, 0, after * list->cx, list->cy, list->dc, (index + 1) * list->cx, 0, SRCCOPY);
  --list->count;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  ImageList* list = Find(handle);
  return list ? list->count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  ImageList* list = Find(handle);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  ImageList* list = Find(handle);
  if (!list) return CLR_NONE;
  const COLORREF old = list->background;
  list->background = color;
  return old;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT) {
  ImageList* list = Find(handle);
  if (!list || index < 0 || index >= list->count || !dc) return FALSE;
  return BitBlt(dc, x, y, list->cx, list->cy, list->dc, index * list->cx, 0, SRCCOPY);
}
