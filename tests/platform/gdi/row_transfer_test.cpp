// Transfers drawn a row at a time give the pixels a pixel-by-pixel transfer
// gives: runs that start and end inside a byte, both row orders, clipping at
// the surface's edge and by a clip, stretching, masks and a source that
// overlaps its destination on the same surface.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "gdi/raster_op.h"
#include "gdi/surface.h"
#include "gdi/surface_renderer.h"

namespace {

using qvplat::gdi::DeviceBlt;
using qvplat::gdi::DeviceClip;
using qvplat::gdi::DeviceState;
using qvplat::gdi::Surface;
using qvplat::gdi::SurfaceRenderer;

// 37 is not a multiple of 8, so at one bit per pixel a row ends five bits into its last byte, and
// at four bits it ends in half a byte.
constexpr LONG kNoiseWidth = 37, kNoiseHeight = 23;

// 32 is a case of its own because shifting a 32-bit value by 32 is undefined. For 8 the result is
// 0xFF.
DWORD DepthBits(int bpp) { return bpp == 32 ? 0xFFFFFFFF : (DWORD{1} << bpp) - 1; }

// A surface of noise: every pixel value the depth holds is likely somewhere.
std::shared_ptr<Surface> Noise(int bpp, bool top_down, unsigned seed) {
  auto surface = Surface::Create(kNoiseWidth, kNoiseHeight, bpp, top_down);
  for (LONG y = 0; y < kNoiseHeight; ++y)
    for (LONG x = 0; x < kNoiseWidth; ++x) {
      // A linear congruential step; unsigned arithmetic wraps by definition, so a seed gives the
      // same surface everywhere. The value is taken from bit 7 upwards because the lowest bits of
      // such a generator repeat after very few steps.
      seed = seed * 1103515245 + 12345;
      surface->SetPixelAt(x, y, (seed >> 7) & DepthBits(bpp));
    }
  return surface;
}

// Works only for surfaces of the noise size. It goes through PixelAt and SetPixelAt, not through a
// row transfer, so the code under test has no part in the expected picture.
std::shared_ptr<Surface> CopyOf(const Surface& from) {
  auto copy = Surface::Create(kNoiseWidth, kNoiseHeight, from.Bpp(), from.TopDown());
  for (LONG y = 0; y < kNoiseHeight; ++y)
    for (LONG x = 0; x < kNoiseWidth; ++x) copy->SetPixelAt(x, y, from.PixelAt(x, y));
  return copy;
}

LONG SampleOf(LONG d, LONG dest_start, LONG dest_size, LONG src_start, LONG src_size) {
  // Equal sizes need no scaling, so the offset is exact integer arithmetic.
  if (dest_size == src_size) return src_start + (d - dest_start);
  // Samples at the centre of the destination pixel. Stretching 17 columns to 34 from 2 on, pixels
  // 2 and 3 give 0.25 and 0.75, both column 0, and pixel 4 gives 1.25, column 1. A negative
  // src_size mirrors: from 30 with size -20, the first pixel gives -0.5, and floor makes that
  // column 29, where a plain cast would give 30, outside the rectangle.
  return src_start + static_cast<LONG>(std::floor((d - dest_start + 0.5) / dest_size * src_size));
}

// The surface's own edges count even when the clip is trivial; in that case the list of rectangles
// is not looked at.
bool Inside(const DeviceClip& clip, LONG x, LONG y) {
  if (x < 0 || y < 0 || x >= kNoiseWidth || y >= kNoiseHeight) return false;
  if (clip.trivial) return true;
  for (const RECTL& r : clip.rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

DWORD InTarget(const Surface& source, const Surface& target, DWORD raw) {
  // A raw value may pass unchanged when both sides read it alike: same depth, and above 8 bits or
  // with equal palettes. Otherwise it goes through its colour to the value the target uses for it.
  if (source.Bpp() == target.Bpp() && (source.Bpp() > 8 || source.Palette() == target.Palette())) return raw;
  return target.PixelOf(source.ColorOf(raw));
}

// Calls `pixel(x, y, sx, sy)` for every destination pixel with a source pixel.
template <typename Fn>
void EachMapped(const DeviceClip& clip, const RECTL& dest, const Surface& source, const RECTL& src, Fn pixel) {
  for (LONG y = dest.top; y < dest.bottom; ++y)
    for (LONG x = dest.left; x < dest.right; ++x) {
      const LONG sx = SampleOf(x, dest.left, dest.right - dest.left, src.left, src.right - src.left);
      const LONG sy = SampleOf(y, dest.top, dest.bottom - dest.top, src.top, src.bottom - src.top);
      // Destination pixels whose sample falls outside the source are skipped and keep their value.
      // In the case over the edges, column 34 maps to source column 37, one past the last, so
      // columns 34 to 36 stay as they were.
      if (Inside(clip, x, y) && source.Contains(sx, sy)) pixel(x, y, sx, sy);
    }
}

// A transfer pixel by pixel, from a source read before anything is written.
void ReferenceBlt(Surface& target, const Surface& source, const Surface* mask, const DeviceBlt& blt, DWORD pattern,
                  const DeviceClip& clip) {
  // The low byte is the operation where the mask is 1, the next byte the one where it is 0: 0xAACC
  // copies under 1 and keeps the destination under 0.
  const BYTE fore = static_cast<BYTE>(blt.rop4), back = static_cast<BYTE>(blt.rop4 >> 8);
  EachMapped(clip, blt.dest, source, blt.source_rect, [&](LONG x, LONG y, LONG sx, LONG sy) {
    BYTE rop = fore;
    if (mask) {
      // The mask is not stretched; it moves one to one with the destination from mask_origin. With
      // origin (2, 1) and a destination starting at 0, column 35 would need mask column 37, so the
      // last two columns are left alone.
      const LONG mx = blt.mask_origin.x + x - blt.dest.left, my = blt.mask_origin.y + y - blt.dest.top;
      if (!mask->Contains(mx, my)) return;
      rop = mask->PixelAt(mx, my) ? fore : back;
    }
    const DWORD s = InTarget(source, target, source.PixelAt(sx, sy));
    const DWORD p = qvplat::gdi::Rop3UsesPattern(rop) ? pattern : 0;
    // Cuts off what the operation may set above the depth, such as the high ones of an inverted
    // value.
    target.SetPixelAt(x, y, qvplat::gdi::Rop3(rop, p, s, target.PixelAt(x, y)) & DepthBits(target.Bpp()));
  });
}

void ExpectSamePixels(const Surface& got, const Surface& want, const std::string& name) {
  for (LONG y = 0; y < kNoiseHeight; ++y)
    for (LONG x = 0; x < kNoiseWidth; ++x)
      ASSERT_EQ(got.PixelAt(x, y), want.PixelAt(x, y)) << name << " at " << x << "," << y;
}

DeviceClip TwoBands() {
  DeviceClip clip;
  clip.trivial = false;
  // The bands start at different columns and leave rows 9 to 11 uncovered, so a transfer has to
  // find new run limits from row to row. The second one reaches the surface's right edge.
  clip.rects = {RECTL{2, 1, 30, 9}, RECTL{5, 12, kNoiseWidth, 20}};
  return clip;
}

// One transfer to compare. A source with left greater than right is mirrored, and rectangles may
// reach beyond either surface.
struct BltCase {
  std::string name;
  int dest_bpp, source_bpp;
  bool dest_top_down, source_top_down;
  RECTL dest, source;
  DWORD rop4;
  bool masked;
  bool same_surface;  // the source is the destination surface
  bool clipped;
};

TEST(RowTransferTest, BltGivesThePixelsOfAPixelByPixelTransfer) {
  // In these codes 0xCC copies the source, 0x66 and 0x88 combine it with the destination by XOR
  // and AND, 0x5A XORs the pattern in, and 0xAA leaves the destination. Equal bytes make the mask
  // irrelevant.
  const BltCase cases[] = {
      {"24 copy over the edges", 24, 24, true, true, {-3, -2, 40, 30}, {0, 0, 43, 32}, 0xCCCC, false, false, false},
      {"32 copy bottom-up", 32, 32, false, true, {4, 3, 30, 20}, {1, 2, 27, 19}, 0xCCCC, false, false, false},
      {"1 bpp run inside bytes", 1, 1, true, false, {3, 1, 16, 9}, {5, 0, 18, 8}, 0xCCCC, false, false, false},
      {"4 bpp odd columns", 4, 4, false, false, {1, 0, 26, 22}, {4, 1, 29, 23}, 0xCCCC, false, false, false},
      {"8 to 24", 24, 8, false, false, {0, 0, 37, 23}, {0, 0, 37, 23}, 0xCCCC, false, false, false},
      {"24 to 8 stretched", 8, 24, true, true, {2, 2, 36, 22}, {0, 0, 17, 10}, 0xCCCC, false, false, false},
      {"24 mirrored", 24, 24, true, true, {0, 0, 20, 10}, {30, 0, 10, 10}, 0xCCCC, false, false, false},
      {"16 xor clipped", 16, 16, true, false, {0, 0, 37, 23}, {0, 0, 37, 23}, 0x6666, false, false, true},
      {"24 masked", 24, 24, false, true, {3, 4, 33, 21}, {0, 0, 30, 17}, 0xAACC, true, false, false},
      {"16 masked, xor elsewhere", 16, 16, true, true, {0, 0, 37, 23}, {0, 0, 37, 23}, 0x66CC, true, false, true},
      {"8 copied where the mask is 0", 8, 8, false, true, {2, 1, 35, 22}, {1, 0, 34, 21}, 0xCCAA, true, false, false},
      {"4 pattern xor", 4, 4, true, true, {1, 1, 35, 21}, {0, 0, 34, 20}, 0x5A5A, false, false, true},
      {"24 onto itself, down", 24, 24, true, true, {5, 4, 37, 23}, {0, 0, 32, 19}, 0xCCCC, false, true, false},
      {"1 bpp onto itself, left", 1, 1, false, false, {0, 2, 30, 20}, {3, 0, 33, 18}, 0xCCCC, false, true, false},
      {"32 onto itself, and", 32, 32, false, false, {2, 3, 37, 23}, {0, 0, 35, 20}, 0x8888, false, true, true},
  };
  for (const BltCase& c : cases) {
    auto target = Noise(c.dest_bpp, c.dest_top_down, 7);
    auto want = CopyOf(*target);
    // With same_surface the renderer reads the pixels it is writing. Moving down by (5, 4), pixel
    // (5, 4) is overwritten and is also the source of (10, 8), so the order of rows and columns
    // matters.
    auto source = c.same_surface ? target : Noise(c.source_bpp, c.source_top_down, 11);
    // Must be taken before the transfer, because for an overlapping case `source` is the target
    // and its old pixels are gone afterwards.
    const auto source_before = CopyOf(*source);
    const auto mask = c.masked ? Noise(1, true, 13) : nullptr;
    DeviceBlt blt;
    blt.dest = c.dest;
    blt.source = source;
    blt.source_rect = c.source;
    blt.mask = mask;
    blt.mask_origin = POINTL{2, 1};
    // The brush colour counts only for an operation that reads the pattern; ReferenceBlt gets it
    // as a pixel value of the target's depth.
    blt.brush.color = RGB(128, 0, 128);
    blt.rop4 = c.rop4;
    const DeviceClip clip = c.clipped ? TwoBands() : DeviceClip{};
    ASSERT_TRUE(SurfaceRenderer(target).Blt(blt, clip, DeviceState{})) << c.name;
    ReferenceBlt(*want, *source_before, mask.get(), blt, want->PixelOf(blt.brush.color), clip);
    ExpectSamePixels(*target, *want, c.name);
  }
}

struct MappedCase {
  std::string name;
  int dest_bpp, source_bpp;
  bool dest_top_down;
  RECTL dest, source;
  bool same_surface;
};

// Shared by the alpha and the transparent test, which choose the source's row order themselves.
// The first case crosses the left and bottom edges, the second enlarges 15 by 12 pixels to 34 by
// 23, and the third overlaps itself.
const MappedCase kMappedCases[] = {
    {"32 over 24 bottom-up", 24, 32, false, {-2, 1, 30, 25}, {0, 0, 32, 24}, false},
    {"24 over 8 stretched", 8, 24, true, {3, 0, 37, 23}, {5, 2, 20, 14}, false},
    {"24 onto itself", 24, 24, true, {4, 3, 37, 23}, {0, 0, 33, 20}, true},
};

TEST(RowTransferTest, AlphaBlendGivesThePixelsOfAPixelByPixelBlend) {
  for (const MappedCase& c : kMappedCases) {
    for (const BYTE format : {BYTE{0}, BYTE{AC_SRC_ALPHA}}) {
      auto target = Noise(c.dest_bpp, c.dest_top_down, 3);
      auto want = CopyOf(*target);
      auto source = c.same_surface ? target : Noise(c.source_bpp, true, 5);
      const auto before = CopyOf(*source);
      const BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, format};
      const DeviceClip clip = TwoBands();
      ASSERT_TRUE(SurfaceRenderer(target).AlphaBlend(c.dest, *source, c.source, blend, clip)) << c.name;
      // Only a 32-bit source has an alpha byte, so the 24- and 8-bit cases expect the constant
      // blend for either format.
      const bool per_pixel = format && before->Bpp() == 32;
      EachMapped(clip, c.dest, *before, c.source, [&](LONG x, LONG y, LONG sx, LONG sy) {
        const DWORD raw = before->PixelAt(sx, sy);
        const COLORREF s = before->ColorOf(raw), d = want->ColorOf(want->PixelAt(x, y));
        const int alpha = per_pixel ? static_cast<int>(raw >> 24) * 200 / 255 : 200;
        const auto mix = [&](int sc, int dc) {
          // Adding 127 before dividing by 255 rounds to the nearest value. A source of 255 over 0
          // gives (51000 + 127) / 255 = 200.
          if (!per_pixel) return static_cast<BYTE>((sc * alpha + dc * (255 - alpha) + 127) / 255);
          // The source colour is taken as already multiplied by its alpha, so it is scaled by the
          // constant 200 alone. A colour brighter than its alpha can pass 255, and min stops the
          // byte from wrapping: 255 over 255 with alpha 0 would give 455.
          return static_cast<BYTE>(std::min(255, (sc * 200 + dc * (255 - alpha) + 127) / 255));
        };
        want->SetPixelAt(x, y,
                         want->PixelOf(RGB(mix(GetRValue(s), GetRValue(d)), mix(GetGValue(s), GetGValue(d)),
                                           mix(GetBValue(s), GetBValue(d)))));
      });
      ExpectSamePixels(*target, *want, c.name + (format ? " per pixel" : " constant"));
    }
  }
}

TEST(RowTransferTest, TransparentBltGivesThePixelsOfAPixelByPixelTransfer) {
  for (const MappedCase& c : kMappedCases) {
    auto target = Noise(c.dest_bpp, c.dest_top_down, 17);
    auto want = CopyOf(*target);
    auto source = c.same_surface ? target : Noise(c.source_bpp, false, 19);
    const auto before = CopyOf(*source);
    // The key is a colour the noise holds, so that some pixels are kept.
    const COLORREF key = before->ColorOf(before->PixelAt(6, 6));
    ASSERT_TRUE(SurfaceRenderer(target).TransparentBlt(c.dest, *source, c.source, key, DeviceClip{})) << c.name;
    // The top byte is dropped on both sides of the comparison, so in a 32-bit source a pixel
    // matches the key by colour whatever its alpha byte holds.
    const DWORD key_value = before->PixelOf(key) & 0x00FFFFFF;
    EachMapped(DeviceClip{}, c.dest, *before, c.source, [&](LONG x, LONG y, LONG sx, LONG sy) {
      const DWORD raw = before->PixelAt(sx, sy);
      // A pixel equal to the key writes nothing, so the destination shows through.
      if ((raw & 0x00FFFFFF) != key_value) want->SetPixelAt(x, y, want->PixelOf(before->ColorOf(raw)));
    });
    ExpectSamePixels(*target, *want, c.name);
  }
}

}  // namespace
