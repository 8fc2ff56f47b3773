// Logical palettes, selected into DCs; on this engine's true-colour screen nothing needs realising.
#include <win/winerror.h>

#include "gdi/device_context.h"

using qvplat::Fail;
using qvplat::gdi::DeviceContext;
using qvplat::gdi::PaletteObject;

namespace {

// GDI's logical palettes are version 0x300 with at most 1024 entries here.
constexpr WORD kPaletteVersion = 0x300;
constexpr WORD kMaxEntries = 1024;

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != kPaletteVersion || palette->palNumEntries == 0 ||
      palette->palNumEntries > kMaxEntries) {
    return Fail(ERROR_INVALID_PARAMETER, HPALETTE{nullptr});
  }
  auto object = std::make_shared<PaletteObject>();
  // The entries follow the header in the caller's memory, so the block must really hold
  // palNumEntries of them, beyond the one the struct declares.
  object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(qvplat::gdi::AddGdiObject(std::move(object)));
}

// The unnamed BOOL, GDI's force-background flag, has no effect here.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  return qvplat::gdi::WithDc(hdc, HPALETTE{nullptr}, [&](DeviceContext& dc) {
    auto object = qvplat::gdi::FindGdiObjectOf<PaletteObject>(palette);
    // Failing before the state is touched leaves the DC's current palette selected.
    if (!object) return Fail(ERROR_INVALID_HANDLE, HPALETTE{nullptr});
    qvplat::gdi::DcState& state = dc.State();
    // A DC that never had a palette selected reports the stock one, so the caller has a handle to
    // restore later.
    const HGDIOBJ old = state.palette.handle ? state.palette.handle : qvplat::gdi::StockObject(DEFAULT_PALETTE);
    // The DC holds its own reference, so the palette stays usable here after its handle is
    // removed.
    state.palette = qvplat::gdi::Selected<PaletteObject>{palette, std::move(object)};
    return static_cast<HPALETTE>(old);
  });
}

UINT RealizePalette(HDC hdc) {
  return qvplat::gdi::WithDc(hdc, UINT{GDI_ERROR}, [](DeviceContext& dc) -> UINT {
    const auto& palette = dc.State().palette.object;
    const auto& surface = dc.TargetSurface();
    // Past this test the depth is at most 8, which bounds the shift below: 256 entries on a 4-bit
    // surface give 16, and 20 entries on an 8-bit one give 20.
    if (!palette || !surface || surface->Bpp() > 8) return 0;
    // A DIB keeps its own colour table; the entries only say what maps onto it.
    return std::min<UINT>(static_cast<UINT>(palette->entries.size()), 1u << surface->Bpp());
  });
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const auto object = qvplat::gdi::FindGdiObjectOf<PaletteObject>(palette);
  if (!object) return Fail(ERROR_INVALID_HANDLE, UINT{0});
  const UINT size = static_cast<UINT>(object->entries.size());
  if (!entries) return size;
  // This must come before the subtraction below, which would wrap around for a start past the end.
  // With 256 entries, start 250 and count 10 copy 6.
  if (start >= size) return 0;
  const UINT copied = std::min(count, size - start);
  std::copy(object->entries.begin() + start, object->entries.begin() + start + copied, entries);
  return copied;
}
