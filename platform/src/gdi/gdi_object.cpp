// GDI objects and their handles.
#include "gdi/gdi_object.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "gdi/font_face.h"
#include "registry/handle_table.h"

namespace qvplat::gdi {

namespace {

// 'G': GDI handles never collide with the layer's other handle tables.
HandleTable<std::shared_ptr<GdiObject>>& Table() {
  // Created on first use and never deleted, so handles still resolve while other static objects
  // are being destroyed at exit.
  static auto* table = new HandleTable<std::shared_ptr<GdiObject>>(0x47);
  return *table;
}

// T must be trivially copyable. A short buffer gets a prefix: 4 bytes for a 16-byte LOGPEN receive
// just the style, and 4 is returned.
template <typename T>
int CopyOut(const T& value, int size, void* out) {
  if (!out) return sizeof(T);
  // The int comparison keeps a negative size negative, so the next test catches it before memcpy
  // could take it as a huge count.
  const int n = std::min<int>(size, sizeof(T));
  if (n <= 0) return 0;
  std::memcpy(out, &value, n);
  return n;
}

}  // namespace

int PenObject::Describe(int size, void* out) const {
  if (!extended) return CopyOut(LOGPEN{style, POINT{static_cast<LONG>(width), 0}, color}, size, out);
  // Three dashes add 12 bytes to the fixed head. A null query answers at least sizeof(EXTLOGPEN),
  // but a copy needs and returns just this exact length.
  const int full = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * user_style.size());
  const int needed = std::max<int>(full, sizeof(EXTLOGPEN));
  if (!out) return needed;
  // Unlike CopyOut, an extended pen is never truncated: a buffer too small for all its dashes is
  // left untouched.
  if (size < full) return 0;
  EXTLOGPEN head{style, width, brush.lbStyle, brush.lbColor, brush.lbHatch, static_cast<DWORD>(user_style.size()), {0}};
  std::memcpy(out, &head, offsetof(EXTLOGPEN, elpStyleEntry));
  std::memcpy(static_cast<BYTE*>(out) + offsetof(EXTLOGPEN, elpStyleEntry), user_style.data(),
              sizeof(DWORD) * user_style.size());
  return full;
}

int BrushObject::Describe(int size, void* out) const { return CopyOut(brush, size, out); }
int FontObject::Describe(int size, void* out) const { return CopyOut(font, size, out); }

std::shared_ptr<FontFace> FontObject::FaceFor(double device_height) const {
  // Sizes are keyed in 1/64 pixel: 12.5 becomes 800. The sign survives, so -16 (em) and 16 (cell)
  // keep separate faces.
  const long long key = std::llround(device_height * 64);
  std::lock_guard<std::mutex> guard(lock_);
  auto found = faces_.find(key);
  if (found != faces_.end()) return found->second;
  std::shared_ptr<FontFace> face = FontFace::Match(font, device_height);
  // The lock is still held here, so two threads cannot open the same size twice. A failed match is
  // not stored and is tried again on the next call.
  if (face) faces_.emplace(key, face);
  return face;
}

int BitmapObject::Describe(int size, void* out) const {
  const Surface& s = *surface;
  const BITMAP bm{0,
                  s.Width(),
                  s.Height(),
                  static_cast<LONG>(Surface::RowBytes(s.Width(), s.Bpp())),
                  1,
                  static_cast<WORD>(s.Bpp()),
                  dib ? s.Bits() : nullptr};
  // A DIB asked with a null buffer answers the DIBSECTION size; a buffer too small for that gets
  // the plain BITMAP.
  if (!dib || (out && size < static_cast<int>(sizeof(DIBSECTION)))) return CopyOut(bm, size, out);
  DIBSECTION section{};
  section.dsBm = bm;
  // The sign of the height carries the row order: negative for a top-down surface, while the
  // BITMAP above has it unsigned.
  section.dsBmih = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                    s.Width(),
                                    s.TopDown() ? -s.Height() : s.Height(),
                                    1,
                                    static_cast<WORD>(s.Bpp()),
                                    compression,
                                    static_cast<DWORD>(s.ByteSize()),
                                    0,
                                    0,
                                    static_cast<DWORD>(s.Palette().size()),
                                    0};
  if (compression == BI_BITFIELDS) {
    section.dsBitfields[0] = s.ColorMasks().red;
    section.dsBitfields[1] = s.ColorMasks().green;
    section.dsBitfields[2] = s.ColorMasks().blue;
  }
  return CopyOut(section, size, out);
}

int PaletteObject::Describe(int size, void* out) const {
  const WORD count = static_cast<WORD>(entries.size());
  return CopyOut(count, size, out);
}

HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> object) {
  return reinterpret_cast<HGDIOBJ>(Table().Add(std::move(object)));
}

// The result shares ownership, so a caller may go on using the object after RemoveGdiObject drops
// the table's reference.
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle) {
  return Table().Find(reinterpret_cast<ULONG_PTR>(handle)).value_or(nullptr);
}

bool RemoveGdiObject(HGDIOBJ handle) { return Table().Remove(reinterpret_cast<ULONG_PTR>(handle)); }

ULONG NextUniq() {
  // Counting starts at 1, which keeps 0, the default in BrushObject, distinct until the counter
  // wraps.
  static std::atomic<ULONG> next{1};
  return next.fetch_add(1);
}

}  // namespace qvplat::gdi
