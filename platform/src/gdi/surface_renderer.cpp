// Draws device-space primitives into a DIB surface.
#include "gdi/surface_renderer.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "gdi/font_face.h"
#include "gdi/raster_op.h"

namespace qvplat::gdi {

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
  return r;
}

RECT ToRect(const RECTL& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The clip rectangles that lie inside the surface and `box`.
std::vector<RECT> ClipRects(const DeviceClip& clip, const Surface& surface, const RECT& box) {
  const RECT whole = Intersect(RECT{0, 0, surface.Width(), surface.Height()}, box);
  std::vector<RECT> out;
  if (clip.trivial) {
    if (!Empty(whole)) out.push_back(whole);
    return out;
  }
  for (const RECTL& r : clip.rects) {
    const RECT piece = Intersect(ToRect(r), whole);
    if (!Empty(piece)) out.push_back(piece);
  }
  return out;
}

// The 8x8 hatch of each HS_ style: whether pixel (x, y) of the cell is ink.
// Straight lines run through the cell's fourth row and column, where a
// printer puts them too; the diagonals start in the cell's corners.
constexpr LONG kHatchLine = 3;
bool HatchInk(int hatch, LONG x, LONG y) {
  const LONG cx = x & 7, cy = y & 7;
  const bool horizontal = cy == kHatchLine, vertical = cx == kHatchLine;
  const bool forward = ((cx - cy) & 7) == 0, backward = ((cx + cy) & 7) == 7;
  switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return forward;
    case HS_BDIAGONAL: return backward;
    case HS_CROSS: return horizontal || vertical;
    default: return forward || backward;
  }
}

// Pixel values of a brush on one target: a solid colour, a hatch over the
// background (or nothing, with a transparent background), or a tiled pattern.
class BrushPixels {
 public:
  BrushPixels(const DeviceBrush& brush, const Surface& target) : brush_(brush), target_(target) {
    color_ = target.PixelOf(brush.color);
    back_ = target.PixelOf(brush.back_color);
    text_ = target.PixelOf(brush.text_color);
  }
  bool Null() const { return brush_.kind == BrushKind::kNull; }
  // The one value of a solid brush.
  bool Solid(DWORD& value) const {
    value = color_;
    return brush_.kind == BrushKind::kSolid;
  }
  // False where the brush leaves the pixel alone.
  bool At(LONG x, LONG y, DWORD& value) const {
    switch (brush_.kind) {
      case BrushKind::kNull: return false;
      case BrushKind::kSolid: value = color_; return true;
      case BrushKind::kHatch:
        if (HatchInk(brush_.hatch, x - brush_.origin.x, y - brush_.origin.y)) {
          value = color_;
          return true;
        }
        value = back_;
        return brush_.opaque_background;
      case BrushKind::kPattern: return PatternAt(x, y, value);
    }
    return false;
  }

 private:
  bool PatternAt(LONG x, LONG y, DWORD& value) const {
    const Surface* pattern = brush_.pattern.get();
    if (!pattern) return false;
    const LONG px = ((x - brush_.origin.x) % pattern->Width() + pattern->Width()) % pattern->Width();
    const LONG py = ((y - brush_.origin.y) % pattern->Height() + pattern->Height()) % pattern->Height();
    const DWORD raw = pattern->PixelAt(px, py);
    if (pattern->Bpp() == 1) {
      value = raw ? back_ : text_;
    } else if (pattern->Bpp() == target_.Bpp() && pattern->Bpp() > 8) {
      value = raw;
    } else {
      value = target_.PixelOf(pattern->ColorOf(raw));
    }
    return true;
  }
  const DeviceBrush& brush_;
  const Surface& target_;
  DWORD color_ = 0;
  DWORD back_ = 0;
  DWORD text_ = 0;
};

DWORD DepthMask(int bpp) { return bpp == 32 ? 0xFFFFFFFF : (DWORD{1} << bpp) - 1; }

// One pixel value over pixels x0 .. x1 - 1 of a row: the common case of
// fills, written a row at a time.
void FillRun(Surface& surface, LONG y, LONG x0, LONG x1, DWORD value) {
  BYTE* row = surface.Scan0() + static_cast<ptrdiff_t>(surface.Delta()) * y;
  const int bytes = surface.Bpp() / 8;
  if (surface.Bpp() == 8) {
    std::memset(row + x0, static_cast<int>(value), static_cast<size_t>(x1 - x0));
    return;
  }
  if (bytes < 2) {
    for (LONG x = x0; x < x1; ++x) surface.SetPixelAt(x, y, value);
    return;
  }
  if (x1 <= x0) return;
  // One pixel, then the filled part copied onto the rest, doubling each
  // time: a handful of copies a row instead of one a pixel.
  BYTE* start = row + static_cast<ptrdiff_t>(x0) * bytes;
  const size_t total = static_cast<size_t>(x1 - x0) * bytes;
  std::memcpy(start, &value, bytes);
  for (size_t done = bytes; done < total; done *= 2) std::memcpy(start + done, start, std::min(done, total - done));
}

