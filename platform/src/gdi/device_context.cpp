// A device context.
#include "gdi/device_context.h"

#include <algorithm>
#include <cmath>

#include "base/case_fold.h"
#include "gdi/font_face.h"
#include "gdi/screen_dpi.h"

namespace qvplat::gdi {

namespace {

// The screen a memory or display DC is compatible with.
constexpr int kScreenBpp = 32;

// Logical units per inch of the metric mapping modes.
double UnitsPerInch(int map_mode) {
  switch (map_mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    // Zero tells ToDevice that the mode has no fixed physical scale, so it uses the extents or
    // stays at 1:1.
    default: return 0;
  }
}

// Clamping to 1e8 pixels before scaling keeps the result at or below 1.6e9, which fits a 32-bit
// LONG. A coordinate of 2.53 becomes 40.48 and rounds to 40 sixteenths.
LONG ToFix(double v) { return static_cast<LONG>(std::llround(std::clamp(v, -1e8, 1e8) * kFixOne)); }

template <typename T>
Selected<T> Stock(int index) {
  const HGDIOBJ handle = StockObject(index);
  return Selected<T>{handle, FindGdiObjectOf<T>(handle)};
}

}  // namespace

// Points are row vectors, so `a` acts first and its offset passes through `b`. With `a` moving x
// by 10 and `b` doubling it, eDx is 10 * 2 + 0 = 20.
XFORM Combine(const XFORM& a, const XFORM& b) {
  return XFORM{a.eM11 * b.eM11 + a.eM12 * b.eM21,       a.eM11 * b.eM12 + a.eM12 * b.eM22,
               a.eM21 * b.eM11 + a.eM22 * b.eM21,       a.eM21 * b.eM12 + a.eM22 * b.eM22,
               a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx, a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
}

// Points and types grow together, so that an index into one still matches the other.
void PathPoints::Append(const PathPoints& other) {
  points.insert(points.end(), other.points.begin(), other.points.end());
  types.insert(types.end(), other.types.begin(), other.types.end());
  ellipse = ellipse || other.ellipse;
}

DevicePath PathPoints::ToDevice() const {
  DevicePath out;
  out.points.reserve(points.size());
  for (const PointD& p : points) out.points.push_back(FixPoint{ToFix(p.x), ToFix(p.y)});
  out.types = types;
  out.ellipse = ellipse;
  return out;
}

// The stock pen, brush and font go in first because Pen, Brush and Face dereference the selected
// objects without a null check.
DeviceContext::DeviceContext(DcKind kind, std::unique_ptr<DeviceLink> link) : kind_(kind), link_(std::move(link)) {
  state_.pen = Stock<PenObject>(BLACK_PEN);
  state_.brush = Stock<BrushObject>(WHITE_BRUSH);
  state_.font = Stock<FontObject>(SYSTEM_FONT);
  // Selecting the default bitmap also creates the surface and renderer. Printer and information
  // DCs start with neither.
  if (kind_ == DcKind::kMemory || kind_ == DcKind::kDisplay) {
    SelectBitmap(DefaultBitmap(), FindGdiObjectOf<BitmapObject>(DefaultBitmap()));
  }
}

DrawTarget* DeviceContext::Target() {
  // An information DC takes the other branch: it holds a link but has no renderer from
  // construction, so it gets null and Draw fails.
  if (kind_ == DcKind::kPrinter) return link_.get();
  return renderer_.get();
}

SIZE DeviceContext::Extent() const {
  if (link_) return SIZE{link_->DeviceCaps(HORZRES), link_->DeviceCaps(VERTRES)};
  return surface_ ? SIZE{surface_->Width(), surface_->Height()} : SIZE{0, 0};
}

int DeviceContext::CompatibleBpp() const {
  // A memory DC follows the bitmap selected into it, so a 1 bpp bitmap gives 1. A display DC
  // reports the screen's depth instead.
  if (kind_ == DcKind::kMemory && surface_) return surface_->Bpp();
  if (link_) return std::clamp(link_->DeviceCaps(BITSPIXEL), 1, 32);
  return kScreenBpp;
}

int DeviceContext::DeviceCaps(int index) const {
  if (link_) return link_->DeviceCaps(index);
  const SIZE extent = Extent();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return extent.cx;
    case VERTRES: return extent.cy;
    // Pixels to millimetres: 1920 pixels at 96 dpi are 1920 * 25.4 / 96 = 508.
    case HORZSIZE: return static_cast<int>(std::lround(extent.cx * 25.4 / ScreenDpi()));
    case VERTSIZE: return static_cast<int>(std::lround(extent.cy * 25.4 / ScreenDpi()));
    case BITSPIXEL: return CompatibleBpp();
    case PLANES: return 1;
    // A depth of 8 gives 256 colours; deeper surfaces answer -1.
    case NUMCOLORS: return CompatibleBpp() <= 8 ? 1 << CompatibleBpp() : -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return ScreenDpi();
    default: return 0;
  }
}

// `bitmap` must not be null. Its surface is read before the pointer is moved into the state, and
// the renderer is rebuilt because it draws on one particular surface.
void DeviceContext::SelectBitmap(HGDIOBJ handle, std::shared_ptr<BitmapObject> bitmap) {
  surface_ = bitmap->surface;
  renderer_ = std::make_unique<SurfaceRenderer>(surface_);
  state_.bitmap = Selected<BitmapObject>{handle, std::move(bitmap)};
}

int DeviceContext::Save() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool DeviceContext::Restore(int saved) {
  // Levels count from 1, and a negative value counts back from the newest. With three saved, -1
  // gives level 3 and -3 gives level 1; -4 gives 0 and is refused like 0 itself.
  const int level = saved < 0 ? static_cast<int>(saved_.size()) + 1 + saved : saved;
  if (level <= 0 || level > static_cast<int>(saved_.size())) return false;
  state_ = saved_[level - 1];
  // The restored level goes too, along with those saved after it, so it can't be restored twice.
  saved_.resize(level - 1);
  // The surface and renderer are not part of DcState, so they have to catch up when the restored
  // state names a bitmap with another surface.
  if (state_.bitmap.object && state_.bitmap.object->surface != surface_) {
    SelectBitmap(state_.bitmap.handle, state_.bitmap.object);
  }
  return true;
}

XFORM DeviceContext::ToDevice() const {
  double sx = 1, sy = 1;
  const int dpi_x = DeviceCaps(LOGPIXELSX), dpi_y = DeviceCaps(LOGPIXELSY);
  // Metric modes derive their scale from the resolution: MM_LOENGLISH at 96 dpi gives 0.96 pixels
  // per unit. The y scale is negative because logical y grows upwards there and device y
  // downwards.
  if (const double units = UnitsPerInch(state_.map_mode); units > 0) {
    sx = dpi_x / units;
    sy = -dpi_y / units;
  } else if (state_.map_mode == MM_ANISOTROPIC || state_.map_mode == MM_ISOTROPIC) {
    sx = static_cast<double>(state_.viewport_ext.cx) / state_.window_ext.cx;
    sy = static_cast<double>(state_.viewport_ext.cy) / state_.window_ext.cy;
    if (state_.map_mode == MM_ISOTROPIC) {
      // Both axes take the smaller magnitude but keep their own direction: scales of 2 and -3
      // become 2 and -2.
      const double scale = std::min(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(scale, sx);
      sy = std::copysign(scale, sy);
    }
  }
  // The offsets make the window origin land on the viewport origin. With a scale of 2, window
  // origin 10 and viewport origin 100, eDx is 80, and logical 10 maps to 10 * 2 + 80 = 100.
  const XFORM page{static_cast<FLOAT>(sx),
                   0,
                   0,
                   static_cast<FLOAT>(sy),
                   static_cast<FLOAT>(state_.viewport_org.x - state_.window_org.x * sx),
                   static_cast<FLOAT>(state_.viewport_org.y - state_.window_org.y * sy)};
  // The world transform counts only in advanced mode, and it runs before the page transform.
  if (state_.graphics_mode != GM_ADVANCED) return page;
  return Combine(state_.world, page);
}

PointD DeviceContext::ToDevice(double x, double y) const {
  const XFORM m = ToDevice();
  return PointD{x * m.eM11 + y * m.eM21 + m.eDx, x * m.eM12 + y * m.eM22 + m.eDy};
}

bool DeviceContext::ToLogical(PointD device, PointD& logical) const {
  const XFORM m = ToDevice();
  const double det = static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21;
  // A zero determinant means the transform flattens the plane and has no inverse; `logical` is
  // then left untouched.
  if (det == 0) return false;
  const double x = device.x - m.eDx, y = device.y - m.eDy;
  logical = PointD{(x * m.eM22 - y * m.eM21) / det, (y * m.eM11 - x * m.eM12) / det};
  return true;
}

// Measures the transformed y unit vector, so rotation doesn't change the result and offsets play
// no part. The factor is never negative, so the sign of `logical` survives: -12 at a scale of 2
// gives -24. SelectedDeviceFont relies on that sign.
double DeviceContext::DeviceHeight(double logical) const {
  const XFORM m = ToDevice();
  return logical * std::hypot(m.eM21, m.eM22);
}

RECTL DeviceContext::ToDeviceRect(double x, double y, double width, double height) const {
  // All four corners are needed because under rotation or shear two opposite ones don't bound the
  // shape. Taking minima and maxima also puts the edges in order when an axis is flipped.
  const PointD corners[] = {ToDevice(x, y), ToDevice(x + width, y), ToDevice(x, y + height),
                            ToDevice(x + width, y + height)};
  double l = corners[0].x, t = corners[0].y, r = l, b = t;
  for (const PointD& c : corners) {
    l = std::min(l, c.x);
    t = std::min(t, c.y);
    r = std::max(r, c.x);
    b = std::max(b, c.y);
  }
  const auto pixel = [](double v) { return static_cast<LONG>(std::lround(std::clamp(v, -1e9, 1e9))); };
  return RECTL{pixel(l), pixel(t), pixel(r), pixel(b)};
}

DeviceClip DeviceContext::Clip(const RECTL* within) const {
  const SIZE extent = Extent();
  const RECT whole{0, 0, extent.cx, extent.cy};
  DeviceClip clip;
  // A narrowed clip is not the DC's own, so it gets a fresh number; otherwise two different clips
  // would share one.
  clip.uniq = within ? NextUniq() : state_.clip_uniq;
  clip.trivial = !state_.clip && !within;
  Region region(whole);
  // The operand is a copy, since `region` is also where the result goes.
  if (state_.clip) region.Combine(Region(region), *state_.clip, RGN_AND);
  if (within)
    region.Combine(Region(region), Region(RECT{within->left, within->top, within->right, within->bottom}), RGN_AND);
  const RECT bounds = region.Bounds();
  clip.bounds = RECTL{bounds.left, bounds.top, bounds.right, bounds.bottom};
  for (const RECT& r : region.Rects()) clip.rects.push_back(RECTL{r.left, r.top, r.right, r.bottom});
  return clip;
}

void DeviceContext::SetClip(std::optional<Region> clip) {
  state_.clip = std::move(clip);
  // Clearing the clip counts as a change as well, so the number is renewed for an empty optional
  // too.
  state_.clip_uniq = NextUniq();
}

DeviceBrush DeviceContext::BrushOf(const BrushObject& object) const {
  // Indexed by lbStyle, from BS_SOLID (0) to BS_DIBPATTERN (5). BS_INDEXED (4) and styles past the
  // table end up as null brushes.
  static constexpr BrushKind kinds[] = {BrushKind::kSolid,   BrushKind::kNull, BrushKind::kHatch,
                                        BrushKind::kPattern, BrushKind::kNull, BrushKind::kPattern};
  DeviceBrush brush;
  brush.kind = object.brush.lbStyle < std::size(kinds) ? kinds[object.brush.lbStyle] : BrushKind::kNull;
  // The DC's brush colour is read at each call, so changing it affects later drawing without
  // selecting the brush again.
  brush.color = object.dc_color ? state_.dc_brush_color : object.brush.lbColor;
  brush.hatch = static_cast<int>(object.brush.lbHatch);
  brush.pattern = object.pattern;
  // A pattern brush without a bitmap has nothing to paint, so targets never receive kPattern with
  // a null pattern from here.
  if (brush.kind == BrushKind::kPattern && !brush.pattern) brush.kind = BrushKind::kNull;
  brush.back_color = state_.bk_color;
  brush.text_color = state_.text_color;
  brush.opaque_background = state_.bk_mode == OPAQUE;
  brush.origin = POINTL{state_.brush_org.x, state_.brush_org.y};
  brush.uniq = object.uniq;
  return brush;
}

DeviceBrush DeviceContext::Brush() const { return BrushOf(*state_.brush.object); }

DevicePen DeviceContext::Pen() const {
  const PenObject& object = *state_.pen.object;
  DevicePen pen;
  pen.style = object.style;
  // A pen wider than one unit is geometric even when made by CreatePen.
  pen.geometric = object.Geometric() || object.width > 1;
  // A geometric pen of width 0 is raised to 1, and a cosmetic pen is one device pixel wide.
  pen.width = pen.geometric ? std::max<DWORD>(object.width, 1) : 1;
  pen.join = object.style & PS_JOIN_MASK;
  pen.end_cap = object.style & PS_ENDCAP_MASK;
  pen.user_style = object.user_style;
  // A temporary brush lets BrushOf fill in the background, text colour and origin as for an
  // ordinary brush. The DC pen colour is put in beforehand, because BrushOf would substitute the
  // DC brush colour.
  BrushObject brush;
  brush.brush = object.brush;
  if (object.dc_color) brush.brush.lbColor = state_.dc_pen_color;
  if ((object.style & PS_STYLE_MASK) == PS_NULL) brush.brush.lbStyle = BS_NULL;
  pen.brush = BrushOf(brush);
  pen.world_to_device = ToDevice();
  return pen;
}

DeviceState DeviceContext::Drawing() const {
  return DeviceState{state_.rop2,       state_.fill_mode, state_.stretch_mode,
                     state_.text_color, state_.bk_color,  state_.bk_mode == OPAQUE};
}

bool DeviceContext::Draw(const PathPoints& path, bool fill) {
  // Recorded points are already in device space, so later transform changes don't move them. Pen,
  // brush and `fill` are not consulted while recording.
  if (state_.path_open) {
    state_.path.Append(path);
    return true;
  }
  DrawTarget* target = Target();
  if (!target) return false;
  const DevicePath device = path.ToDevice();
  const DeviceClip clip = Clip();
  const DeviceState drawing = Drawing();
  const DevicePen pen = Pen();
  const bool stroke = (pen.style & PS_STYLE_MASK) != PS_NULL;
  const bool filled = fill && state_.brush.object->brush.lbStyle != BS_NULL;
  if (stroke && filled) return target->StrokeAndFillPath(device, pen, Brush(), clip, drawing);
  if (filled) return target->FillPath(device, Brush(), clip, drawing);
  // With a null pen and nothing to fill, the call succeeds without reaching the target.
  return !stroke || target->StrokePath(device, pen, clip, drawing);
}

std::shared_ptr<FontFace> DeviceContext::Face() const {
  return state_.font.object->FaceFor(DeviceHeight(state_.font.object->font.lfHeight));
}

std::shared_ptr<DeviceFont> DeviceContext::SelectedDeviceFont() const {
  if (!link_ || (kind_ != DcKind::kPrinter && kind_ != DcKind::kInformation)) return nullptr;
  const LOGFONTW& font = state_.font.object->font;
  // Without a face name there is nothing to match against the printer's faces, and a TrueType-only
  // request rules them out.
  if (font.lfOutPrecision == OUT_TT_ONLY_PRECIS || !font.lfFaceName[0]) return nullptr;
  const std::u16string_view name(font.lfFaceName, std::char_traits<char16_t>::length(font.lfFaceName));
  for (const DeviceFace& face : link_->DeviceFaces()) {
    if (!EqualsNoCase(face.face, name)) continue;
    // As for the machine's faces: a negative height is the em, a positive
    // one the cell, none the printer's 12 points.
    const double height = DeviceHeight(font.lfHeight);
    // At least 1, because the cell height divides below.
    const double cell = std::max<LONG>(1, face.metrics.tmHeight);
    // A cell height is scaled by the em's share of the cell: 60 pixels with 1000 units per em and
    // a cell of 1200 give an em of 50. With no height, 600 dpi gives 600 * 12 / 72 = 100.
    const double em = height < 0   ? -height
                      : height > 0 ? height * face.units_per_em / cell
                                   : DeviceCaps(LOGPIXELSY) * 12.0 / 72;
    // The first face whose name matches decides the result, even if realising it yields null.
    // Weights from FW_SEMIBOLD up are passed as true.
    return link_->RealizeDeviceFont(face.index, em, font.lfEscapement, font.lfWeight >= FW_SEMIBOLD,
                                    font.lfItalic != 0);
  }
  return nullptr;
}

// The shared pointer keeps the DC alive while a caller such as WithDc works on it.
std::shared_ptr<DeviceContext> FindDc(HDC hdc) { return FindGdiObjectOf<DeviceContext>(hdc); }

}  // namespace qvplat::gdi
