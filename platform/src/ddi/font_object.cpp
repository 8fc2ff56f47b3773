// A FONTOBJ over a TrueType face opened by GDI.
#include "ddi/font_object.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <string>

#include "ddi/font_metrics.h"
#include "gdi/dc_dispatch.h"
#include "gdi/font_face.h"

namespace qvplat::ddi {
namespace {

constexpr FIX kFixOne = 16;

// One number per font file and face, the same for every FONTOBJ of it, so
// that a driver keeps what it downloaded of a face across fonts.
ULONG_PTR FileUniq(const gdi::FontFace& face) {
  static std::mutex lock;
  static std::map<std::pair<std::string, int>, ULONG_PTR> numbers;
  std::lock_guard guard(lock);
  auto [it, added] = numbers.try_emplace({face.FilePath(), face.FaceIndex()}, numbers.size() + 1);
  return it->second;
}

// The cosine and sine of a counter-clockwise turn in tenths of a degree,
// exact for quarter turns so that an upright or vertical font's transform
// holds no rounding noise.
struct Turn {
  double cos = 1;
  double sin = 0;
  explicit Turn(LONG tenths) {
    const LONG whole = ((tenths % 3600) + 3600) % 3600;
    static constexpr double kQuarters[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    if (whole % 900 == 0) {
      cos = kQuarters[whole / 900][0], sin = kQuarters[whole / 900][1];
      return;
    }
    const double angle = whole / 10.0 * std::numbers::pi / 180;
    cos = std::cos(angle), sin = std::sin(angle);
  }
  // A device point (y down) turned about the origin as the screen shows it.
  void Apply(double& x, double& y) const {
    const double tx = x * cos + y * sin;
    y = -x * sin + y * cos;
    x = tx;
  }
};

// Notional space runs y down like the device; the turn maps its x axis to
// (cos, -sin) and its y axis to (sin, cos).
XFORML NotionalToDevice(double em_pixels, int units_per_em, LONG escapement) {
  const double scale = em_pixels / std::max(1, units_per_em);
  const Turn turn(escapement);
  const auto f = [](double v) { return static_cast<FLOATL>(v); };
  return XFORML{f(scale * turn.cos), f(-scale * turn.sin), f(scale * turn.sin), f(scale * turn.cos), 0, 0};
}

ULONG NextFontUniq() {
  static std::atomic<ULONG> uniq{0};
  return ++uniq;
}

}  // namespace

FontObject::FontObject(std::shared_ptr<gdi::FontFace> face, SIZE dpi, LONG escapement)
    : FONTOBJ{},
      face_(std::move(face)),
      escapement_(escapement),
      xform_(NotionalToDevice(face_->EmPixels(), face_->UnitsPerEm(), escapement)) {
  iUniq = NextFontUniq();
  cxMax = static_cast<ULONG>(std::max<LONG>(0, face_->PixelMetrics().max_char_width));
  flFontType =
      FO_TYPE_TRUETYPE | (face_->SimulatedBold() ? FO_SIM_BOLD : 0) | (face_->SimulatedItalic() ? FO_SIM_ITALIC : 0);
  iTTUniq = FileUniq(*face_);
  iFile = iTTUniq;
  sizLogResPpi = dpi;
}

FontObject::FontObject(const DriverFace& face, double em_pixels, SIZE dpi, LONG escapement, FLONG simulations)
    : FONTOBJ{},
      driver_(face),
      escapement_(escapement),
      xform_(NotionalToDevice(em_pixels, face.metrics->fwdUnitsPerEm, escapement)) {
  iUniq = NextFontUniq();
  iFace = face.face;
  const double scale = em_pixels / std::max<int>(1, face.metrics->fwdUnitsPerEm);
  cxMax = static_cast<ULONG>(std::lround(std::max<int>(0, face.metrics->fwdMaxCharInc) * scale));
  flFontType = FO_TYPE_DEVICE | (simulations & (FO_SIM_BOLD | FO_SIM_ITALIC));
  sizLogResPpi = dpi;
}

IFIMETRICS* FontObject::Metrics() {
  if (IsDeviceFont()) return driver_.metrics;
  if (metrics_.empty()) metrics_ = BuildIfiMetrics(*face_);
  return metrics_.empty() ? nullptr : reinterpret_cast<IFIMETRICS*>(metrics_.data());
}

const std::vector<BYTE>& FontObject::FileBytes() {
  static const std::vector<BYTE> kNone;
  return face_ ? face_->FileBytes() : kNone;
}

ULONG FontObject::AllGlyphHandles(HGLYPH* out) const {
  if (IsDeviceFont()) {
    const FD_GLYPHSET* set = driver_.glyphs;
    ULONG count = 0;
    for (ULONG run = 0; set && run < set->cRuns; ++run) {
      const WCRUN& r = set->awcrun[run];
      for (USHORT i = 0; i < r.cGlyphs; ++i, ++count)
        if (out) out[count] = r.phg ? r.phg[i] : HGLYPH{r.wcLow} + i;
    }
    return count;
  }
  ULONG count = 0;
  {
    std::lock_guard lock(face_->Lock());
    count = static_cast<ULONG>(face_->Face()->num_glyphs);
  }
  for (ULONG i = 0; out && i < count; ++i) out[i] = i;
  return count;
}

bool FontObject::FillBitmap(Entry& entry, HGLYPH glyph) {
  const auto rendered = face_->Render(static_cast<UINT>(glyph), true, escapement_);
  if (!rendered) return false;
  // A glyph without ink (a space) still has a cell: one blank pixel.
  const LONG width = rendered->width > 0 && rendered->height > 0 ? rendered->width : 1;
  const LONG height = rendered->width > 0 && rendered->height > 0 ? rendered->height : 1;
  const size_t row = (width + 7) / 8;
  const size_t bytes = offsetof(GLYPHBITS, aj) + row * height;
  entry.bits.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
  auto* bits = reinterpret_cast<GLYPHBITS*>(entry.bits.data());
  bits->ptlOrigin = {rendered->left, -rendered->top};
  bits->sizlBitmap = {width, height};
  if (width == rendered->width)
    for (LONG y = 0; y < height; ++y)
      std::memcpy(bits->aj + y * row, rendered->bits.data() + static_cast<size_t>(y) * rendered->pitch, row);
  GLYPHDATA& data = entry.data;
  data.gdf.pgb = bits;
  data.hg = glyph;
  data.fxD = rendered->advance_64 / 4;
  data.fxA = rendered->left * kFixOne;
  data.fxAB = (rendered->left + rendered->width) * kFixOne;
  // Device space, y down: the ink's top is above the baseline when negative.
  data.fxInkTop = -rendered->top * kFixOne;
  data.fxInkBottom = (rendered->height - rendered->top) * kFixOne;
  data.rclInk = {rendered->left, -rendered->top, rendered->left + rendered->width, rendered->height - rendered->top};
  // The advance along the turned baseline, 32.32 in device space.
  double ax = rendered->advance_64 / 64.0, ay = 0;
  Turn(escapement_).Apply(ax, ay);
  data.ptqD.x.QuadPart = std::llround(std::ldexp(ax, 32));
  data.ptqD.y.QuadPart = std::llround(std::ldexp(ay, 32));
  return true;
}

bool FontObject::FillOutline(Entry& entry, HGLYPH glyph) {
  std::vector<double> xy;
  std::vector<BYTE> types;
  if (!face_->Outline(static_cast<UINT>(glyph), xy, types)) return false;
  gdi::DevicePath path;
  const Turn turn(escapement_);
  for (size_t i = 0; i < types.size() && 2 * i + 1 < xy.size(); ++i) {
    double x = xy[2 * i], y = xy[2 * i + 1];
    turn.Apply(x, y);
    path.points.push_back({static_cast<LONG>(std::lround(x * kFixOne)), static_cast<LONG>(std::lround(y * kFixOne))});
    path.types.push_back(types[i]);
  }
  entry.outline = std::make_unique<PathObject>(PathObject::FromDevicePath(path));
  Entry metrics;
  if (!FillBitmap(metrics, glyph)) return false;
  entry.data = metrics.data;
  entry.data.gdf.ppo = entry.outline.get();
  return true;
}

bool FontObject::FillDeviceGlyph(Entry& entry, HGLYPH glyph) {
  if (!driver_.query) return false;
  return driver_.query(driver_.dhpdev, this, QFD_GLYPHANDBITMAP, glyph, &entry.data, nullptr, 0) >= 0;
}

GLYPHDATA* FontObject::Glyph(HGLYPH glyph, ULONG mode) {
  if (mode != FO_GLYPHBITS && mode != FO_PATHOBJ) return nullptr;
  // The printer draws its own faces: the engine has their metrics only.
  if (IsDeviceFont() && mode == FO_PATHOBJ) return nullptr;
  auto& cache = mode == FO_GLYPHBITS ? bitmaps_ : outlines_;
  if (auto found = cache.find(glyph); found != cache.end()) return &found->second.data;
  Entry entry;
  const bool filled = IsDeviceFont()         ? FillDeviceGlyph(entry, glyph)
                      : mode == FO_GLYPHBITS ? FillBitmap(entry, glyph)
                                             : FillOutline(entry, glyph);
  if (!filled) return nullptr;
  return &cache.emplace(glyph, std::move(entry)).first->second.data;
}

}  // namespace qvplat::ddi

// ---- The services ------------------------------------------------------------

using qvplat::ddi::FontObject;

// One glyph per call, as the engine answers: the count is 1 with the glyph's
// data in *ppvGlyph, or 0.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  FontObject* font = FontObject::Find(pfo);
  if (!font || !cGlyph || !phg || !ppvGlyph) return 0;
  GLYPHDATA* data = font->Glyph(phg[0], iMode);
  *ppvGlyph = data;
  return data ? 1 : 0;
}

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  FontObject* font = FontObject::Find(pfo);
  return font ? font->Metrics() : nullptr;
}

PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  FontObject* font = FontObject::Find(pfo);
  const std::vector<BYTE>* file = font ? &font->FileBytes() : nullptr;
  if (pcjFile) *pcjFile = file ? static_cast<ULONG>(file->size()) : 0;
  return file && !file->empty() ? const_cast<BYTE*>(file->data()) : nullptr;
}

ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg) {
  FontObject* font = FontObject::Find(pfo);
  return font ? font->AllGlyphHandles(phg) : 0;
}

XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  FontObject* font = FontObject::Find(pfo);
  return font ? font->Xform() : nullptr;
}