// Pixels x .. x + count - 1 of row `to` made those of row `from`, which
// hold `values`: a copy of the row's bytes where pixels are whole bytes.
void CopyRun(Surface& surface, LONG from, LONG to, LONG x, LONG count, const DWORD* values) {
  const int bytes = surface.Bpp() / 8;
  if (bytes == 0) {
    surface.WriteRow(to, x, count, values);
    return;
  }
  std::memcpy(surface.Row(to) + static_cast<ptrdiff_t>(x) * bytes,
              surface.Row(from) + static_cast<ptrdiff_t>(x) * bytes, static_cast<size_t>(count) * bytes);
}

// Coverage of a shape: one byte a pixel over `box` (non-zero = covered).
struct Coverage {
  RECT box{};
  int stride = 0;
  std::vector<BYTE> alpha;
  // The first pixel of row y from x on, before `end`, that is covered (or,
  // with `covered` false, is not); `end` when there is none. Shapes are long
  // blank and solid stretches: they are crossed eight pixels at a time.
  LONG Next(LONG y, LONG x, LONG end, bool covered) const {
    const BYTE* row = alpha.data() + static_cast<size_t>(y - box.top) * stride - box.left;
    constexpr uint64_t kLow = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    for (; x + 8 <= end; x += 8) {
      uint64_t word;
      std::memcpy(&word, row + x, 8);
      // Set bits mark the covered bytes; or, by the borrow of a subtraction,
      // the lowest high bit set is that of the first uncovered byte.
      const uint64_t marks = covered ? word : (word - kLow) & ~word & kHigh;
      if (marks) return x + std::countr_zero(marks) / 8;
    }
    while (x < end && (row[x] != 0) != covered) ++x;
    return x;
  }
};

// Rasterises with cairo, without anti-aliasing as GDI does, into an A8 mask over `box`.
bool Rasterize(const RECT& box, const std::function<void(cairo_t*)>& draw, Coverage& coverage) {
  coverage.box = box;
  const int width = box.right - box.left, height = box.bottom - box.top;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return false;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -box.left, -box.top);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  coverage.stride = cairo_image_surface_get_stride(mask);
  const BYTE* data = cairo_image_surface_get_data(mask);
  coverage.alpha.assign(data, data + static_cast<size_t>(coverage.stride) * height);
  cairo_surface_destroy(mask);
  return true;
}

void AddPath(cairo_t* cr, const DevicePath& path, double offset) {
  const auto at = [&](size_t i, double& x, double& y) {
    x = path.points[i].x / static_cast<double>(kFixOne) + offset;
    y = path.points[i].y / static_cast<double>(kFixOne) + offset;
  };
  const size_t count = std::min(path.points.size(), path.types.size());
  for (size_t i = 0; i < count; ++i) {
    double x, y;
    at(i, x, y);
    const BYTE type = path.types[i] & ~PT_CLOSEFIGURE;
    if (type == PT_MOVETO) {
      cairo_move_to(cr, x, y);
    } else if (type == PT_BEZIERTO && i + 2 < count) {
      double x2, y2, x3, y3;
      at(i + 1, x2, y2);
      at(i + 2, x3, y3);
      cairo_curve_to(cr, x, y, x2, y2, x3, y3);
      i += 2;
    } else {
      cairo_line_to(cr, x, y);
    }
    if (path.types[std::min(i, count - 1)] & PT_CLOSEFIGURE) cairo_close_path(cr);
  }
}

// The pixel box a path touches, with `grow` pixels around it for a stroke.
RECT PathBox(const DevicePath& path, double grow) {
  if (path.points.empty()) return RECT{0, 0, 0, 0};
  double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
  for (const FixPoint& p : path.points) {
    l = std::min(l, p.x / 16.0);
    t = std::min(t, p.y / 16.0);
    r = std::max(r, p.x / 16.0);
    b = std::max(b, p.y / 16.0);
  }
  const auto clamp = [](double v) { return static_cast<LONG>(std::clamp(v, -1e9, 1e9)); };
  return RECT{clamp(std::floor(l - grow)), clamp(std::floor(t - grow)), clamp(std::ceil(r + grow) + 1),
              clamp(std::ceil(b + grow) + 1)};
}

