// The engine's transfers onto a device-managed surface: drawing that leaves
// some of its area as it was reaches a driver with DrvBitBlt as the page
// ORed with a mask of the changed pixels and then ANDed with the drawing on
// white, so the driver's page keeps its own pixels there; drawing that
// changes every pixel, or a driver without DrvBitBlt, gets DrvCopyBits.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <win/winddi.h>
#include <win/wingdiapi.h>

#include "ddi/driver_device.h"
#include "ddi/engine_surface.h"

namespace {

using qvplat::ddi::DriverDevice;

std::vector<std::string>* g_calls = nullptr;

// A letter for a colour 0x00RRGGBB: r red, w white, k black.
char Letter(ULONG rgb) {
  switch (rgb & 0xFFFFFF) {
    case 0xFF0000: return 'r';
    case 0xFFFFFF: return 'w';
    case 0x000000: return 'k';
    default: return '?';
  }
}

std::string Pixels(SURFOBJ* source, XLATEOBJ* xlate, const RECTL& dest, const POINTL& from) {
  std::string pixels;
  for (LONG y = 0; y < dest.bottom - dest.top; ++y) {
    const auto* row = static_cast<const BYTE*>(source->pvScan0) + (from.y + y) * source->lDelta;
    for (LONG x = from.x; x < from.x + dest.right - dest.left; ++x) {
      if (source->iBitmapFormat == BMF_1BPP) {
        pixels += Letter(xlate->pulXlate[(row[x / 8] >> (7 - x % 8)) & 1]);
      } else {
        const BYTE* p = row + x * 3;
        pixels += Letter(ULONG(p[2]) << 16 | ULONG(p[1]) << 8 | p[0]);
      }
    }
  }
  return pixels;
}

BOOL APIENTRY RecordBitBlt(SURFOBJ*, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ*, XLATEOBJ* xlate, RECTL* dest,
                           POINTL* from, POINTL*, BRUSHOBJ*, POINTL*, ROP4 rop4) {
  char rop[8];
  std::snprintf(rop, sizeof rop, "%04X", unsigned(rop4));
  g_calls->push_back(std::string("BitBlt ") + rop + (mask ? " masked " : " ") + Pixels(source, xlate, *dest, *from));
  return TRUE;
}

BOOL APIENTRY RecordPuntedCopyBits(SURFOBJ*, SURFOBJ* source, CLIPOBJ*, XLATEOBJ* xlate, RECTL* dest, POINTL* from) {
  g_calls->push_back("CopyBits " + Pixels(source, xlate, *dest, *from));
  return TRUE;
}

template <typename Function>
PFN PuntEntry(Function f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// A bitmap the test fills, locked while it lives.
class Bitmap {
 public:
  Bitmap(LONG width, ULONG format) {
    handle_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, 1}, 0, format, BMF_TOPDOWN, nullptr));
    surface_ = EngLockSurface(handle_);
  }
  ~Bitmap() {
    EngUnlockSurface(surface_);
    EngDeleteSurface(handle_);
  }
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  SURFOBJ* get() const { return surface_; }
  BYTE* bits() const { return static_cast<BYTE*>(surface_->pvScan0); }

 private:
  HSURF handle_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

class EnginePunt : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls_; }
  void TearDown() override { g_calls = nullptr; }

  // A device surface whose driver hooks `flags` of DrvBitBlt and has DrvCopyBits.
  HSURF DeviceSurface(FLONG flags) {
    hooks_ = {{INDEX_DrvBitBlt, PuntEntry(RecordBitBlt)}, {INDEX_DrvCopyBits, PuntEntry(RecordPuntedCopyBits)}};
    DRVENABLEDATA table{0x10000, static_cast<ULONG>(hooks_.size()), hooks_.data()};
    device_ = std::make_shared<DriverDevice>(table, reinterpret_cast<DHPDEV>(this));
    HSURF surface = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(this), SIZEL{20, 10}, BMF_24BPP);
    EXPECT_TRUE(EngAssociateSurface(surface, device_->Handle(), flags));
    return surface;
  }

  std::vector<std::string> calls_;
  std::vector<DRVFN> hooks_;
  std::shared_ptr<DriverDevice> device_;
};

TEST_F(EnginePunt, ADriverIsHandedOnlyThePixelsTheDrawingChanges) {
  const struct {
    const char* name;
    FLONG hooks;
    BYTE mask;  // four pixels, most significant bit first
    std::vector<std::string> calls;
  } cases[] = {
      {"part of the mask", HOOK_BITBLT | HOOK_COPYBITS, 0xA0, {"BitBlt EEEE wkwk", "BitBlt 8888 rwrw"}},
      {"all of the mask", HOOK_BITBLT | HOOK_COPYBITS, 0xF0, {"CopyBits rrrr"}},
      {"none of the mask", HOOK_BITBLT | HOOK_COPYBITS, 0x00, {}},
      {"a driver without DrvBitBlt", HOOK_COPYBITS, 0xA0, {"CopyBits rwrw"}},
  };
  for (const auto& c : cases) {
    calls_.clear();
    const HSURF device = DeviceSurface(c.hooks);
    Bitmap source(4, BMF_24BPP), mask(4, BMF_1BPP);
    for (int x = 0; x < 4; ++x) source.bits()[x * 3 + 2] = 0xFF;
    mask.bits()[0] = c.mask;
    RECTL dest{5, 3, 9, 4};
    POINTL origin{0, 0};
    SURFOBJ* target = EngLockSurface(device);
    // The source where the mask is 1, the page where it is 0.
    EXPECT_TRUE(EngBitBlt(target, source.get(), mask.get(), nullptr, nullptr, &dest, &origin, &origin, nullptr, nullptr,
                          0xAACC))
        << c.name;
    EXPECT_EQ(calls_, c.calls) << c.name;
    EngUnlockSurface(target);
    EngDeleteSurface(device);
  }
}

TEST_F(EnginePunt, AColourKeyLeavesThePageWhereTheKeyIs) {
  const HSURF device = DeviceSurface(HOOK_BITBLT | HOOK_COPYBITS);
  Bitmap source(4, BMF_24BPP);
  // Red, key (blue), red, key.
  for (int x = 0; x < 4; ++x) source.bits()[x * 3 + (x % 2 ? 0 : 2)] = 0xFF;
  RECTL dest{5, 3, 9, 4}, from{0, 0, 4, 1};
  SURFOBJ* target = EngLockSurface(device);
  EXPECT_TRUE(EngTransparentBlt(target, source.get(), nullptr, nullptr, &dest, &from, 0x0000FF, 0));
  EXPECT_EQ(calls_, (std::vector<std::string>{"BitBlt EEEE wkwk", "BitBlt 8888 rwrw"}));
  EngUnlockSurface(target);
  EngDeleteSurface(device);
}

}  // namespace
