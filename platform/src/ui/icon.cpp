// Icons.
#include "ui/icon.h"

#include <algorithm>
#include <memory>

#include <win/wingdiapi.h>

#include "base/fail.h"
#include "ui/user_objects.h"

namespace qvplat::ui {
namespace {

// Keeps icons in a table of handles, each standing for a bitmap and its size, and draws them.
// MakeIcon puts a bitmap in the table, the other functions look the handle up on each use, and
// DestroyIcon takes it out and deletes the bitmap unless the icon is shared. DrawStandardIcon
// paints a built-in picture into a new bitmap with alpha, and DrawIconEx blends pictures of that
// form: 32-bit pixels with premultiplied colours.
struct IconObject {
  HBITMAP image = nullptr;
  SIZE size{};
  bool shared = false;
};

UserObjects<HICON, IconObject>& Icons() {
  // Allocated once and never freed, so the table stays usable while other static objects are
  // destroyed at exit.
  static auto* icons = new UserObjects<HICON, IconObject>(0x60010);
  return *icons;
}

// The icon's picture and size; false for a handle that is no icon.
bool Find(HICON icon, HBITMAP& image, SIZE& size) {
  const IconObject* object = Icons().Find(icon);
  if (!object) return false;
  image = object->image;
  size = object->size;
  return true;
}

// A memory DC with the bitmap selected, for the life of the object.
class BitmapDc {
 public:
  explicit BitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, bitmap)) {}
  ~BitmapDc() {
    // The old bitmap goes back first: a bitmap still selected in a DC cannot be deleted, and it
    // can be selected into only one DC at a time.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  HDC get() const { return dc_; }

 private:
  // Must stay declared before old_, because members are initialised in that order and old_ needs
  // the DC.
  HDC dc_;
  HGDIOBJ old_;
};

HBITMAP NewPicture(int size, void** pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size;
  // A negative height puts the top row first, and 32-bit rows need no padding, so the pixels can
  // be walked as one run of size * size * 4 bytes.
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

// The standard pictures: a shape in a colour with a sign on it.
enum class Shape { kCircle, kTriangle, kWindow, kShield };
struct StandardIcon {
  WORD id;
  Shape shape;
  COLORREF fill;
  const char16_t* sign;
  COLORREF ink;
};
constexpr StandardIcon kStandardIcons[] = {
    {32512, Shape::kWindow, RGB(0, 84, 166), u"", RGB(255, 255, 255)},
    {32513, Shape::kCircle, RGB(204, 28, 28), u"\u00D7", RGB(255, 255, 255)},
    {32514, Shape::kCircle, RGB(0, 102, 204), u"?", RGB(255, 255, 255)},
    {32515, Shape::kTriangle, RGB(255, 204, 0), u"!", RGB(0, 0, 0)},
    {32516, Shape::kCircle, RGB(0, 102, 204), u"i", RGB(255, 255, 255)},
    {32517, Shape::kWindow, RGB(0, 120, 60), u"", RGB(255, 255, 255)},
    {32518, Shape::kShield, RGB(0, 84, 166), u"", RGB(255, 204, 0)},
};

void DrawShape(HDC dc, const StandardIcon& icon, int size) {
  HBRUSH fill = CreateSolidBrush(icon.fill);
  HPEN edge = CreatePen(PS_SOLID, 1, RGB(GetRValue(icon.fill) / 2, GetGValue(icon.fill) / 2, GetBValue(icon.fill) / 2));
  HGDIOBJ old_brush = SelectObject(dc, fill);
  HGDIOBJ old_pen = SelectObject(dc, edge);
  const int e = size - 1;
  switch (icon.shape) {
    case Shape::kCircle: Ellipse(dc, 1, 1, e, e); break;
    case Shape::kTriangle: {
      const POINT corners[] = {{size / 2, 1}, {e, e - 1}, {1, e - 1}};
      Polygon(dc, corners, 3);
      break;
    }
    case Shape::kWindow: {
      Rectangle(dc, 1, 3, e, e - 2);
      HBRUSH page = CreateSolidBrush(RGB(255, 255, 255));
      // A white page below a strip of the fill colour: at size 32 it spans 3 to 29 across and 9 to
      // 27 down.
      const RECT inside{3, 3 + size / 5, e - 2, e - 4};
      FillRect(dc, &inside, page);
      DeleteObject(page);
      break;
    }
    case Shape::kShield: {
      const POINT outline[] = {{size / 2, 1},     {e - 2, size / 6}, {e - 3, size * 2 / 3},
                               {size / 2, e - 1}, {3, size * 2 / 3}, {2, size / 6}};
      Polygon(dc, outline, 6);
      break;
    }
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(fill);
  DeleteObject(edge);
  if (!*icon.sign) return;
  LOGFONTW face{};
  face.lfHeight = -size * 2 / 3;
  face.lfWeight = FW_BOLD;
  const char16_t name[] = u"DejaVu Sans";
  std::copy(std::begin(name), std::end(name), face.lfFaceName);
  HFONT font = CreateFontIndirectW(&face);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, icon.ink);
  // The triangle is wider towards its base, so its sign is centred in an area that starts lower,
  // by 4 at size 32.
  RECT area{0, icon.shape == Shape::kTriangle ? size / 8 : 0, size, size};
  DrawTextW(dc, icon.sign, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_font);
  DeleteObject(font);
}

}  // namespace

HICON MakeIcon(HBITMAP image, bool shared) {
  BITMAP info{};
  if (!image || !GetObjectW(image, sizeof info, &info)) return Fail(ERROR_INVALID_PARAMETER, HICON{nullptr});
  auto object = std::make_unique<IconObject>();
  // From here the icon holds the bitmap, and DestroyIcon deletes it if it is not shared; after the
  // failure above it stays with the caller.
  object->image = image;
  object->size = SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
  object->shared = shared;
  return Icons().Add(std::move(object));
}

std::optional<SIZE> IconSize(HICON icon) {
  HBITMAP image = nullptr;
  SIZE size{};
  if (!Find(icon, image, size)) return std::nullopt;
  return size;
}

// Drawn twice, over black and over white: where the two differ the picture
// is partly transparent, which gives each pixel's alpha exactly, edges
// smoothed by the drawing included.
HBITMAP DrawStandardIcon(WORD id, int size) {
  const StandardIcon* icon = nullptr;
  for (const StandardIcon& standard : kStandardIcons)
    if (standard.id == id) icon = &standard;
  if (!icon || size < 1 || size > 256) return nullptr;
  void* over_black = nullptr;
  void* over_white = nullptr;
  HBITMAP black = NewPicture(size, &over_black);
  HBITMAP white = NewPicture(size, &over_white);
  if (black && white) {
    BitmapDc on_black(black);
    BitmapDc on_white(white);
    PatBlt(on_black.get(), 0, 0, size, size, BLACKNESS);
    PatBlt(on_white.get(), 0, 0, size, size, WHITENESS);
    DrawShape(on_black.get(), *icon, size);
    DrawShape(on_white.get(), *icon, size);
    auto* b = static_cast<BYTE*>(over_black);
    const auto* w = static_cast<const BYTE*>(over_white);
    for (size_t i = 0; i < static_cast<size_t>(size) * size * 4; i += 4) {
      // Where nothing was drawn the channels are 0 and 255, a spread of 255, so alpha is 0; a
      // solid pixel is the same in both and gets 255. A half-covered one, say 100 over black and
      // 227 over white, has a spread of 127 and alpha 128. The value over black is already the
      // colour times its alpha.
      const int spread = std::max({w[i] - b[i], w[i + 1] - b[i + 1], w[i + 2] - b[i + 2], 0});
      b[i + 3] = static_cast<BYTE>(255 - std::min(spread, 255));
      // AlphaBlend expects no channel above its alpha, so any excess from rounding is capped here.
      for (int c = 0; c < 3; ++c) b[i + c] = std::min(b[i + c], b[i + 3]);  // premultiplied
    }
  }
  // The DCs above have gone out of scope by now, so the bitmap is no longer selected and can be
  // deleted.
  if (white) DeleteObject(white);
  return black;
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH background, UINT flags) {
  HBITMAP image = nullptr;
  SIZE size{};
  if (!Find(icon, image, size)) return FailWith(ERROR_INVALID_HANDLE);
  const bool standard_size = flags & DI_DEFAULTSIZE;
  // Zero means a default: the system's icon size with DI_DEFAULTSIZE, otherwise the picture's own
  // size. Width and height are decided separately.
  if (cx == 0) cx = standard_size ? GetSystemMetrics(SM_CXICON) : size.cx;
  if (cy == 0) cy = standard_size ? GetSystemMetrics(SM_CYICON) : size.cy;
  if (background) {
    const RECT area{x, y, x + cx, y + cy};
    FillRect(dc, &area, background);
  }
  BitmapDc source(image);
  if ((flags & DI_NORMAL) == DI_IMAGE)
    return StretchBlt(dc, x, y, cx, cy, source.get(), 0, 0, size.cx, size.cy, SRCCOPY);
  if (!(flags & DI_MASK)) return FailWith(ERROR_INVALID_PARAMETER);
  if (flags & DI_IMAGE)
    return AlphaBlend(dc, x, y, cx, cy, source.get(), 0, 0, size.cx, size.cy,
                      BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  // The mask alone: the icon's shape in black.
  DIBSECTION picture{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section, and only then is there a pointer
  // to read the pixels through.
  if (GetObjectW(image, sizeof picture, &picture) != sizeof picture || !picture.dsBm.bmBits) return FALSE;
  void* pixels = nullptr;
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HBITMAP shape = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!shape) return FALSE;
  const auto* from = static_cast<const BYTE*>(picture.dsBm.bmBits);
  auto* to = static_cast<BYTE*>(pixels);
  // Only every fourth byte, the alpha, is copied; the colours stay zero in the new bitmap, so
  // blending it paints black in the icon's shape.
  for (size_t i = 3; i < static_cast<size_t>(size.cx) * size.cy * 4; i += 4) to[i] = from[i];
  BOOL drawn = FALSE;
  {
    BitmapDc black(shape);
    drawn = AlphaBlend(dc, x, y, cx, cy, black.get(), 0, 0, size.cx, size.cy,
                       BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  }
  DeleteObject(shape);
  return drawn;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DestroyIcon(HICON icon) {
  const IconObject* object = Icons().Find(icon);
  if (!object) return FailWith(ERROR_INVALID_HANDLE);
  // A shared icon stays in the table and keeps its bitmap; the call still counts as a success.
  if (object->shared) return TRUE;
  const std::unique_ptr<IconObject> gone = Icons().Take(icon);
  if (gone) DeleteObject(gone->image);
  return TRUE;
}