// Writes the brush through the coverage and the clip with the binary raster operation.
void Paint(Surface& surface, const Coverage& coverage, const BrushPixels& brush, const DeviceClip& clip, int rop2) {
  const DWORD mask = DepthMask(surface.Bpp());
  DWORD solid;
  if (rop2 == R2_COPYPEN && brush.Solid(solid)) {
    for (const RECT& r : ClipRects(clip, surface, coverage.box)) {
      for (LONG y = r.top; y < r.bottom; ++y) {
        for (LONG x = coverage.Next(y, r.left, r.right, true); x < r.right;) {
          const LONG end = coverage.Next(y, x, r.right, false);
          FillRun(surface, y, x, end, solid);
          x = coverage.Next(y, end, r.right, true);
        }
      }
    }
    surface.Touch();
    return;
  }
  std::vector<DWORD> dest;
  for (const RECT& r : ClipRects(clip, surface, coverage.box)) {
    const LONG count = r.right - r.left;
    dest.resize(count);
    for (LONG y = r.top; y < r.bottom; ++y) {
      const BYTE* cover = coverage.alpha.data() + static_cast<size_t>(y - coverage.box.top) * coverage.stride +
                          (r.left - coverage.box.left);
      surface.ReadRow(y, r.left, count, dest.data());
      for (LONG i = 0; i < count; ++i) {
        DWORD pen;
        if (cover[i] == 0 || !brush.At(r.left + i, y, pen)) continue;
        dest[i] = Rop2(rop2, pen, dest[i]) & mask;
      }
      surface.WriteRow(y, r.left, count, dest.data());
    }
  }
  surface.Touch();
}

// What one style unit of a cosmetic line covers, in pixels.
constexpr double kCosmeticStylePixels = 3;

// The dashes as cairo draws them: device pixels for a cosmetic pen, world
// units (stroked under the pen's transform) for a geometric one.
std::vector<double> DashesOf(const DevicePen& pen) {
  if (pen.geometric) return PenStyle(pen);
  if ((pen.style & PS_STYLE_MASK) == PS_ALTERNATE) return {1, 1};
  std::vector<double> dashes = PenStyle(pen);
  for (double& d : dashes) d *= kCosmeticStylePixels;
  return dashes;
}

void SetStroke(cairo_t* cr, const DevicePen& pen) {
  static const std::array<cairo_line_join_t, 3> joins = {CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL,
                                                         CAIRO_LINE_JOIN_MITER};
  static const std::array<cairo_line_cap_t, 3> caps = {CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE,
                                                       CAIRO_LINE_CAP_BUTT};
  if (pen.geometric) {
    // The width and dashes are world units: stroke under the transform's linear part.
    cairo_matrix_t m;
    const XFORM& x = pen.world_to_device;
    cairo_matrix_init(&m, x.eM11, x.eM12, x.eM21, x.eM22, 0, 0);
    cairo_matrix_t inverse = m;
    if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) cairo_transform(cr, &m);
    cairo_set_line_width(cr, std::max(pen.width, 1e-3));
    cairo_set_line_join(cr, joins[std::min<DWORD>((pen.join & PS_JOIN_MASK) >> 12, 2)]);
    cairo_set_line_cap(cr, caps[std::min<DWORD>((pen.end_cap & PS_ENDCAP_MASK) >> 8, 2)]);
    cairo_set_miter_limit(cr, std::max(pen.miter_limit, 1.0));
  } else {
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  }
  const std::vector<double> dashes = DashesOf(pen);
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
}

