// Pens, brushes and fonts.
#include <win/winerror.h>

#include "gdi/device_context.h"

using qvplat::Fail;
using qvplat::gdi::AddGdiObject;
using qvplat::gdi::PenObject;

namespace {

// Nothing checks that Handle suits the object's class; each caller must name the matching handle
// type.
template <typename Handle>
Handle Add(std::shared_ptr<qvplat::gdi::GdiObject> object) {
  return static_cast<Handle>(AddGdiObject(std::move(object)));
}

HBRUSH MakeBrush(LOGBRUSH logical, std::shared_ptr<const qvplat::gdi::Surface> pattern = nullptr) {
  auto brush = std::make_shared<qvplat::gdi::BrushObject>();
  brush->brush = logical;
  brush->pattern = std::move(pattern);
  // Every brush gets a fresh number, so two brushes of the same colour still count as different to
  // a cache keyed by it.
  brush->uniq = qvplat::gdi::NextUniq();
  return Add<HBRUSH>(std::move(brush));
}

// A pattern keeps its own copy of the bitmap's pixels, as GDI does, so
// later drawing into the bitmap leaves the brush alone.
std::shared_ptr<const qvplat::gdi::Surface> CopyOf(const qvplat::gdi::Surface& source) {
  // The palette and colour masks go along with the pixels, because raw pixel values mean nothing
  // without them.
  auto copy = qvplat::gdi::Surface::Create(source.Width(), source.Height(), source.Bpp(), true, source.Palette(),
                                           &source.ColorMasks());
  if (!copy) return nullptr;
  if (source.MonochromeDevice()) copy->MarkMonochromeDevice();
  // Copying by coordinate rather than by block of memory leaves the source free to store its rows
  // in another order than the copy.
  for (LONG y = 0; y < source.Height(); ++y)
    for (LONG x = 0; x < source.Width(); ++x) copy->SetPixelAt(x, y, source.PixelAt(x, y));
  return copy;
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF color) {
  // PS_USERSTYLE and PS_ALTERNATE lie above PS_INSIDEFRAME, so those styles are refused here and
  // need ExtCreatePen.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return Fail(ERROR_INVALID_PARAMETER, HPEN{nullptr});
  auto pen = std::make_shared<PenObject>();
  // Dashes are drawn by one-unit pens only; a wider styled pen draws solid.
  pen->style = (width > 1 && style != PS_NULL && style != PS_INSIDEFRAME) ? PS_SOLID : static_cast<DWORD>(style);
  // A negative width is stored as 0. PS_DASH with width 3 has become a solid pen of width 3 by
  // now, while with width 1 it stays dashed.
  pen->width = width < 0 ? 0 : static_cast<DWORD>(width);
  pen->color = color;
  // A PS_NULL pen also gets a null brush, so code that looks only at the brush paints nothing
  // either.
  pen->brush = LOGBRUSH{style == PS_NULL ? static_cast<UINT>(BS_NULL) : BS_SOLID, color, 0};
  return Add<HPEN>(std::move(pen));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return Fail(ERROR_INVALID_PARAMETER, HPEN{nullptr});
  // Only the x of lopnWidth counts. A style too large for int turns negative in the cast and is
  // refused by CreatePen's range check.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count, const DWORD* styles) {
  // The dash count must be nonzero exactly when the style is PS_USERSTYLE: dashes with PS_SOLID
  // fail, and so does PS_USERSTYLE without any. A cosmetic pen of width 2 fails too, and
  // PS_ALTERNATE passes for cosmetic pens alone.
  const bool user = (style & PS_STYLE_MASK) == PS_USERSTYLE;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Cosmetic pens are one pixel wide and solid-coloured; user styles need their dashes.
  if (!brush || (style & PS_STYLE_MASK) > PS_ALTERNATE || (user != (style_count > 0)) || (user && !styles) ||
      style_count > 16 || (!geometric && (width != 1 || brush->lbStyle != BS_SOLID)) ||
      (geometric && (style & PS_STYLE_MASK) == PS_ALTERNATE)) {
    return Fail(ERROR_INVALID_PARAMETER, HPEN{nullptr});
  }
  auto pen = std::make_shared<PenObject>();
  pen->style = style;
  pen->width = width;
  pen->color = brush->lbColor;
  pen->brush = *brush;
  // This flag switches Type to OBJ_EXTPEN and Describe to the EXTLOGPEN layout.
  pen->extended = true;
  // The dashes are copied, so the caller may free its array after the call.
  if (user) pen->user_style.assign(styles, styles + style_count);
  return Add<HPEN>(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) { return MakeBrush(LOGBRUSH{BS_SOLID, color, 0}); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return Fail(ERROR_INVALID_PARAMETER, HBRUSH{nullptr});
  return MakeBrush(LOGBRUSH{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)});
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  // The typed lookup also yields null for a live handle of another kind, so passing a pen here
  // fails like an unknown handle.
  const auto object = qvplat::gdi::FindGdiObjectOf<qvplat::gdi::BitmapObject>(bitmap);
  if (!object) return Fail(ERROR_INVALID_HANDLE, HBRUSH{nullptr});
  auto pattern = CopyOf(*object->surface);
  if (!pattern) return Fail(ERROR_NOT_ENOUGH_MEMORY, HBRUSH{nullptr});
  // The bitmap handle is kept in lbHatch just for Describe to report. The pixels come from the
  // copy, so the brush outlives the bitmap.
  return MakeBrush(LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)}, std::move(pattern));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return Fail(ERROR_INVALID_PARAMETER, HBRUSH{nullptr});
  // Solid, hatched and pattern styles go through the public creators and so get their checks, such
  // as the hatch range. A null brush drops the caller's colour and hatch.
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return MakeBrush(LOGBRUSH{BS_NULL, 0, 0});
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default: return Fail(ERROR_INVALID_PARAMETER, HBRUSH{nullptr});
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return Fail(ERROR_INVALID_PARAMETER, HFONT{nullptr});
  auto object = std::make_shared<qvplat::gdi::FontObject>();
  object->font = *font;
  // The face name need not end in NUL within its field.
  object->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return Add<HFONT>(std::move(object));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face) {
  LOGFONTW font{height,
                width,
                escapement,
                orientation,
                weight,
                static_cast<BYTE>(italic),
                static_cast<BYTE>(underline),
                static_cast<BYTE>(strike_out),
                static_cast<BYTE>(charset),
                static_cast<BYTE>(out_precision),
                static_cast<BYTE>(clip_precision),
                static_cast<BYTE>(quality),
                static_cast<BYTE>(pitch_and_family),
                {}};
  // At most LF_FACESIZE - 1 characters are copied, so a 40-character name is cut to 31. The zeroed
  // field supplies the terminator, and a null face leaves the name empty.
  for (size_t i = 0; face && face[i] && i + 1 < LF_FACESIZE; ++i) font.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&font);
}
