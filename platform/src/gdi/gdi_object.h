// GDI objects and their handles: pens, brushes, fonts, bitmaps, regions,
// palettes and DCs live in one table of GDI handles, apart from the kernel's.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <win/wingdiapi.h>

#include "gdi/region.h"
#include "gdi/surface.h"

namespace qvplat::gdi {

class FontFace;

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual DWORD Type() const = 0;
  // GetObjectW: copies at most `size` bytes and answers the count, or the
  // full size with a null `out`; 0 when the object has no description.
  virtual int Describe(int size, void* out) const = 0;
  bool stock = false;
};

struct PenObject : GdiObject {
  DWORD style = PS_SOLID;
  DWORD width = 0;
  COLORREF color = 0;
  LOGBRUSH brush{BS_SOLID, 0, 0};
  std::vector<DWORD> user_style;
  bool extended = false;
  // DC_PEN: the colour is the DC's pen colour.
  bool dc_color = false;
  DWORD Type() const override { return extended ? OBJ_EXTPEN : OBJ_PEN; }
  int Describe(int size, void* out) const override;
  bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct BrushObject : GdiObject {
  LOGBRUSH brush{BS_SOLID, 0, 0};
  // DC_BRUSH: the colour is the DC's brush colour.
  bool dc_color = false;
  std::shared_ptr<const Surface> pattern;
  ULONG uniq = 0;
  DWORD Type() const override { return OBJ_BRUSH; }
  int Describe(int size, void* out) const override;
};

struct FontObject : GdiObject {
  LOGFONTW font{};
  DWORD Type() const override { return OBJ_FONT; }
  int Describe(int size, void* out) const override;
  // The face at a device size (em pixels), opened once per size.
  std::shared_ptr<FontFace> FaceFor(double device_height) const;

 private:
  mutable std::mutex lock_;
  mutable std::map<long long, std::shared_ptr<FontFace>> faces_;
};

struct BitmapObject : GdiObject {
  std::shared_ptr<Surface> surface;
  bool dib = false;
  DWORD compression = BI_RGB;
  DWORD Type() const override { return OBJ_BITMAP; }
  int Describe(int size, void* out) const override;
};

struct RegionObject : GdiObject {
  Region region;
  DWORD Type() const override { return OBJ_REGION; }
  int Describe(int, void*) const override { return 0; }
};

struct PaletteObject : GdiObject {
  std::vector<PALETTEENTRY> entries;
  DWORD Type() const override { return OBJ_PAL; }
  int Describe(int size, void* out) const override;
};

HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle);
template <typename T>
std::shared_ptr<T> FindGdiObjectOf(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindGdiObject(handle));
}
bool RemoveGdiObject(HGDIOBJ handle);

// The stock objects (GetStockObject's indices, and the 1x1 monochrome
// bitmap a memory DC starts with); null for an unknown index.
HGDIOBJ StockObject(int index);
HGDIOBJ DefaultBitmap();

// A unique number for brushes, clips and the other things an engine caches by identity.
ULONG NextUniq();

}  // namespace qvplat::gdi