cairo_fill_rule_t FillRule(const DeviceState& state) {
  return state.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

bool PenDraws(const DevicePen& pen) {
  return (pen.style & PS_STYLE_MASK) != PS_NULL && pen.brush.kind != BrushKind::kNull;
}

// Source pixel in the target's terms: the same value at the same depth; for
// a monochrome source on a colour target the target DC's background colour
// for 1 and its text colour for 0; for a colour source on a monochrome
// bitmap 1 where the source shows its DC's background colour, else 0.
class SourcePixels {
 public:
  SourcePixels(const Surface& source, const Surface& target, const DeviceState& state, COLORREF source_back)
      : source_(source), target_(target) {
    same_ = source.Bpp() == target.Bpp() && (source.Bpp() > 8 ? source.ColorMasks().red == target.ColorMasks().red &&
                                                                    source.ColorMasks().blue == target.ColorMasks().blue
                                                              : source.Palette() == target.Palette());
    text_ = target.PixelOf(state.text_color);
    back_ = target.PixelOf(state.back_color);
    to_mono_ = target.MonochromeDevice() && source.Bpp() > 1;
    source_back_ = source.PixelOf(source_back);
  }
  // Whether source values are target values as they stand.
  bool Same() const { return same_; }
  // Turns a run of raw source values into target values.
  void Convert(DWORD* values, LONG count) const {
    if (same_) return;
    if (source_.MonochromeDevice() && target_.Bpp() > 1) {
      for (LONG i = 0; i < count; ++i) values[i] = values[i] ? back_ : text_;
      return;
    }
    if (to_mono_) {
      for (LONG i = 0; i < count; ++i) values[i] = values[i] == source_back_ ? 1 : 0;
      return;
    }
    Recolor(source_, target_, values, count);
  }
  // A value of another surface's format in the target's, through its colour.
  static void Recolor(const Surface& from, const Surface& to, DWORD* values, LONG count) {
    thread_local std::vector<COLORREF> colors;
    colors.resize(count);
    from.ColorsOf(values, count, colors.data());
    to.PixelsOf(colors.data(), count, values);
  }

 private:
  const Surface& source_;
  const Surface& target_;
  bool same_ = false;
  bool to_mono_ = false;
  DWORD text_ = 0;
  DWORD back_ = 0;
  DWORD source_back_ = 0;
};

// Nearest source pixel of a destination pixel when the rectangles differ in size.
LONG Sample(LONG d, LONG dest_start, LONG dest_size, LONG src_start, LONG src_size) {
  if (dest_size == src_size) return src_start + (d - dest_start);
  const double t = (d - dest_start + 0.5) / dest_size;
  return src_start + static_cast<LONG>(std::floor(t * src_size));
}

// One row's destination pixels of a transfer and the source pixel of each.
struct MappedRun {
  LONG y = 0, x = 0, count = 0;
  LONG sy = 0;
  const LONG* sx = nullptr;  // null when the transfer has no source
  bool contiguous = false;   // sx[i] == sx[0] + i

  // Keeps the pixels x0 .. x1 - 1 of the run.
  void Trim(LONG x0, LONG x1) {
    const LONG from = std::max(x, x0), to = std::min(x + count, x1);
    if (sx) sx += from - x;
    x = from;
    count = std::max<LONG>(to - from, 0);
  }
  void ReadSource(const Surface& source, DWORD* out) const {
    if (contiguous) {
      source.ReadRow(sy, sx[0], count, out);
    } else {
      source.GatherRow(sy, sx, count, out);
    }
  }
};

// Calls `run(MappedRun)` for each row of destination pixels of `dest`
// inside the clip whose source pixels lie inside the source (a null source:
// every pixel). The source columns are worked out once a clip rectangle;
// the sampling is monotonic, so the pixels with a source are one run.
template <typename Fn>
void ForEachRun(const Surface& target, const DeviceClip& clip, const RECTL& dest, const Surface* source,
                const RECTL& src, Fn run) {
  const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const LONG sw = src.right - src.left, sh = src.bottom - src.top;
  std::vector<LONG> columns;
  for (const RECT& r : ClipRects(clip, target, ToRect(dest))) {
    MappedRun row;
    row.x = r.left;
    row.count = r.right - r.left;
    if (source) {
      columns.resize(row.count);
      LONG first = row.count, last = -1;
      for (LONG i = 0; i < row.count; ++i) {
        columns[i] = Sample(r.left + i, dest.left, dw, src.left, sw);
        if (columns[i] < 0 || columns[i] >= source->Width()) continue;
        first = std::min(first, i);
        last = i;
      }
      if (last < first) continue;
      row.x = r.left + first;
      row.count = last - first + 1;
      row.sx = columns.data() + first;
      row.contiguous = dw == sw;
    }
    for (LONG y = r.top; y < r.bottom; ++y) {
      row.y = y;
      if (source) {
        row.sy = Sample(y, dest.top, dh, src.top, sh);
        if (row.sy < 0 || row.sy >= source->Height()) continue;
      }
      run(row);
    }
  }
}

// Whether a blend or a colour-keyed transfer maps any pixel.
bool Stretchable(const RECTL& dest, const RECTL& src) {
  return dest.right > dest.left && dest.bottom > dest.top && src.right != src.left && src.bottom != src.top;
}

// A transfer from a surface onto itself reads the source as it was before
// the transfer began: the pixels of an overlapping source are copied first.
const Surface* Unaliased(const Surface* source, const Surface& target, std::shared_ptr<Surface>& copy) {
  if (source != &target) return source;
  copy = Surface::Create(source->Width(), source->Height(), source->Bpp(), source->TopDown(), source->Palette(),
                         &source->ColorMasks());
  if (!copy) return nullptr;
  if (source->MonochromeDevice()) copy->MarkMonochromeDevice();
  const size_t bytes = std::min<size_t>(std::abs(copy->Delta()), std::abs(source->Delta()));
  for (LONG y = 0; y < source->Height(); ++y) std::memcpy(copy->Row(y), source->Row(y), bytes);
  return copy.get();
}

BYTE Mix(int a, int b, int alpha) { return static_cast<BYTE>((a * alpha + b * (255 - alpha) + 127) / 255); }

// One channel of a blend. A per-pixel alpha source is premultiplied:
// dest = src * k + dest * (1 - alpha * k). Three calls a pixel cost the
// sanitizer build's -O1 a quarter of a blend unless inlined.
[[gnu::always_inline]] inline BYTE BlendChannel(int source, int dest, int alpha, bool premultiplied, int constant) {
  if (!premultiplied) return Mix(source, dest, alpha);
  return static_cast<BYTE>(std::min(255, (source * constant + dest * (255 - alpha) + 127) / 255));
}

// Where both surfaces hold colours as bytes (ByteChannels), a run is worked
// on in the rows' bytes, without a round trip through pixel values and
// colours. A 32 bpp target gets the top byte a colour's pixel value has: 0.
template <typename Fn>
void EachBytePixel(const Surface& from, Surface& to, const MappedRun& run, Fn pixel) {
  const int from_step = from.Bpp() / 8, to_step = to.Bpp() / 8;
  const BYTE* source = from.Row(run.sy);
  BYTE* dest = to.Row(run.y) + static_cast<ptrdiff_t>(run.x) * to_step;
  for (LONG i = 0; i < run.count; ++i, dest += to_step) {
    if (pixel(source + static_cast<ptrdiff_t>(run.sx[i]) * from_step, dest) && to_step == 4) dest[3] = 0;
  }
}

}  // namespace

