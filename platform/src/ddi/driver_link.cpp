// A printer DC's link to its driver.
#include "ddi/driver_link.h"

#include <atomic>
#include <cmath>

#include "ddi/brush_object.h"
#include "ddi/clip_object.h"
#include "ddi/device_font.h"
#include "ddi/driver_device.h"
#include "ddi/engine_drawing.h"
#include "ddi/engine_surface.h"
#include "ddi/font_object.h"
#include "ddi/line_attributes.h"
#include "ddi/path_object.h"
#include "ddi/rectl.h"
#include "ddi/string_object.h"
#include "ddi/xform_object.h"
#include "ddi/xlate_object.h"
#include "gdi/font_face.h"
#include "gdi/raster_op.h"
#include "gdi/surface.h"

namespace qvplat::ddi {
namespace {

// Carries a printer DC's output to its driver. A drawing call wraps the DC's clip, paths, brushes
// and surfaces in short-lived DDI objects, then calls the driver's function if the surface hooks
// it, or else the engine's Eng function with the same arguments. Font realisations are kept in the
// link instead, so that repeated text meets the same font object. Escapes and document calls go
// straight to the driver and return 0 when it has no such function. Without a surface nothing is
// drawn and the calls report failure.
MIX MixOf(const gdi::DeviceState& state) { return static_cast<MIX>(state.rop2 | (state.rop2 << 8)); }

FLONG FillOptions(const gdi::DeviceState& state) {
  return state.fill_mode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
}

gdi::DeviceBrush Solid(COLORREF color) {
  gdi::DeviceBrush brush;
  brush.color = color;
  return brush;
}

// A hatch over a transparent background leaves the page between its lines:
// the driver is told so by a background operation that keeps the page, the
// brush's hatch standing in for the mask.
ROP4 Rop4Of(const gdi::DeviceBlt& blt) {
  constexpr ROP4 kKeepPage = 0xAA;
  const BYTE fore = static_cast<BYTE>(blt.rop4);
  // Only a transparent hatch under an operation that reads the pattern is changed. A real mask
  // already gives the background operation its meaning.
  if (blt.mask || blt.brush.kind != gdi::BrushKind::kHatch || blt.brush.opaque_background ||
      !gdi::Rop3UsesPattern(fore)) {
    return blt.rop4;
  }
  // PATCOPY, 0xF0, becomes 0xAAF0: the hatch lines are painted and 0xAA leaves the destination
  // between them.
  return fore | kKeepPage << 8;
}

}  // namespace

// The surface is looked up once, here. The result may be null, so the drawing and document calls
// test it before use.
DriverLink::DriverLink(std::shared_ptr<DriverDevice> device, HSURF surface, SIZE dpi, std::function<int(int)> caps,
                       ULONG device_fonts)
    : device_(std::move(device)),
      surface_(EngineSurface::FromHandle(surface)),
      dpi_(dpi),
      caps_(std::move(caps)),
      device_font_count_(device_fonts) {}

// Defined here, where the held types are complete, because a unique_ptr needs the full type it
// deletes.
DriverLink::~DriverLink() = default;

// Two conditions must hold: the surface has the hook flag set and the driver's table has the
// function. With either missing the result is null, and the caller falls back to the engine.
template <typename Function>
Function DriverLink::Hook(ULONG index, FLONG hook_flag) const {
  if (!surface_ || !surface_->Hooked(hook_flag)) return nullptr;
  return device_->Hook<Function>(index);
}

// A trivial clip gets the whole surface as its bounds. This reads surface_ unchecked, so callers
// test it first.
ClipObject DriverLink::ClipOf(const gdi::DeviceClip& clip) const {
  return ClipObject::FromDeviceClip(clip, RECTL{0, 0, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy});
}

// The link keeps ownership of the object returned. Null means the text has neither a usable device
// font nor a face, and TextOut then fails.
FontObject* DriverLink::FontFor(const gdi::DeviceText& text) {
  if (text.device_font) {
    // Only this link's own realisations carry a driver's font object.
    auto* device = dynamic_cast<DriverDeviceFont*>(text.device_font.get());
    return device ? device->Object() : nullptr;
  }
  if (!text.face) return nullptr;
  // One font object per face and turn for the DC's life, so the driver sees
  // one realisation (its iUniq) for all the text in that font.
  auto& font = fonts_[{text.face.get(), text.escapement}];
  if (!font) font = std::make_unique<FontObject>(text.face, dpi_, text.escapement);
  return font.get();
}

// The driver is asked about its faces on first use, so a DC that never needs them doesn't pay for
// the queries.
const DriverFaces& DriverLink::Faces() {
  if (!faces_) faces_ = std::make_unique<DriverFaces>(*device_, device_font_count_);
  return *faces_;
}

std::vector<gdi::DeviceFace> DriverLink::DeviceFaces() {
  std::vector<gdi::DeviceFace> faces;
  for (const DriverFaces::Entry& entry : Faces().Entries()) faces.push_back(entry.face);
  return faces;
}

// The size enters the key in 1/64 pixel steps, so 12.5 pixels becomes 800, and sizes that round to
// the same step share the first one's realisation. An unknown face gives null.
std::shared_ptr<gdi::DeviceFont> DriverLink::RealizeDeviceFont(ULONG index, double em_pixels, LONG escapement,
                                                               bool bold, bool italic) {
  const DriverFaces::Entry* entry = Faces().Find(index);
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!entry || !(em_pixels > 0)) return nullptr;
  // One realisation per size, turn and simulation for the DC's life, as
  // for the machine's faces.
  auto& font = device_fonts_[{index, std::llround(em_pixels * 64), escapement, bold, italic}];
  if (!font) font = std::make_shared<DriverDeviceFont>(*device_, *entry, em_pixels, dpi_, escapement, bold, italic);
  return font;
}

