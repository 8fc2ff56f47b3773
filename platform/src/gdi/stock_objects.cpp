// GDI's stock objects and the default bitmap.
#include <array>
#include <functional>

#include "gdi/gdi_object.h"

namespace qvplat::gdi {

namespace {

// dc_color is true only for the last brush in the table of Make, whose white is its initial
// colour.
std::shared_ptr<GdiObject> SolidBrush(COLORREF color, bool dc_color = false) {
  auto brush = std::make_shared<BrushObject>();
  brush->brush = LOGBRUSH{BS_SOLID, color, 0};
  brush->dc_color = dc_color;
  brush->uniq = NextUniq();
  return brush;
}

std::shared_ptr<GdiObject> NullBrush() {
  auto brush = std::make_shared<BrushObject>();
  brush->brush = LOGBRUSH{BS_NULL, 0, 0};
  brush->uniq = NextUniq();
  return brush;
}

std::shared_ptr<GdiObject> Pen(DWORD style, COLORREF color, bool dc_color = false) {
  auto pen = std::make_shared<PenObject>();
  pen->style = style;
  pen->color = color;
  // A null pen also gets a null brush, so the style and the brush agree that nothing is drawn. The
  // cast makes the whole conditional a UINT, which the braces need to avoid a narrowing
  // conversion.
  pen->brush = LOGBRUSH{style == PS_NULL ? static_cast<UINT>(BS_NULL) : BS_SOLID, color, 0};
  pen->dc_color = dc_color;
  return pen;
}

std::shared_ptr<GdiObject> Font(LONG height, LONG weight) {
  auto font = std::make_shared<FontObject>();
  // Negative heights, as Make passes them, ask for a character height; positive ones would mean
  // the height of the cell, which includes internal leading.
  font->font.lfHeight = height;
  font->font.lfWeight = weight;
  font->font.lfCharSet = DEFAULT_CHARSET;
  const char16_t name[] = u"DejaVu Sans";
  // std::end lies past the terminator, so the zero is copied too: 12 units into a field of 32.
  std::copy(std::begin(name), std::end(name), font->font.lfFaceName);
  return font;
}

// The 20 static colours of the system palette.
std::shared_ptr<GdiObject> DefaultPaletteObject() {
  auto palette = std::make_shared<PaletteObject>();
  static constexpr COLORREF colors[] = {RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
                                        RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
                                        RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
                                        RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
                                        RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
  for (COLORREF c : colors) palette->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
  return palette;
}

std::shared_ptr<GdiObject> Make(int index) {
  using Maker = std::function<std::shared_ptr<GdiObject>()>;
  // The position in this table is the stock number, from WHITE_BRUSH at 0 to DC_PEN at 19, so
  // entries must not be reordered or left out. Number 9 names no object and holds an empty
  // function to keep the later ones in place.
  static const std::array<Maker, DC_PEN + 1> makers = {
      [] { return SolidBrush(RGB(255, 255, 255)); },
      [] { return SolidBrush(RGB(192, 192, 192)); },
      [] { return SolidBrush(RGB(128, 128, 128)); },
      [] { return SolidBrush(RGB(64, 64, 64)); },
      [] { return SolidBrush(RGB(0, 0, 0)); },
      [] { return NullBrush(); },
      [] { return Pen(PS_SOLID, RGB(255, 255, 255)); },
      [] { return Pen(PS_SOLID, 0); },
      [] { return Pen(PS_NULL, 0); },
      nullptr,
      [] { return Font(-13, FW_NORMAL); },
      [] { return Font(-13, FW_NORMAL); },
      [] { return Font(-13, FW_NORMAL); },
      [] { return Font(-16, FW_BOLD); },
      [] { return Font(-16, FW_NORMAL); },
      [] { return DefaultPaletteObject(); },
      [] { return Font(-16, FW_NORMAL); },
      [] { return Font(-11, FW_NORMAL); },
      [] { return SolidBrush(RGB(255, 255, 255), true); },
      [] { return Pen(PS_SOLID, 0, true); },
  };
  // The range test must come before the lookup. Calling an empty function would throw, so the gap
  // answers null.
  if (index < 0 || index > DC_PEN || !makers[index]) return nullptr;
  return makers[index]();
}

}  // namespace

HGDIOBJ StockObject(int index) {
  // All stock objects are made together on the first call, and the language guarantees that this
  // happens once even with several threads. Later calls return the same handles.
  static const std::array<HGDIOBJ, DC_PEN + 1> handles = [] {
    std::array<HGDIOBJ, DC_PEN + 1> out{};
    for (int i = 0; i <= DC_PEN; ++i) {
      std::shared_ptr<GdiObject> object = Make(i);
      if (!object) continue;
      // Marked before it is added, because the move below gives the pointer away and no one can
      // find the object without the mark.
      object->stock = true;
      out[i] = AddGdiObject(std::move(object));
    }
    return out;
  }();
  // The gap at number 9 kept its null from the value-initialised array, so it answers like a
  // number out of range.
  return index < 0 || index > DC_PEN ? nullptr : handles[index];
}

HGDIOBJ DefaultBitmap() {
  // One bitmap of a single 1-bit pixel serves every caller: the handle is made on the first call
  // and is the same from then on.
  static const HGDIOBJ handle = [] {
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->surface = Surface::Create(1, 1, 1, true);
    bitmap->surface->MarkMonochromeDevice();
    bitmap->stock = true;
    return AddGdiObject(std::move(bitmap));
  }();
  return handle;
}

}  // namespace qvplat::gdi