bool SurfaceRenderer::FillPath(const DevicePath& path, const DeviceBrush& brush, const DeviceClip& clip,
                               const DeviceState& state) {
  BrushPixels pixels(brush, *surface_);
  if (pixels.Null()) return true;
  Coverage coverage;
  const RECT box = Intersect(PathBox(path, 1), RECT{0, 0, surface_->Width(), surface_->Height()});
  if (Empty(box)) return true;
  const auto draw = [&](cairo_t* cr) {
    AddPath(cr, path, 0);
    cairo_set_fill_rule(cr, FillRule(state));
    cairo_fill(cr);
  };
  if (!Rasterize(box, draw, coverage)) return false;
  Paint(*surface_, coverage, pixels, clip, state.rop2);
  return true;
}

bool SurfaceRenderer::StrokePath(const DevicePath& path, const DevicePen& pen, const DeviceClip& clip,
                                 const DeviceState& state) {
  if (!PenDraws(pen)) return true;
  BrushPixels pixels(pen.brush, *surface_);
  Coverage coverage;
  const RECT box = Intersect(PathBox(path, StrokeGrow(pen)), RECT{0, 0, surface_->Width(), surface_->Height()});
  if (Empty(box)) return true;
  const auto draw = [&](cairo_t* cr) {
    // GDI's pixel (x, y) is the square whose centre is (x + 0.5, y + 0.5).
    AddPath(cr, path, 0.5);
    SetStroke(cr, pen);
    cairo_stroke(cr);
  };
  if (!Rasterize(box, draw, coverage)) return false;
  Paint(*surface_, coverage, pixels, clip, state.rop2);
  return true;
}

bool SurfaceRenderer::StrokeAndFillPath(const DevicePath& path, const DevicePen& pen, const DeviceBrush& brush,
                                        const DeviceClip& clip, const DeviceState& state) {
  return FillPath(path, brush, clip, state) && StrokePath(path, pen, clip, state);
}