bool DriverLink::FillPath(const gdi::DevicePath& path, const gdi::DeviceBrush& brush, const gdi::DeviceClip& clip,
                          const gdi::DeviceState& state) {
  if (!surface_) return false;
  PathObject po = PathObject::FromDevicePath(path);
  ClipObject co = ClipOf(clip);
  BrushObject bo(brush, surface_);
  // The origin is copied because the driver takes a pointer it could write through, and the DC's
  // brush is const.
  POINTL origin = brush.origin;
  if (auto fill = Hook<PFN_DrvFillPath>(INDEX_DrvFillPath, HOOK_FILLPATH))
    return fill(surface_, &po, &co, &bo, &origin, MixOf(state), FillOptions(state));
  return EngFillPath(surface_, &po, &co, &bo, &origin, MixOf(state), FillOptions(state));
}

bool DriverLink::StrokePath(const gdi::DevicePath& path, const gdi::DevicePen& pen, const gdi::DeviceClip& clip,
                            const gdi::DeviceState& state) {
  if (!surface_) return false;
  PathObject po = PathObject::FromDevicePath(path);
  ClipObject co = ClipOf(clip);
  BrushObject bo(pen.brush, surface_);
  // Holds the transform and attributes whose pointers are passed below, so it has to live until
  // the call returns.
  LineAttributes la(pen);
  POINTL origin = pen.brush.origin;
  if (auto stroke = Hook<PFN_DrvStrokePath>(INDEX_DrvStrokePath, HOOK_STROKEPATH))
    return stroke(surface_, &po, &co, la.Transform(), &bo, &origin, la.Attributes(), MixOf(state));
  return EngStrokePath(surface_, &po, &co, la.Transform(), &bo, &origin, la.Attributes(), MixOf(state));
}

bool DriverLink::StrokeAndFillPath(const gdi::DevicePath& path, const gdi::DevicePen& pen,
                                   const gdi::DeviceBrush& brush, const gdi::DeviceClip& clip,
                                   const gdi::DeviceState& state) {
  if (!surface_) return false;
  PathObject po = PathObject::FromDevicePath(path);
  ClipObject co = ClipOf(clip);
  BrushObject stroke_brush(pen.brush, surface_);
  BrushObject fill_brush(brush, surface_);
  LineAttributes la(pen);
  // The call carries one origin for both brushes, and the fill brush's is used.
  POINTL origin = brush.origin;
  if (auto both = Hook<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath, HOOK_STROKEANDFILLPATH))
    return both(surface_, &po, &co, la.Transform(), &stroke_brush, la.Attributes(), &fill_brush, &origin, MixOf(state),
                FillOptions(state));
  return EngStrokeAndFillPath(surface_, &po, &co, la.Transform(), &stroke_brush, la.Attributes(), &fill_brush, &origin,
                              MixOf(state), FillOptions(state));
}

