// A SURFOBJ.
#include "ddi/engine_surface.h"

#include <array>

#include "ddi/driver_device.h"
#include "gdi/surface.h"

namespace qvplat::ddi {
namespace {

// The single table behind both lookups, so a depth added here works in both directions. Depths and
// formats must each stay unique, because the first match wins.
constexpr std::array<std::pair<int, ULONG>, 6> kFormats = {
    {{1, BMF_1BPP}, {4, BMF_4BPP}, {8, BMF_8BPP}, {16, BMF_16BPP}, {24, BMF_24BPP}, {32, BMF_32BPP}}};

}  // namespace

ULONG BitmapFormatOf(int bpp) {
  for (auto [depth, format] : kFormats)
    if (depth == bpp) return format;
  // Zero is free to mean "none" because no BMF_ value in the table is 0.
  return 0;
}

int BppOf(ULONG format) {
  for (auto [depth, bmf] : kFormats)
    if (bmf == format) return depth;
  // Compressed formats end up here too; EngCreateBitmap relies on the 0 to refuse them.
  return 0;
}

// SURFOBJ{} zeroes the base, so the device fields stay null until Associate. The body must read
// bitmap_, since the parameter has been moved from, and it must not be null.
EngineSurface::EngineSurface(std::shared_ptr<gdi::Surface> bitmap) : SURFOBJ{}, bitmap_(std::move(bitmap)) {
  // The handle is the object's own address; FromHandle casts it back and looks it up among the
  // live objects.
  hsurf = reinterpret_cast<HSURF>(this);
  sizlBitmap = {bitmap_->Width(), bitmap_->Height()};
  cjBits = static_cast<ULONG>(bitmap_->ByteSize());
  pvBits = bitmap_->Bits();
  pvScan0 = bitmap_->Scan0();
  lDelta = bitmap_->Delta();
  iUniq = bitmap_->Uniq();
  iBitmapFormat = BitmapFormatOf(bitmap_->Bpp());
  iType = STYPE_BITMAP;
  fjBitmap = bitmap_->TopDown() ? BMF_TOPDOWN : 0;
}

// There are no pixels for the engine to reach: bitmap_, pvBits and pvScan0 stay null and lDelta
// stays 0. The type set here is what IsDevice tests.
EngineSurface::EngineSurface(DHSURF device_surface, SIZEL size, ULONG format) : SURFOBJ{} {
  dhsurf = device_surface;
  hsurf = reinterpret_cast<HSURF>(this);
  sizlBitmap = size;
  iBitmapFormat = format;
  iType = STYPE_DEVICE;
}

void EngineSurface::Associate(DriverDevice* device, FLONG flags) {
  device_ = device;
  // Bits outside HOOK_FLAGS are dropped, so Hooked answers only for real hooks.
  hooks_ = flags & HOOK_FLAGS;
  hdev = device->Handle();
  // The driver's handle is copied, not looked up later, so it is the value the device had at this
  // call.
  dhpdev = device->Dhpdev();
}

// The surface's own pixels decide first, then the palette of the associated device. A device
// surface without either gets a default ColorFormat.
ColorFormat EngineSurface::Format() const {
  if (bitmap_) return ColorFormat::Of(*bitmap_);
  if (device_)
    if (EnginePalette* palette = EnginePalette::FromHandle(device_->Palette())) return palette->Format();
  return ColorFormat{};
}

void EngineSurface::Touched() {
  if (!bitmap_) return;
  bitmap_->Touch();
  // Copied after Touch, so that a driver comparing iUniq with the value it cached sees the
  // surface's current one.
  iUniq = bitmap_->Uniq();
}

}  // namespace qvplat::ddi

// ---- The services ------------------------------------------------------------

using qvplat::ddi::BppOf;
using qvplat::ddi::DriverDevice;
using qvplat::ddi::EngineSurface;
namespace gdi = qvplat::gdi;

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  const int bpp = BppOf(iFormat);
  // Checked before any arithmetic: the scan0 computation below counts on at least one row.
  if (!bpp || sizl.cx <= 0 || sizl.cy <= 0) return nullptr;
  const bool top_down = (fl & BMF_TOPDOWN) != 0;
  std::shared_ptr<gdi::Surface> bitmap;
  if (pvBits) {
    // The caller's rows: lWidth bytes each, at least what the width needs.
    const size_t row = gdi::Surface::RowBytes(sizl.cx, bpp);
    // The sign of lWidth is ignored; only BMF_TOPDOWN decides the row order.
    const LONG stride = lWidth < 0 ? -lWidth : lWidth;
    if (row == 0 || static_cast<size_t>(stride) < row) return nullptr;
    auto* lowest = static_cast<BYTE*>(pvBits);
    // Finds the top row. For 10 bottom-up rows of 40 bytes it lies 360 bytes in, and a step of -40
    // reaches the start of the buffer at row 9. The cast keeps the product from overflowing a
    // 32-bit LONG.
    BYTE* scan0 = top_down ? lowest : lowest + static_cast<ptrdiff_t>(stride) * (sizl.cy - 1);
    bitmap = gdi::Surface::Wrap(scan0, top_down ? stride : -stride, sizl.cx, sizl.cy, bpp);
  } else {
    bitmap = gdi::Surface::Create(sizl.cx, sizl.cy, bpp, top_down);
  }
  if (!bitmap) return nullptr;
  // The caller owns the object through its handle and releases it with EngDeleteSurface.
  return reinterpret_cast<HBITMAP>(new EngineSurface(std::move(bitmap)));
}

HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0) return nullptr;
  // The format is stored as given, without the BppOf check that EngCreateBitmap makes.
  return reinterpret_cast<HSURF>(new EngineSurface(dhsurf, sizl, iFormatCompat));
}

BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  EngineSurface* surface = EngineSurface::FromHandle(hsurf);
  DriverDevice* device = DriverDevice::FromHandle(hdev);
  // Both handles must be live, as Associate reads the device without a null test.
  if (!surface || !device) return FALSE;
  surface->Associate(device, flHooks);
  return TRUE;
}

SURFOBJ* EngLockSurface(HSURF hsurf) {
  // An unknown handle gives a null SURFOBJ and counts no lock.
  EngineSurface* surface = EngineSurface::FromHandle(hsurf);
  if (surface) surface->Lock();
  return surface;
}

void EngUnlockSurface(SURFOBJ* pso) {
  // A pointer that is not a live surface is ignored, and the count stops at zero.
  if (EngineSurface* surface = EngineSurface::Find(pso)) surface->Unlock();
}

BOOL EngDeleteSurface(HSURF hsurf) {
  EngineSurface* surface = EngineSurface::FromHandle(hsurf);
  if (!surface) return FALSE;
  // Drops this object's share of the pixels; they live on while another holder of the gdi Surface
  // remains.
  delete surface;
  return TRUE;
}