bool SurfaceRenderer::Blt(const DeviceBlt& blt, const DeviceClip& clip, const DeviceState& state) {
  const BYTE fore = static_cast<BYTE>(blt.rop4), back = static_cast<BYTE>(blt.rop4 >> 8);
  const bool needs_source = Rop3UsesSource(fore) || (blt.mask && Rop3UsesSource(back));
  if (needs_source && !blt.source) return false;
  BrushPixels brush(blt.brush, *surface_);
  const DWORD depth = DepthMask(surface_->Bpp());
  std::optional<SourcePixels> source;
  if (blt.source) source.emplace(*blt.source, *surface_, state, blt.source_back_color);
  DWORD solid = 0;
  if (!needs_source && !blt.mask && !Rop3UsesDest(fore) && (!Rop3UsesPattern(fore) || brush.Solid(solid))) {
    // The same value everywhere: PATCOPY, BLACKNESS, WHITENESS and their kin.
    const DWORD value = Rop3(fore, solid, 0, 0) & depth;
    for (const RECT& r : ClipRects(clip, *surface_, ToRect(blt.dest))) {
      for (LONG y = r.top; y < r.bottom; ++y) FillRun(*surface_, y, r.left, r.right, value);
    }
    surface_->Touch();
    return true;
  }
  std::shared_ptr<Surface> copy;
  const Surface* from = blt.source ? Unaliased(blt.source.get(), *surface_, copy) : nullptr;
  if (blt.source && !from) return false;
  const Surface* mask = blt.mask.get();
  // The destination columns and rows the mask reaches.
  const LONG mask_left = blt.dest.left - blt.mask_origin.x, mask_top = blt.dest.top - blt.mask_origin.y;
  const int bytes = surface_->Bpp() / 8;
  // Copying the source (SRCCOPY) where the mask, if any, picks one operation
  // and keeping the page (0xAA) where it picks the other moves whole runs of
  // bytes when the formats agree.
  const auto moves = [](BYTE rop) { return rop == 0xCC || rop == 0xAA; };
  const bool copies = bytes > 0 && source && source->Same() && (mask ? moves(fore) && moves(back) : fore == 0xCC);
  std::vector<DWORD> s, d, m;
  ForEachRun(*surface_, clip, blt.dest, from, blt.source_rect, [&](MappedRun run) {
    if (mask) {
      if (run.y - mask_top < 0 || run.y - mask_top >= mask->Height()) return;
      run.Trim(mask_left, mask_left + mask->Width());
    }
    const LONG n = run.count;
    if (n == 0) return;
    if (mask) {
      m.resize(n);
      mask->ReadRow(run.y - mask_top, run.x - mask_left, n, m.data());
    }
    const auto rop_at = [&](LONG i) { return mask && m[i] == 0 ? back : fore; };
    if (copies && run.contiguous) {
      BYTE* to = surface_->Row(run.y) + static_cast<ptrdiff_t>(run.x) * bytes;
      const BYTE* source_row = from->Row(run.sy) + static_cast<ptrdiff_t>(run.sx[0]) * bytes;
      for (LONG i = 0; i < n;) {
        const LONG start = i;
        while (i < n && rop_at(i) == 0xCC) ++i;
        std::memcpy(to + start * bytes, source_row + start * bytes, static_cast<size_t>(i - start) * bytes);
        while (i < n && rop_at(i) != 0xCC) ++i;
      }
      return;
    }
    s.assign(n, 0);
    if (source) {
      run.ReadSource(*from, s.data());
      source->Convert(s.data(), n);
    }
    if (fore == 0xCC && !mask) {
      surface_->WriteRow(run.y, run.x, n, s.data());
      return;
    }
    d.resize(n);
    surface_->ReadRow(run.y, run.x, n, d.data());
    for (LONG i = 0; i < n; ++i) {
      const BYTE rop = rop_at(i);
      DWORD p = 0;
      if (Rop3UsesPattern(rop) && !brush.At(run.x + i, run.y, p)) continue;
      d[i] = Rop3(rop, p, s[i], d[i]) & depth;
    }
    surface_->WriteRow(run.y, run.x, n, d.data());
  });
  surface_->Touch();
  return true;
}

bool SurfaceRenderer::TextOut(const DeviceText& text, const DeviceClip& clip, const DeviceState& state) {
  if (text.opaque) {
    DeviceBrush back;
    back.color = state.back_color;
    DeviceBlt fill;
    fill.dest = *text.opaque;
    fill.brush = back;
    fill.rop4 = 0xF0F0;
    Blt(fill, clip, state);
  }
  if (!text.face) return text.glyphs.empty();
  const DWORD color = surface_->PixelOf(state.text_color);
  const size_t count = std::min(text.glyphs.size(), text.positions.size());
  for (size_t i = 0; i < count; ++i) {
    const std::optional<FontFace::Glyph> glyph = text.face->Render(text.glyphs[i], true, text.escapement);
    if (!glyph) return false;
    const LONG left = text.positions[i].x + glyph->left, top = text.positions[i].y - glyph->top;
    const RECT box{left, top, left + glyph->width, top + glyph->height};
    for (const RECT& r : ClipRects(clip, *surface_, box)) {
      for (LONG y = r.top; y < r.bottom; ++y) {
        const BYTE* row = glyph->bits.data() + static_cast<size_t>(y - top) * glyph->pitch;
        for (LONG x = r.left; x < r.right; ++x) {
          const LONG gx = x - left;
          if (row[gx >> 3] & (0x80 >> (gx & 7))) surface_->SetPixelAt(x, y, color);
        }
      }
    }
  }
  for (const RECTL& bar : text.extra_rects) {
    DeviceBlt fill;
    fill.dest = bar;
    fill.brush.color = state.text_color;
    fill.rop4 = 0xF0F0;
    Blt(fill, clip, state);
  }
  surface_->Touch();
  return true;
}