bool DriverLink::Blt(const gdi::DeviceBlt& blt, const gdi::DeviceClip& clip, const gdi::DeviceState& state) {
  if (!surface_) return false;
  ClipObject co = ClipOf(clip);
  BrushObject bo(blt.brush, surface_);
  // These stay null for a blt without a source or mask, and get() passes that null on to the
  // driver.
  std::unique_ptr<EngineSurface> source, mask;
  if (blt.source) source = std::make_unique<EngineSurface>(std::const_pointer_cast<gdi::Surface>(blt.source));
  if (blt.mask) mask = std::make_unique<EngineSurface>(std::const_pointer_cast<gdi::Surface>(blt.mask));
  // Without a source, both sides of the translation have the target's format.
  ColorFormat source_format = source ? source->Format() : surface_->Format();
  // A monochrome source takes the DC's colours: 0 bits become the text colour and 1 bits the
  // background colour.
  if (blt.source && blt.source->MonochromeDevice()) source_format.colors = {state.text_color, state.back_color};
  XlateObject xlate(source_format, surface_->Format());
  RECTL dest = blt.dest;
  RECTL from = blt.source_rect;
  POINTL source_origin{from.left, from.top};
  POINTL mask_origin = blt.mask_origin;
  POINTL brush_origin = blt.brush.origin;
  const ROP4 rop4 = Rop4Of(blt);
  // Sizes are compared with their sign, so a mirrored destination counts as stretched: a width of
  // 100 drawn to -100 goes to the stretch call.
  const bool stretched =
      source && (from.right - from.left != dest.right - dest.left || from.bottom - from.top != dest.bottom - dest.top);
  if (stretched) {
    if (auto stretch = Hook<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP, HOOK_STRETCHBLTROP))
      return stretch(surface_, source.get(), mask.get(), &co, &xlate, nullptr, nullptr, &dest, &from, &mask_origin,
                     COLORONCOLOR, &bo, rop4);
    return EngStretchBltROP(surface_, source.get(), mask.get(), &co, &xlate, nullptr, nullptr, &dest, &from,
                            &mask_origin, COLORONCOLOR, &bo, rop4);
  }
  if (auto bitblt = Hook<PFN_DrvBitBlt>(INDEX_DrvBitBlt, HOOK_BITBLT))
    return bitblt(surface_, source.get(), mask.get(), &co, &xlate, &dest, &source_origin, &mask_origin, &bo,
                  &brush_origin, rop4);
  return EngBitBlt(surface_, source.get(), mask.get(), &co, &xlate, &dest, &source_origin, &mask_origin, &bo,
                   &brush_origin, rop4);
}

bool DriverLink::TextOut(const gdi::DeviceText& text, const gdi::DeviceClip& clip, const gdi::DeviceState& state) {
  FontObject* font = surface_ ? FontFor(text) : nullptr;
  if (!font) return false;
  ClipObject co = ClipOf(clip);
  std::vector<HGLYPH> glyphs(text.glyphs.begin(), text.glyphs.end());
  const bool glyph_index = text.options & ETO_GLYPH_INDEX;
  StringObject string(font, glyphs, text.positions, text.text, glyph_index, true);
  BrushObject fore(Solid(state.text_color), surface_);
  BrushObject back(Solid(state.back_color), surface_);
  std::vector<RECTL> extra = text.extra_rects;
  // An empty rectangle ends the list, since the driver gets no count.
  extra.push_back(RECTL{0, 0, 0, 0});
  RECTL opaque = text.opaque.value_or(RECTL{0, 0, 0, 0});
  RECTL* opaque_rect = text.opaque ? &opaque : nullptr;
  // Tests the caller's list, because extra holds the terminator and is never empty.
  RECTL* extra_rects = text.extra_rects.empty() ? nullptr : extra.data();
  POINTL origin{0, 0};
  // Text is drawn with R2_COPYPEN, 13, in both bytes, giving 0x0D0D; the DC's own rop2 isn't used.
  const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
  if (auto out = Hook<PFN_DrvTextOut>(INDEX_DrvTextOut, HOOK_TEXTOUT))
    return out(surface_, &string, font, &co, extra_rects, opaque_rect, &fore, &back, &origin, mix);
  return EngTextOut(surface_, &string, font, &co, extra_rects, opaque_rect, &fore, &back, &origin, mix);
}

bool DriverLink::GradientFill(const std::vector<TRIVERTEX>& vertices, const std::vector<ULONG>& mesh, ULONG mode,
                              const gdi::DeviceClip& clip) {
  // The extents below start from the first vertex, so there has to be one.
  if (!surface_ || vertices.empty()) return false;
  ClipObject co = ClipOf(clip);
  std::vector<TRIVERTEX> v = vertices;
  std::vector<ULONG> m = mesh;
  RECTL extents{v[0].x, v[0].y, v[0].x, v[0].y};
  for (const TRIVERTEX& t : v) extents = Union(extents, RECTL{t.x, t.y, t.x, t.y});
  // A triangle takes three vertex indices and a rectangle two, so 12 indices make 4 triangles or 6
  // rectangles. The division drops an incomplete last item.
  const ULONG per_item = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  const ULONG items = static_cast<ULONG>(m.size() / per_item);
  // The default ColorFormat is PAL_BGR, which serves as the source side of the translation.
  XlateObject xlate(ColorFormat{}, surface_->Format());
  POINTL dither{0, 0};
  if (auto fill = Hook<PFN_DrvGradientFill>(INDEX_DrvGradientFill, HOOK_GRADIENTFILL))
    return fill(surface_, &co, &xlate, v.data(), static_cast<ULONG>(v.size()), m.data(), items, &extents, &dither,
                mode);
  return EngGradientFill(surface_, &co, &xlate, v.data(), static_cast<ULONG>(v.size()), m.data(), items, &extents,
                         &dither, mode);
}

