// Draws device-space primitives into a DIB surface: the target of every
// bitmap DC, and what the graphics engine draws with when a driver hands a
// call back (or punts a device-managed one into a temporary bitmap).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gdi/dc_dispatch.h"
#include "gdi/region.h"

namespace qvplat::gdi {

class SurfaceRenderer : public DrawTarget {
 public:
  explicit SurfaceRenderer(std::shared_ptr<Surface> surface) : surface_(std::move(surface)) {}
  const std::shared_ptr<Surface>& Target() const { return surface_; }

  bool FillPath(const DevicePath& path, const DeviceBrush& brush, const DeviceClip& clip,
                const DeviceState& state) override;
  bool StrokePath(const DevicePath& path, const DevicePen& pen, const DeviceClip& clip,
                  const DeviceState& state) override;
  bool StrokeAndFillPath(const DevicePath& path, const DevicePen& pen, const DeviceBrush& brush, const DeviceClip& clip,
                         const DeviceState& state) override;
  bool Blt(const DeviceBlt& blt, const DeviceClip& clip, const DeviceState& state) override;
  bool TextOut(const DeviceText& text, const DeviceClip& clip, const DeviceState& state) override;
  bool GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                    const DeviceClip& clip) override;
  bool AlphaBlend(const RECTL& dest, const Surface& source, const RECTL& source_rect, BLENDFUNCTION blend,
                  const DeviceClip& clip) override;
  bool TransparentBlt(const RECTL& dest, const Surface& source, const RECTL& source_rect, COLORREF transparent,
                      const DeviceClip& clip) override;

 private:
  std::shared_ptr<Surface> surface_;
};

// A pen's dash pattern, dash first, in the units the engine hands a driver:
// style units for a cosmetic pen, world units for a geometric one; empty
// for a solid line and for PS_ALTERNATE, which lights every other pixel.
std::vector<double> PenStyle(const DevicePen& pen);
// How far, in device pixels, a stroke with the pen can reach beyond its path.
double StrokeGrow(const DevicePen& pen);

// The pixels a path covers when filled with ALTERNATE or WINDING, as a
// region; none when the path spans more pixels than a region is made of here.
std::optional<Region> PathRegion(const DevicePath& path, int fill_mode);

}  // namespace qvplat::gdi