bool SurfaceRenderer::GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                                   const DeviceClip& clip) {
  const auto color = [](const TRIVERTEX& v, double w, const TRIVERTEX& u, double wu, const TRIVERTEX& t, double wt) {
    const auto ch = [&](COLOR16 a, COLOR16 b, COLOR16 c) {
      return static_cast<BYTE>(std::clamp((a * w + b * wu + c * wt) / 256.0, 0.0, 255.0));
    };
    return RGB(ch(v.Red, u.Red, t.Red), ch(v.Green, u.Green, t.Green), ch(v.Blue, u.Blue, t.Blue));
  };
  const size_t per = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  if (mode > GRADIENT_FILL_TRIANGLE || mesh.size() % per != 0) return false;
  for (ULONG index : mesh) {
    if (index >= vertices.size()) return false;
  }
  std::vector<COLORREF> colors;
  std::vector<DWORD> values, row;
  std::vector<LONG> inside;
  for (size_t m = 0; m < mesh.size(); m += per) {
    const TRIVERTEX& a = vertices[mesh[m]];
    const TRIVERTEX& b = vertices[mesh[m + 1]];
    if (per == 2) {
      const RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      const TRIVERTEX& first = (mode == GRADIENT_FILL_RECT_H ? a.x <= b.x : a.y <= b.y) ? a : b;
      const TRIVERTEX& last = &first == &a ? b : a;
      const bool horizontal = mode == GRADIENT_FILL_RECT_H;
      const double span = horizontal ? box.right - box.left : box.bottom - box.top;
      const auto at = [&](LONG offset) {
        const double t = (offset + 0.5) / span;
        return color(first, 1 - t, last, t, last, 0);
      };
      for (const RECT& r : ClipRects(clip, *surface_, box)) {
        const LONG n = r.right - r.left;
        if (!horizontal) {
          // One colour a row.
          for (LONG y = r.top; y < r.bottom; ++y)
            FillRun(*surface_, y, r.left, r.right, surface_->PixelOf(at(y - box.top)));
          continue;
        }
        // One colour a column: the row is worked out once and written on each.
        colors.resize(n);
        values.resize(n);
        for (LONG i = 0; i < n; ++i) colors[i] = at(r.left + i - box.left);
        surface_->PixelsOf(colors.data(), n, values.data());
        surface_->WriteRow(r.top, r.left, n, values.data());
        for (LONG y = r.top + 1; y < r.bottom; ++y) CopyRun(*surface_, r.top, y, r.left, n, values.data());
      }
      continue;
    }
    const TRIVERTEX& c = vertices[mesh[m + 2]];
    const double area = static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(c.x - a.x) * (b.y - a.y);
    if (area == 0) continue;
    const RECT box{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}) + 1,
                   std::max({a.y, b.y, c.y}) + 1};
    for (const RECT& r : ClipRects(clip, *surface_, box)) {
      const LONG n = r.right - r.left;
      values.resize(n);
      colors.resize(n);
      inside.resize(n);
      for (LONG y = r.top; y < r.bottom; ++y) {
        LONG found = 0;
        for (LONG x = r.left; x < r.right; ++x) {
          const double px = x + 0.5, py = y + 0.5;
          const double wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
          const double wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
          const double wc = 1 - wa - wb;
          if (wa < 0 || wb < 0 || wc < 0) continue;
          inside[found] = x - r.left;
          colors[found++] = color(a, wa, b, wb, c, wc);
        }
        if (found == 0) continue;
        row.resize(n);
        surface_->ReadRow(y, r.left, n, row.data());
        surface_->PixelsOf(colors.data(), found, values.data());
        for (LONG k = 0; k < found; ++k) row[inside[k]] = values[k];
        surface_->WriteRow(y, r.left, n, row.data());
      }
    }
  }
  surface_->Touch();
  return true;
}

bool SurfaceRenderer::AlphaBlend(const RECTL& dest, const Surface& source, const RECTL& source_rect,
                                 BLENDFUNCTION blend, const DeviceClip& clip) {
  if (blend.BlendOp != AC_SRC_OVER) return false;
  std::shared_ptr<Surface> copy;
  const Surface* from = Unaliased(&source, *surface_, copy);
  if (!from) return false;
  const bool per_pixel = (blend.AlphaFormat & AC_SRC_ALPHA) && source.Bpp() == 32;
  const int constant = blend.SourceConstantAlpha;
  const bool bytes = from->ByteChannels() && surface_->ByteChannels();
  std::vector<DWORD> s, d;
  std::vector<COLORREF> sc, dc;
  if (!Stretchable(dest, source_rect)) return true;
  ForEachRun(*surface_, clip, dest, from, source_rect, [&](const MappedRun& run) {
    if (bytes) {
      EachBytePixel(*from, *surface_, run, [&](const BYTE* sp, BYTE* dp) {
        // A clear premultiplied pixel adds nothing to the page.
        if (per_pixel && (sp[0] | sp[1] | sp[2] | sp[3]) == 0) return true;
        const int alpha = per_pixel ? sp[3] * constant / 255 : constant;
        for (int c = 0; c < 3; ++c) dp[c] = BlendChannel(sp[c], dp[c], alpha, per_pixel, constant);
        return true;
      });
      return;
    }
    const LONG n = run.count;
    s.resize(n), d.resize(n), sc.resize(n), dc.resize(n);
    run.ReadSource(*from, s.data());
    from->ColorsOf(s.data(), n, sc.data());
    surface_->ReadRow(run.y, run.x, n, d.data());
    surface_->ColorsOf(d.data(), n, dc.data());
    for (LONG i = 0; i < n; ++i) {
      const int alpha = per_pixel ? static_cast<int>(s[i] >> 24) * constant / 255 : constant;
      dc[i] = RGB(BlendChannel(GetRValue(sc[i]), GetRValue(dc[i]), alpha, per_pixel, constant),
                  BlendChannel(GetGValue(sc[i]), GetGValue(dc[i]), alpha, per_pixel, constant),
                  BlendChannel(GetBValue(sc[i]), GetBValue(dc[i]), alpha, per_pixel, constant));
    }
    surface_->PixelsOf(dc.data(), n, d.data());
    surface_->WriteRow(run.y, run.x, n, d.data());
  });
  surface_->Touch();
  return true;
}