bool DriverLink::AlphaBlend(const RECTL& dest, const gdi::Surface& source, const RECTL& source_rect,
                            BLENDFUNCTION blend, const gdi::DeviceClip& clip) {
  if (!surface_) return false;
  ClipObject co = ClipOf(clip);
  // The engine's objects take shared ownership; the caller keeps `source` alive for the call.
  EngineSurface src(std::shared_ptr<gdi::Surface>(std::shared_ptr<gdi::Surface>{}, const_cast<gdi::Surface*>(&source)));
  XlateObject xlate(src.Format(), surface_->Format());
  // Copies, because the DDI takes pointers to rectangles that aren't const.
  RECTL to = dest, from = source_rect;
  BLENDOBJ blend_object{blend};
  if (auto alpha = Hook<PFN_DrvAlphaBlend>(INDEX_DrvAlphaBlend, HOOK_ALPHABLEND))
    return alpha(surface_, &src, &co, &xlate, &to, &from, &blend_object);
  return EngAlphaBlend(surface_, &src, &co, &xlate, &to, &from, &blend_object);
}

// The transparent colour is matched to the nearest value the source can hold: pure red, 0x0000FF,
// becomes 0xFF0000 for a PAL_BGR source, and an indexed source gets its closest entry.
bool DriverLink::TransparentBlt(const RECTL& dest, const gdi::Surface& source, const RECTL& source_rect,
                                COLORREF transparent, const gdi::DeviceClip& clip) {
  if (!surface_) return false;
  ClipObject co = ClipOf(clip);
  EngineSurface src(std::shared_ptr<gdi::Surface>(std::shared_ptr<gdi::Surface>{}, const_cast<gdi::Surface*>(&source)));
  XlateObject xlate(src.Format(), surface_->Format());
  RECTL to = dest, from = source_rect;
  // The driver gets the colour as a value of the source's format.
  const ULONG color = src.Format().FromColor(transparent);
  if (auto blt = Hook<PFN_DrvTransparentBlt>(INDEX_DrvTransparentBlt, HOOK_TRANSPARENTBLT))
    return blt(surface_, &src, &co, &xlate, &to, &from, color, 0);
  return EngTransparentBlt(surface_, &src, &co, &xlate, &to, &from, color, 0);
}

// The hook comes from the device without a surface flag, as escapes have none here. The driver's
// own result is passed back.
int DriverLink::Escape(int code, int in_size, const void* in, int out_size, void* out) {
  auto escape = device_->Hook<PFN_DrvEscape>(INDEX_DrvEscape);
  if (!escape || !surface_) return 0;
  return static_cast<int>(escape(surface_, static_cast<ULONG>(code), static_cast<ULONG>(in_size), const_cast<void*>(in),
                                 static_cast<ULONG>(out_size), out));
}

int DriverLink::StartDoc(const DOCINFOW& doc) {
  auto start = device_->Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  if (!start || !surface_) return 0;
  // The counter is shared by the links of the process and starts handing out at 1, so 0 is left to
  // mean failure. A refused document still uses up its number.
  static std::atomic<DWORD> jobs{0};
  job_ = ++jobs;
  // The driver takes a writable string, so the name is copied; a missing name becomes an empty
  // one.
  std::u16string name = doc.lpszDocName ? doc.lpszDocName : u"";
  return start(surface_, name.data(), job_) ? static_cast<int>(job_) : 0;
}

int DriverLink::EndDoc() {
  auto end = device_->Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  return end && surface_ && end(surface_, 0) ? 1 : 0;
}

// Ends the document through the same driver function as EndDoc, with ED_ABORTDOC telling the two
// apart.
int DriverLink::AbortDoc() {
  auto end = device_->Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  return end && surface_ && end(surface_, ED_ABORTDOC) ? 1 : 0;
}

int DriverLink::StartPage() {
  auto start = device_->Hook<PFN_DrvStartPage>(INDEX_DrvStartPage);
  return start && surface_ && start(surface_) ? 1 : 0;
}

// The end of a page is where the driver is told to send it, through DrvSendPage.
int DriverLink::EndPage() {
  auto send = device_->Hook<PFN_DrvSendPage>(INDEX_DrvSendPage);
  return send && surface_ && send(surface_) ? 1 : 0;
}

}  // namespace qvplat::ddi
