// Transparency the printer cannot blend.
#include "render/pclxl/transparent_blits.h"

#include <cstring>

#include "render/context/render_context.h"
#include "render/context/render_trace.h"
#include "render/pclxl/bitmap_drawing.h"
#include "render/pclxl/paint_source.h"
#include "render/pclxl/raster_pixels.h"

namespace Qvpf {

namespace {

constexpr ROP4 kConstantAlphaRop = 0xCACA;
// Pixels of at least this alpha print; the others leave the page.
constexpr ULONG kOpaqueAlpha = 0x80;

// A bitmap of the body's own for the length of the call.
class WorkBitmap {
 public:
  WorkBitmap() = default;
  // Copying is ruled out because two objects would release the same surface and handle.
  WorkBitmap(const WorkBitmap&) = delete;
  WorkBitmap& operator=(const WorkBitmap&) = delete;
  ~WorkBitmap() {
    // The lock is given up before the bitmap is deleted. Both tests let the destructor run after a
    // Create that stopped halfway, or was never called.
    if (surface_) EngUnlockSurface(surface_);
    if (handle_) EngDeleteSurface(handle_);
  }

  // Meant to be called once per object, since a second call would overwrite the handle without
  // releasing it. The width argument of 0 leaves the row length to the engine, which is why Row
  // steps by lDelta rather than by a computed size.
  bool Create(SIZEL size, ULONG format) {
    handle_ = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr));
    surface_ = handle_ ? EngLockSurface(handle_) : nullptr;
    return surface_ && surface_->pvScan0;
  }
  SURFOBJ* get() const { return surface_; }
  BYTE* Row(LONG y) const { return static_cast<BYTE*>(surface_->pvScan0) + LONGLONG(y) * surface_->lDelta; }

 private:
  HSURF handle_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

const BYTE* SourceRow(const SURFOBJ& source, LONG y) {
  // The product is taken in 64 bits. lDelta is negative for a bottom-up bitmap, where pvScan0 is
  // the top row, so the same formula serves both directions.
  return static_cast<const BYTE*>(source.pvScan0) + LONGLONG(y) * source.lDelta;
}

// What the masked copy draws of a source: a one-bit mask of its size, 1
// where a pixel prints, and, when the source has a white value, a copy of
// it whose dropped pixels hold that value.
class MaskedSource {
 public:
  // Keeps a reference, so the source has to outlive the object. Whether a white value exists is
  // settled here once, and it decides both whether Build makes the copy and which way Draw asks
  // for.
  MaskedSource(SURFOBJ& source, XLATEOBJ* translate) : source_(source) {
    byOr_ = FindWhiteValue(source, translate, white_);
  }

  // False when the work bitmaps cannot be made.
  template <typename Dropped>
  bool Build(Dropped dropped) {
    // Mask and copy cover the whole source bitmap, not just the rectangle to be drawn, so source
    // coordinates apply to them unchanged.
    const SIZEL size = source_.sizlBitmap;
    const int bits = SurfaceBitsPerPixel(source_);
    if (!mask_.Create(size, BMF_1BPP) || (byOr_ && !copy_.Create(size, source_.iBitmapFormat))) return false;
    const DWORD rowBytes = RowBytesOf(DWORD(size.cx), bits);
    for (LONG y = 0; y < size.cy; ++y) {
      const BYTE* from = SourceRow(source_, y);
      BYTE* mask = mask_.Row(y);
      BYTE* copy = byOr_ ? copy_.Row(y) : nullptr;
      // Starts with the whole row printing, so that only dropped pixels need a write. Of four
      // pixels with the second one dropped, the mask bits end as 1, 0, 1, 1.
      std::memset(mask, 0xFF, RowBytesOf(DWORD(size.cx), 1));
      if (copy) std::memcpy(copy, from, rowBytes);
      for (LONG x = 0; x < size.cx; ++x) {
        if (!dropped(RowPixel(from, x, bits))) continue;
        SetRowPixel(mask, x, 1, 0);
        if (copy) SetRowPixel(copy, x, bits, white_);
      }
    }
    return true;
  }

  // Call only after Build has succeeded. Without a white value no copy was made, and copy_.get()
  // passes null.
  BOOL Draw(SURFOBJ* destination, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* destinationRect, RECTL* sourceRect) {
    ULONG colours[2] = {0x000000, kRgbWhite};
    // Gives the one-bit mask its colours: index 0 is black and index 1 is white. It lives on the
    // stack together with its table, so it holds for the length of this call only.
    XLATEOBJ twoColours{0, XO_TABLE, PAL_INDEXED, PAL_RGB, 2, colours};
    return DrawMaskedBitmap(destination, &source_, mask_.get(), copy_.get(), clip, translate, &twoColours,
                            destinationRect, sourceRect, byOr_);
  }