bool SurfaceRenderer::TransparentBlt(const RECTL& dest, const Surface& source, const RECTL& source_rect,
                                     COLORREF transparent, const DeviceClip& clip) {
  std::shared_ptr<Surface> copy;
  const Surface* from = Unaliased(&source, *surface_, copy);
  if (!from) return false;
  const DWORD key = source.PixelOf(transparent) & 0x00FFFFFF;
  if (!Stretchable(dest, source_rect)) return true;
  const bool bytes = from->ByteChannels() && surface_->ByteChannels();
  std::vector<DWORD> raw, s, d;
  ForEachRun(*surface_, clip, dest, from, source_rect, [&](const MappedRun& run) {
    if (bytes) {
      EachBytePixel(*from, *surface_, run, [&](const BYTE* sp, BYTE* dp) {
        if ((sp[0] | (sp[1] << 8) | (static_cast<DWORD>(sp[2]) << 16)) == key) return false;
        std::memcpy(dp, sp, 3);
        return true;
      });
      return;
    }
    const LONG n = run.count;
    raw.resize(n), d.resize(n);
    run.ReadSource(*from, raw.data());
    s = raw;
    SourcePixels::Recolor(*from, *surface_, s.data(), n);
    surface_->ReadRow(run.y, run.x, n, d.data());
    for (LONG i = 0; i < n; ++i) {
      if ((raw[i] & 0x00FFFFFF) != key) d[i] = s[i];
    }
    surface_->WriteRow(run.y, run.x, n, d.data());
  });
  surface_->Touch();
  return true;
}

std::vector<double> PenStyle(const DevicePen& pen) {
  static const std::array<std::vector<double>, 5> cosmetic = {
      std::vector<double>{}, {6, 2}, {1, 1}, {3, 2, 1, 2}, {3, 1, 1, 1, 1, 1}};
  static const std::array<std::vector<double>, 5> geometric = {
      std::vector<double>{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
  const DWORD style = pen.style & PS_STYLE_MASK;
  std::vector<double> dashes;
  if (style == PS_USERSTYLE) {
    dashes.assign(pen.user_style.begin(), pen.user_style.end());
  } else if (style <= PS_DASHDOTDOT) {
    dashes = pen.geometric ? geometric[style] : cosmetic[style];
  }
  if (pen.geometric) {
    for (double& d : dashes) d *= pen.width;
  }
  return dashes;
}

double StrokeGrow(const DevicePen& pen) {
  if (!pen.geometric) return 2;
  const XFORM& x = pen.world_to_device;
  const double scale =
      std::max({double{std::fabs(x.eM11) + std::fabs(x.eM21)}, double{std::fabs(x.eM12) + std::fabs(x.eM22)}, 1e-3});
  return pen.width * scale * std::max(pen.miter_limit, 2.0) + 2;
}

std::optional<Region> PathRegion(const DevicePath& path, int fill_mode) {
  const RECT box = PathBox(path, 1);
  // 128 MiB of coverage at most: a crafted size is refused, not allocated.
  constexpr long long kMaxPixels = 1LL << 27;
  Coverage coverage;
  if (Empty(box)) return Region();
  if ((static_cast<long long>(box.right) - box.left) * (static_cast<long long>(box.bottom) - box.top) > kMaxPixels)
    return std::nullopt;
  DeviceState state;
  state.fill_mode = fill_mode;
  const auto draw = [&](cairo_t* cr) {
    AddPath(cr, path, 0);
    cairo_set_fill_rule(cr, FillRule(state));
    cairo_fill(cr);
  };
  if (!Rasterize(box, draw, coverage)) return std::nullopt;
  // Each row's runs of covered pixels; the region merges them into bands.
  std::vector<RECT> runs;
  for (LONG y = box.top; y < box.bottom; ++y) {
    for (LONG x = coverage.Next(y, box.left, box.right, true); x < box.right;) {
      const LONG end = coverage.Next(y, x, box.right, false);
      runs.push_back(RECT{x, y, end, y + 1});
      x = coverage.Next(y, end, box.right, true);
    }
  }
  return Region(runs);
}

}  // namespace qvplat::gdi
