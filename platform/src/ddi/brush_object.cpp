// A BRUSHOBJ.
#include "ddi/brush_object.h"

#include "ddi/driver_device.h"
#include "ddi/engine_surface.h"
#include "ddi/xlate_object.h"
#include "gdi/surface.h"
#include "gdi/surface_renderer.h"

namespace qvplat::ddi {
namespace {

// Presents a GDI brush to a display driver as a BRUSHOBJ. The constructor fills in a solid colour
// or picks up a realization the device kept under the brush's uniq. Otherwise the first call to
// Realized runs the driver's DrvRealizeBrush hook, during which BRUSHOBJ_pvAllocRbrush can supply
// the storage, and a successful result is kept on the device. The exported functions find the
// BrushObject and forward to it.
constexpr ULONG kNotSolid = 0xFFFFFFFF;
constexpr LONG kHatchSize = 8;

// One cell of the hatch as GDI draws it: gaps 0 (white), ink 1 (black), so
// a driver's own hatch cells and the colour table agree on which is which.
std::shared_ptr<gdi::Surface> HatchCell(int hatch) {
  auto cell = gdi::Surface::Create(kHatchSize, kHatchSize, 1, true, {RGB(255, 255, 255), RGB(0, 0, 0)});
  const std::vector<RECTL> whole = {{0, 0, kHatchSize, kHatchSize}};
  gdi::SurfaceRenderer renderer(cell);
  gdi::DevicePath square;
  for (auto [x, y] : {std::pair{0, 0}, {kHatchSize, 0}, {kHatchSize, kHatchSize}, {0, kHatchSize}}) {
    square.points.push_back({x * gdi::kFixOne, y * gdi::kFixOne});
    // The first corner opens the figure and the others draw lines. The last also closes it, so the
    // path covers the whole cell.
    square.types.push_back(square.types.empty() ? PT_MOVETO : PT_LINETO);
  }
  square.types.back() |= PT_CLOSEFIGURE;
  gdi::DeviceBrush ink;
  ink.kind = gdi::BrushKind::kHatch;
  ink.hatch = hatch;
  ink.color = RGB(0, 0, 0);
  ink.back_color = RGB(255, 255, 255);
  gdi::DeviceClip clip{{0, 0, kHatchSize, kHatchSize}, whole, true, 0};
  renderer.FillPath(square, ink, clip, gdi::DeviceState{});
  return cell;
}

}  // namespace

BrushObject::BrushObject(const gdi::DeviceBrush& brush, EngineSurface* target)
    : BRUSHOBJ{kNotSolid, nullptr, 0}, source_(brush), target_(target) {
  // Other kinds keep kNotSolid, which Realized and Color test for. Without a target there is no
  // pixel format, so the plain colour is stored.
  if (source_.kind == gdi::BrushKind::kSolid || source_.kind == gdi::BrushKind::kNull)
    iSolidColor = target_ ? target_->Format().FromColor(source_.color) : source_.color;
  DriverDevice* device = target_ ? target_->Device() : nullptr;
  if (device && source_.uniq) {
    realization_ = device->RealizedBrush(source_.uniq);
    if (realization_) {
      pvRbrush = realization_->data();
      asked_ = true;
    }
  }
}

void* BrushObject::Allocate(ULONG bytes) {
  // Rounds up to whole max_align_t units, so the block is aligned for ordinary driver structures.
  // With 16-byte units, 20 bytes take 2, and 0 bytes still take 1.
  const size_t words = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  realization_ = std::make_shared<std::vector<std::max_align_t>>(words ? words : 1);
  pvRbrush = realization_->data();
  return pvRbrush;
}

void* BrushObject::Realized() {
  // A solid brush is not realized, and a failed attempt is not repeated.
  if (pvRbrush || asked_ || iSolidColor != kNotSolid) return pvRbrush;
  // Set before the hook runs, so a driver that asks for the realization from inside it does not
  // start another.
  asked_ = true;
  if (!Realize()) {
    // Drops a block the driver may have allocated before failing.
    realization_.reset();
    pvRbrush = nullptr;
    return nullptr;
  }
  // Realize succeeds only with a target and a device, so neither is null here. A brush whose uniq
  // is 0 is not kept.
  if (source_.uniq && realization_) target_->Device()->KeepRealizedBrush(source_.uniq, realization_);
  return pvRbrush;
}

bool BrushObject::Realize() {
  DriverDevice* device = target_ ? target_->Device() : nullptr;
  auto realize = device ? device->Hook<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush) : nullptr;
  if (!realize) return false;
  const bool hatch = source_.kind == gdi::BrushKind::kHatch;
  std::shared_ptr<gdi::Surface> bits =
      hatch ? HatchCell(source_.hatch) : std::const_pointer_cast<gdi::Surface>(source_.pattern);
  if (!bits) return false;
  EngineSurface pattern(bits);
  // A hatch and a monochrome pattern take their colours from the brush and
  // the DC: a hatch's ink (1 bits) the brush colour, its gaps the
  // background; a pattern's 0 bits the text colour, its 1 bits the background.
  ColorFormat colors = ColorFormat::Of(*bits);
  // Index 0 is the gap and 1 the ink, matching the cell HatchCell draws.
  if (hatch) colors.colors = {source_.back_color, source_.color};
  if (!hatch && bits->Bpp() == 1) colors.colors = {source_.text_color, source_.back_color};
  XlateObject xlate(colors, target_->Format());
  // HS_DDI_MAX tells the driver that the brush is a pattern and not a standard hatch.
  const ULONG style = hatch ? static_cast<ULONG>(source_.hatch) : HS_DDI_MAX;
  // A driver that reports success without allocating storage counts as failed.
  return realize(this, target_, &pattern, nullptr, &xlate, style) && pvRbrush;
}

// Answers the brush's own RGB, because iSolidColor is in the target's pixel format. The mask drops
// the top byte.
ULONG BrushObject::Color() const { return iSolidColor == kNotSolid ? kNotSolid : source_.color & 0xFFFFFF; }

}  // namespace qvplat::ddi

using qvplat::ddi::BrushObject;

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  BrushObject* brush = BrushObject::Find(pbo);
  return brush ? brush->Allocate(cj) : nullptr;
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  BrushObject* brush = BrushObject::Find(pbo);
  return brush ? brush->Realized() : nullptr;
}

ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  BrushObject* brush = BrushObject::Find(pbo);
  // An object that Find does not know answers the same value as a brush that is not solid.
  return brush ? brush->Color() : 0xFFFFFFFF;
}