 private:
  SURFOBJ& source_;
  bool byOr_ = false;
  ULONG white_ = 0;
  WorkBitmap mask_;
  WorkBitmap copy_;
};

// The context of a body; null (ERROR_INVALID_PARAMETER) when it is not
// valid.
RenderContext* ContextOf(SURFOBJ* destination) {
  RenderContext* context = ContextOfSurface(destination);
  if (IsValidRenderContext(context)) return context;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// A surface without pvScan0 has no pixels that can be read directly, and a depth of 0 leaves the
// pixel readers nothing to work with.
bool HasPixels(const SURFOBJ& source) { return source.pvScan0 && SurfaceBitsPerPixel(source) != 0; }

}  // namespace

// Finds a pixel value of the source that translates to white by trying candidates in order and
// taking the first hit. On false, value is left untouched.
bool FindWhiteValue(const SURFOBJ& source, XLATEOBJ* translate, ULONG& value) {
  const int bits = SurfaceBitsPerPixel(source);
  const auto white = [&](ULONG candidate) {
    if (XLATEOBJ_iXlate(translate, candidate) != kRgbWhite) return false;
    value = candidate;
    return true;
  };
  if (bits >= 1 && bits <= 8) {
    if (!translate) return false;
    // An indexed source may hold white at any index, so the full range is tried: 2 values at 1
    // bit, 256 at 8 bits.
    for (ULONG index = 0; index < (1u << bits); ++index)
      if (white(index)) return true;
    return false;
  }
  switch (bits) {
    // Deeper pixels have too many values to search, so only the likely whites are tried: 16 bits
    // set, the lower 15, or the upper 15.
    case 16: return white(0xFFFF) || white(0x7FFF) || white(0xFFFE);
    case 24: return white(0xFFFFFF);
    case 32: return white(0xFFFFFF) || white(0xFFFFFF00);
    default: return false;
  }
}

BOOL TransparentBltCore(SURFOBJ* destination, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate,
                        RECTL* destinationRect, RECTL* sourceRect, ULONG transparentColor, ULONG reserved) {
  RenderContext* context = ContextOf(destination);
  // With the switch off, the body declines with FALSE before it looks at its other arguments.
  if (!context || !(context->blendSwitches & kBlendTransparent)) return FALSE;
  TraceOut(u"DrvTransparentBlt");
  if (!source || !destinationRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (context->HostState & kJobFailed) return FALSE;
  const auto engine = [&] {
    return EngTransparentBlt(destination, source, clip, translate, destinationRect, sourceRect, transparentColor,
                             reserved);
  };
  if (!sourceRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return engine();
  }
  if (!HasPixels(*source)) return engine();
  // The top byte of a 32-bit pixel is no part of its colour.
  const ULONG colourBits = source->iBitmapFormat == BMF_32BPP ? 0xFFFFFF : 0xFFFFFFFF;
  MaskedSource masked(*source, translate);
  // The exclusive or leaves only the differing bits, and the mask discards those that are no
  // colour: at 32 bits, 0xFF123456 against 0x00123456 leaves 0xFF000000, masked to 0, and the
  // pixel is dropped.
  if (!masked.Build([&](ULONG pixel) { return ((pixel ^ transparentColor) & colourBits) == 0; })) return engine();
  // The engine's version runs only when the masked drawing reports failure.
  return masked.Draw(destination, clip, translate, destinationRect, sourceRect) || engine();
}

BOOL AlphaBlendCore(SURFOBJ* destination, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* destinationRect,
                    RECTL* sourceRect, BLENDOBJ* blend) {
  RenderContext* context = ContextOf(destination);
  if (!context || !(context->blendSwitches & kBlendAlpha)) return FALSE;
  if (!source || !destinationRect || !sourceRect || !blend) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (context->HostState & kJobFailed) return FALSE;
  const auto engine = [&] {
    return EngAlphaBlend(destination, source, clip, translate, destinationRect, sourceRect, blend);
  };
  if (blend->BlendFunction.AlphaFormat & AC_SRC_ALPHA) {
    // Alpha per pixel sits in the top byte of 32-bit pixels, so other formats are left to the
    // engine.
    if (source->iBitmapFormat != BMF_32BPP || !HasPixels(*source)) return engine();
    MaskedSource masked(*source, translate);
    // Without blending, a pixel either prints fully or not at all: alpha 0x7F is dropped, 0x80
    // prints.
    if (!masked.Build([](ULONG pixel) { return (pixel >> 24) < kOpaqueAlpha; })) return engine();
    return masked.Draw(destination, clip, translate, destinationRect, sourceRect) || engine();
  }
  // A blend the dither does not take is the engine's to draw, before
  // anything of it reaches the printer.
  ROP4 rop4 = kConstantAlphaRop;
  // Takes rop4 by address, so the blit below uses the value it holds after this call, not
  // necessarily the initial one.
  if (!ApplyConstantAlpha(destination, blend, &rop4)) return engine();
  POINTL from{sourceRect->left, sourceRect->top};
  return BitBltCore(destination, source, nullptr, clip, translate, destinationRect, sourceRect, &from, nullptr, nullptr,
                    nullptr, rop4, kBlitStretchRop, nullptr, HALFTONE) ||
         engine();
}

}  // namespace Qvpf
