// A device context: its drawing state (saved and restored as a whole), the
// transform from logical to device space, the path being recorded, and the
// target its drawing goes to (its bitmap's renderer, or a printer's link).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/fail.h"
#include "gdi/dc_dispatch.h"
#include "gdi/document_events.h"
#include "gdi/gdi_object.h"
#include "gdi/surface_renderer.h"

namespace qvplat::gdi {

struct PointD {
  double x;
  double y;
};

// A path in device space, before rounding to 28.4.
struct PathPoints {
  std::vector<PointD> points;
  std::vector<BYTE> types;
  bool ellipse = false;
  void Move(PointD p) { Add(p, PT_MOVETO); }
  void Line(PointD p) { Add(p, PT_LINETO); }
  void Bezier(PointD c1, PointD c2, PointD to) {
    Add(c1, PT_BEZIERTO);
    Add(c2, PT_BEZIERTO);
    Add(to, PT_BEZIERTO);
  }
  void Close() {
    if (!types.empty()) types.back() |= PT_CLOSEFIGURE;
  }
  void Append(const PathPoints& other);
  DevicePath ToDevice() const;

 private:
  void Add(PointD p, BYTE type) {
    points.push_back(p);
    types.push_back(type);
  }
};

template <typename T>
struct Selected {
  HGDIOBJ handle = nullptr;
  std::shared_ptr<T> object;
};

struct DcState {
  int map_mode = MM_TEXT;
  POINT window_org{0, 0};
  SIZE window_ext{1, 1};
  POINT viewport_org{0, 0};
  SIZE viewport_ext{1, 1};
  int graphics_mode = GM_COMPATIBLE;
  XFORM world{1, 0, 0, 1, 0, 0};
  int rop2 = R2_COPYPEN;
  int bk_mode = OPAQUE;
  COLORREF bk_color = RGB(255, 255, 255);
  COLORREF text_color = 0;
  UINT text_align = TA_LEFT | TA_TOP;
  int fill_mode = ALTERNATE;
  int stretch_mode = BLACKONWHITE;
  POINT brush_org{0, 0};
  COLORREF dc_brush_color = RGB(255, 255, 255);
  COLORREF dc_pen_color = 0;
  PointD position{0, 0};
  Selected<PenObject> pen;
  Selected<BrushObject> brush;
  Selected<FontObject> font;
  Selected<BitmapObject> bitmap;
  Selected<PaletteObject> palette;
  // Device pixels; none means the whole surface.
  std::optional<Region> clip;
  ULONG clip_uniq = 0;
  // The path: being recorded between BeginPath and EndPath, then closed until used.
  bool path_open = false;
  bool path_closed = false;
  PathPoints path;
};

enum class DcKind { kMemory, kDisplay, kPrinter, kInformation };

class DeviceContext : public GdiObject {
 public:
  DeviceContext(DcKind kind, std::unique_ptr<DeviceLink> link);
  DWORD Type() const override { return kind_ == DcKind::kMemory ? OBJ_MEMDC : OBJ_DC; }
  int Describe(int, void*) const override { return 0; }

  DcKind Kind() const { return kind_; }
  DcState& State() { return state_; }
  DeviceLink* Link() const { return link_.get(); }
  // The document events of a printer or information DC; null when it raises none.
  DocumentEvents* Events() const { return events_.get(); }
  void SetEvents(std::unique_ptr<DocumentEvents> events) { events_ = std::move(events); }
  // The bitmap's surface (memory DCs); null for printer and information DCs.
  const std::shared_ptr<Surface>& TargetSurface() const { return surface_; }
  // Where drawing goes; null for an information DC.
  DrawTarget* Target();
  SIZE Extent() const;
  int DeviceCaps(int index) const;
  // The depth CreateCompatibleBitmap gives.
  int CompatibleBpp() const;
  void SelectBitmap(HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap);

  int Save();
  bool Restore(int saved);

  // Logical to device, and back; the composition of world and page transforms.
  XFORM ToDevice() const;
  PointD ToDevice(double x, double y) const;
  bool ToLogical(PointD device, PointD& logical) const;
  // The device size of a logical length along y (font heights).
  double DeviceHeight(double logical) const;

  // The device pixels a logical rectangle covers (its bounding box under the transform).
  RECTL ToDeviceRect(double x, double y, double width, double height) const;
  // The clip, narrowed to `within` (device pixels) when given.
  DeviceClip Clip(const RECTL* within = nullptr) const;
  void SetClip(std::optional<Region> clip);
  DeviceBrush Brush() const;
  DeviceBrush BrushOf(const BrushObject& brush) const;
  DevicePen Pen() const;
  DeviceState Drawing() const;

  // Records into the open path, or draws: strokes with the pen, and fills
  // closed figures with the brush when `fill`.
  bool Draw(const PathPoints& path, bool fill);
  // The font face for the selected font at the DC's size.
  std::shared_ptr<FontFace> Face() const;
  // On a printer or information DC, the printer's own face that the
  // selected font names, realised at the DC's size; null when the font
  // names none (or asks for TrueType only) and on other DCs.
  std::shared_ptr<DeviceFont> SelectedDeviceFont() const;

 private:
  DcKind kind_;
  // Declared before the link: the DC's printer handle stays open until the device is gone.
  std::unique_ptr<DocumentEvents> events_;
  std::unique_ptr<DeviceLink> link_;
  std::shared_ptr<Surface> surface_;
  std::unique_ptr<SurfaceRenderer> renderer_;
  DcState state_;
  std::vector<DcState> saved_;
};

std::shared_ptr<DeviceContext> FindDc(HDC hdc);

// Runs `fn` on the DC of a handle; an unknown handle answers `failed` with ERROR_INVALID_HANDLE.
template <typename R, typename Fn>
R WithDc(HDC hdc, R failed, Fn fn) {
  const std::shared_ptr<DeviceContext> dc = FindDc(hdc);
  if (!dc) return Fail(ERROR_INVALID_HANDLE, failed);
  return fn(*dc);
}

// The transform that applies `first`, then `second`.
XFORM Combine(const XFORM& first, const XFORM& second);

}  // namespace qvplat::gdi
