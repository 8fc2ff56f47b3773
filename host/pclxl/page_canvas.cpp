// A page put back together from a job's operators, as a printer would mark it.
#include "host/pclxl/page_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace qvhost::pclxl {

namespace {

// Replays a job's records onto an array of RGB pixels. Draw looks up each operator's handler by
// name; a handler changes the graphics state, adds to the current path or marks pixels. Path
// points are turned into page pixels as they are added, so later transform changes do not move
// them. Cover has cairo turn a path into a mask without grey levels, and the marking functions
// apply clip, transparency and raster operation to the pixels themselves. Errors are collected and
// drawing goes on. BeginPage resets the page and its state, while patterns can outlast a page.
constexpr Rgb kWhite = 0xFFFFFF;
// EndPage drops patterns whose persistence is below this, so 0 and 1 go and 2 stays.
constexpr int64_t kSessionPatternPersistence = 2;
// The control-point distance that makes a Bezier follow a quarter circle.
constexpr double kQuarterCircle = 0.5522847498;
// The larger side of a path's coverage: far beyond any page.
constexpr double kMaxCanvasSide = 1 << 16;

// The ternary raster operation on whole pixels: the union of the minterms
// of pattern, source and destination whose bit the operation sets.
Rgb Combine(uint8_t rop, Rgb pattern, Rgb source, Rgb destination) {
  // Bit 2 of a term stands for the pattern, bit 1 for the source and bit 0 for the destination.
  // 0xCC sets terms 2, 3, 6 and 7, those with the source bit, and so copies the source; 0xF0 sets
  // terms 4 to 7 and copies the pattern.
  Rgb out = 0;
  for (int term = 0; term < 8; ++term) {
    if (!((rop >> term) & 1)) continue;
    out |= (term & 4 ? pattern : ~pattern) & (term & 2 ? source : ~source) & (term & 1 ? destination : ~destination);
  }
  // The complements above set the unused top byte, which has to be clear for comparisons with
  // kWhite to work.
  return out & kWhite;
}

// The cell of `cells` under the centre of pixel `offset` of `pixels`.
size_t CentreCell(long offset, uint32_t cells, long pixels) {
  // Doubling both sides keeps the half pixel in integers. Two cells over four pixels give 0, 0, 1,
  // 1; four cells over two pixels give 1 and 3. For an offset below pixels the result is below
  // cells.
  return size_t((2 * offset + 1) * long(cells) / (2 * pixels));
}

// The remainder in C++ takes the sign of the value, so the period is added before a second
// remainder: -1 with a period of 8 gives 7.
long Wrap(long value, long period) { return (value % period + period) % period; }

// PCL XL's point types: ubyte, sbyte, uint16, sint16, little-endian.
bool ReadPoint(const std::vector<uint8_t>& data, size_t index, int64_t type, double& x, double& y) {
  const size_t size = type <= 1 ? 1 : 2;
  const size_t at = index * 2 * size;
  // Checked before a byte is read: a type outside 0 to 3 has no layout here, and both coordinates
  // have to lie inside the data.
  if (type < 0 || type > 3 || at + 2 * size > data.size()) return false;
  const auto value = [&](size_t offset) -> double {
    if (size == 1) return type == 1 ? double(int8_t(data[offset])) : double(data[offset]);
    const uint16_t word = uint16_t(data[offset] | data[offset + 1] << 8);
    return type == 3 ? double(int16_t(word)) : double(word);
  };
  x = value(at);
  y = value(at + size);
  return true;
}

// Values without a case, here and in JoinOf, fall back to the default style instead of failing.
cairo_line_cap_t CapOf(int cap) {
  switch (cap) {
    case 1: return CAIRO_LINE_CAP_ROUND;
    case 2: return CAIRO_LINE_CAP_SQUARE;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t JoinOf(int join) {
  switch (join) {
    case 1: return CAIRO_LINE_JOIN_ROUND;
    case 2: return CAIRO_LINE_JOIN_BEVEL;
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

// Cairo converts points by the matrix in force when they are added. Cover relies on this: it sets
// another matrix after this call and changes the pen without moving the path.
void AppendPath(cairo_t* cr, const CanvasPath& path) {
  for (const auto& s : path.segments) {
    switch (s.kind) {
      case CanvasPath::Segment::Kind::kMove: cairo_move_to(cr, s.points[0], s.points[1]); break;
      case CanvasPath::Segment::Kind::kLine: cairo_line_to(cr, s.points[0], s.points[1]); break;
      case CanvasPath::Segment::Kind::kCurve:
        cairo_curve_to(cr, s.points[0], s.points[1], s.points[2], s.points[3], s.points[4], s.points[5]);
        break;
      case CanvasPath::Segment::Kind::kClose: cairo_close_path(cr); break;
    }
  }
}

// The box of every point of the path, control points included.
bool PathBounds(const CanvasPath& path, double& left, double& top, double& right, double& bottom) {
  // Stays false for a path without points, in which case the four outputs are left as they were. A
  // curve lies within the hull of its end and control points, so the box may be larger than the
  // curve but does not cut it.
  bool any = false;
  for (const auto& s : path.segments) {
    const int count = s.kind == CanvasPath::Segment::Kind::kCurve   ? 3
                      : s.kind == CanvasPath::Segment::Kind::kClose ? 0
                                                                    : 1;
    for (int i = 0; i < count; ++i) {
      const double x = s.points[2 * i], y = s.points[2 * i + 1];
      if (!any) left = right = x, top = bottom = y;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      any = true;
    }
  }
  return any;
}

}  // namespace

bool CanvasPaint::At(long x, long y, Rgb& out) const {
  switch (kind) {
    case Kind::kNull: return false;
    case Kind::kColour: out = colour; return true;
    case Kind::kPattern: break;
  }
  // The position is first wrapped into one tile and then scaled to a cell. With a tile of 8
  // pixels, 4 cells and the origin at 10, x = 9 wraps to 7 and takes cell 3. PatternPaint refuses
  // tiles of no size, which would divide by zero here.
  const size_t column = CentreCell(Wrap(x - originX, tileWidth), pattern->width, tileWidth);
  const size_t row = CentreCell(Wrap(y - originY, tileHeight), pattern->height, tileHeight);
  out = pattern->cells[row * pattern->width + column];
  return true;
}

bool CanvasCoverage::Covers(long x, long y) const {
  if (x < left || y < top || x >= left + width || y >= top + height) return false;
  return covered[size_t(y - top) * size_t(width) + size_t(x - left)] != 0;
}

PageCanvas::PageCanvas(uint32_t width, uint32_t height)
    : width_(width), height_(height), pixels_(std::make_unique_for_overwrite<Rgb[]>(size_t(width) * height)) {
  // The pixels are allocated without being initialised, so they have to be filled before anything
  // combines with them.
  Whiten();
  state_.clip = Page();
}

void PageCanvas::Whiten() {
  if (width_ == 0 || height_ == 0) return;
  // One row is filled and then copied to the others.
  std::fill_n(pixels_.get(), width_, kWhite);
  for (uint32_t y = 1; y < height_; ++y) std::memcpy(&pixels_[size_t(y) * width_], pixels_.get(), width_ * sizeof(Rgb));
}

void PageCanvas::Draw(std::span<const Record> records, const std::function<void(const PageCanvas&)>& pageEnd) {
  errors_.clear();
  // Kept for the length of the call because Decode hands the whole span to DecodeImage, with the
  // index of the record that begins the image.
  records_ = records;
  pageEnd_ = pageEnd;
  for (const auto& record : records) {
    if (record.kind != RecordKind::kOperator) continue;
    // Operators without a handler are passed over without an error.
    const auto handler = Handlers().find(record.name);
    if (handler != Handlers().end()) (this->*handler->second)(record);
  }
  // The span and the callback belong to the caller, so they are let go here; the graphics state,
  // pixels and patterns stay for the next call.
  records_ = {};
  pageEnd_ = nullptr;
}

const std::map<std::string_view, PageCanvas::Handler>& PageCanvas::Handlers() {
  // Built once, on first use. The keys are views of string literals, which live as long as the
  // program.
  static const std::map<std::string_view, Handler> kHandlers = {
      {"BeginPage", &PageCanvas::BeginPage},
      {"EndPage", &PageCanvas::EndPage},
      {"SetCursor", &PageCanvas::SetCursor},
      {"SetROP", &PageCanvas::SetRop},
      {"SetSourceTxMode", &PageCanvas::SetSourceTxMode},
      {"SetPaintTxMode", &PageCanvas::SetPaintTxMode},
      {"SetColorSpace", &PageCanvas::SetColorSpace},
      {"SetBrushSource", &PageCanvas::SetBrushSource},
      {"SetPenSource", &PageCanvas::SetPenSource},
      {"SetClipToPage", &PageCanvas::ClipToPage},
      {"SetClipReplace", &PageCanvas::SetClipReplace},
      {"SetClipRectangle", &PageCanvas::SetClipRectangle},
      {"SetClipMode", &PageCanvas::SetClipMode},
      {"SetFillMode", &PageCanvas::SetFillMode},
      {"SetPenWidth", &PageCanvas::SetPenWidth},
      {"SetLineCap", &PageCanvas::SetLineCap},
      {"SetLineJoin", &PageCanvas::SetLineJoin},
      {"SetMiterLimit", &PageCanvas::SetMiterLimit},
      {"SetLineDash", &PageCanvas::SetLineDash},
      {"SetPageOrigin", &PageCanvas::SetPageOrigin},
      {"SetPageScale", &PageCanvas::SetPageScale},
      {"SetPageRotation", &PageCanvas::SetPageRotation},
      {"SetPageDefaultCTM", &PageCanvas::SetPageDefaultCtm},
      {"BeginRastPattern", &PageCanvas::BeginRastPattern},
      {"BeginImage", &PageCanvas::BeginImage},
      {"NewPath", &PageCanvas::NewPath},
      {"LinePath", &PageCanvas::LinePath},
      {"LineRelPath", &PageCanvas::LineRelPath},
      {"BezierPath", &PageCanvas::BezierPath},
      {"BezierRelPath", &PageCanvas::BezierRelPath},
      {"CloseSubPath", &PageCanvas::CloseSubPath},
      {"PaintPath", &PageCanvas::PaintPath},
      {"Rectangle", &PageCanvas::Rectangle},
      {"Ellipse", &PageCanvas::Ellipse},
      {"BeginFontHeader", &PageCanvas::FontRecord},
      {"ReadFontHeader", &PageCanvas::FontRecord},
      {"EndFontHeader", &PageCanvas::FontRecord},
      {"BeginChar", &PageCanvas::FontRecord},
      {"ReadChar", &PageCanvas::FontRecord},
      {"EndChar", &PageCanvas::FontRecord},
      {"RemoveFont", &PageCanvas::FontRecord},
      {"SetFont", &PageCanvas::SetFont},
      {"SetCharAngle", &PageCanvas::SetCharAngle},
      {"SetCharScale", &PageCanvas::SetCharScale},
      {"SetCharShear", &PageCanvas::SetCharShear},
      {"SetCharBoldValue", &PageCanvas::SetCharBoldValue},
      {"Text", &PageCanvas::Text},
  };
  return kHandlers;
}

void PageCanvas::Fail(const Record& record, const std::string& message) {
  errors_.push_back(std::string(record.name) + " at offset " + std::to_string(record.offset) + " " + message);
}

// Reports a missing attribute and returns null, so a caller needs only to test the pointer and
// leave.
const Value* PageCanvas::Needed(const Record& record, std::string_view attribute) {
  const auto* found = record.Find(attribute);
  if (!found) Fail(record, "has no " + std::string(attribute));
  return found ? &found->value : nullptr;
}

void PageCanvas::BeginPage(const Record&) {
  Whiten();
  // The reset also overwrites the clip, so the page's box is set after it.
  state_ = GraphicsState{};
  state_.clip = Page();
}

// Temporary and page patterns end with their page.
void PageCanvas::EndPage(const Record&) {
  // The callback comes first, while the page's patterns are still held. The pixels keep the
  // finished page until the next BeginPage whitens them.
  if (pageEnd_) pageEnd_(*this);
  std::erase_if(patterns_, [](const auto& entry) { return entry.second->persistence < kSessionPatternPersistence; });
}

void PageCanvas::ToPage(double x, double y, double& px, double& py) const {
  const Transform& t = state_.transform;
  // (a, b) is where the unit x axis goes, (c, d) the unit y axis, and (e, f) the page position of
  // the origin.
  px = t.a * x + t.c * y + t.e;
  py = t.b * x + t.d * y + t.f;
}

void PageCanvas::SetCursor(const Record& record) {
  const auto* point = Needed(record, "Point");
  if (!point) return;
  // The cursor stays in the job's units, since BeginImage transforms it together with the image's
  // size. The path's point is stored in page pixels.
  state_.cursorX = long(point->Int(0)), state_.cursorY = long(point->Int(1));
  CanvasPath& path = state_.path;
  ToPage(point->Real(0), point->Real(1), path.currentX, path.currentY);
  path.hasCurrentPoint = true;
  // The move joins the path already held; NewPath is what empties it.
  path.segments.push_back({CanvasPath::Segment::Kind::kMove, {path.currentX, path.currentY}});
}

void PageCanvas::SetRop(const Record& record) {
  if (const auto* rop = Needed(record, "ROP3")) state_.rop = uint8_t(rop->Int());
}

void PageCanvas::SetSourceTxMode(const Record& record) {
  if (const auto* mode = Needed(record, "TxMode")) state_.sourceTransparent = mode->Int() == 1;
}

void PageCanvas::SetPaintTxMode(const Record& record) {
  if (const auto* mode = Needed(record, "TxMode")) state_.paintTransparent = mode->Int() == 1;
}

void PageCanvas::SetColorSpace(const Record& record) { state_.colourSpace = ColourSpaceOf(record); }

void PageCanvas::SetBrushSource(const Record& record) { state_.brush = PaintOf(record, "NullBrush"); }

void PageCanvas::SetPenSource(const Record& record) { state_.pen = PaintOf(record, "NullPen"); }

void PageCanvas::ClipToPage(const Record&) {
  state_.clip = Page();
  // Mark tests the box and the path separately, so resetting the box alone would leave the old
  // path clipping.
  state_.clipPath.reset();
}

void PageCanvas::SetClipRectangle(const Record& record) {
  const auto* box = Needed(record, "BoundingBox");
  if (!box) return;
  // The box as the page's transform lays it on the page.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ToPage(box->Real(0), box->Real(1), x1, y1);
  ToPage(box->Real(2), box->Real(3), x2, y2);
  Box& clip = state_.clip;
  // Intersects with the clip in force: if the box holds 0 to 600 and the new one maps to 100.4 and
  // 700, it becomes 100 to 600. Min and max sort corners that the transform has swapped. Boxes
  // that do not meet leave right at or below left, which no pixel passes.
  clip = Box{std::max(clip.left, std::lround(std::min(x1, x2))), std::max(clip.top, std::lround(std::min(y1, y2))),
             std::min(clip.right, std::lround(std::max(x1, x2))), std::min(clip.bottom, std::lround(std::max(y1, y2)))};
}

void PageCanvas::SetClipMode(const Record& record) {
  // Read when SetClipReplace makes its mask, so a later change does not alter a clip already set.
  if (const auto* mode = Needed(record, "ClipMode")) state_.evenOddClip = mode->Int() == 1;
}

void PageCanvas::SetFillMode(const Record& record) {
  if (const auto* mode = Needed(record, "FillMode")) state_.evenOddFill = mode->Int() == 1;
}

void PageCanvas::SetPenWidth(const Record& record) {
  // In the job's units; Cover applies the transform in force when the path is painted.
  if (const auto* width = Needed(record, "PenWidth")) state_.line.width = width->Real();
}

void PageCanvas::SetLineCap(const Record& record) {
  if (const auto* cap = Needed(record, "LineCapStyle")) state_.line.cap = int(cap->Int());
}

void PageCanvas::SetLineJoin(const Record& record) {
  if (const auto* join = Needed(record, "LineJoinStyle")) state_.line.join = int(join->Int());
}

void PageCanvas::SetMiterLimit(const Record& record) {
  // PCL XL's default limit stands for a length of 0.
  if (const auto* length = Needed(record, "MiterLength")) state_.line.miter = length->Real() == 0 ? 10 : length->Real();
}

void PageCanvas::SetLineDash(const Record& record) {
  Pen& line = state_.line;
  // Cleared first, so that SolidLine and a missing style both leave a solid line.
  line.dashes.clear();
  line.dashOffset = 0;
  if (record.Find("SolidLine")) return;
  const auto* style = Needed(record, "LineDashStyle");
  if (!style) return;
  line.dashes = style->elements;
  line.dashOffset = double(record.IntOr("DashOffset", 0));
}

void PageCanvas::SetPageOrigin(const Record& record) {
  const auto* origin = Needed(record, "PageOrigin");
  if (!origin) return;
  Transform& t = state_.transform;
  // The outputs are the transform's own e and f. This works because ToPage uses e for px alone,
  // and writing it does not disturb py. With a = 2 and e = 100, an origin of (10, 0) moves e to
  // 120.
  ToPage(origin->Real(0), origin->Real(1), t.e, t.f);
}

void PageCanvas::SetPageScale(const Record& record) {
  const auto* scale = Needed(record, "PageScale");
  if (!scale) return;
  Transform& t = state_.transform;
  // Each factor scales one axis, and e and f stay, so the origin keeps its place on the page.
  t.a *= scale->Real(0), t.b *= scale->Real(0);
  t.c *= scale->Real(1), t.d *= scale->Real(1);
}

// The page's own transform again, as BeginPage set it.
void PageCanvas::SetPageDefaultCtm(const Record&) { state_.transform = Transform{}; }

void PageCanvas::SetPageRotation(const Record& record) {
  const auto* angle = Needed(record, "PageAngle");
  if (!angle) return;
  const double radians = angle->Real() * std::numbers::pi / 180;
  const double cos = std::cos(radians), sin = std::sin(radians);
  // The angle turns the axes as the interpreter does: 90 takes the x axis
  // up the page, the y axis to its right.
  Transform& t = state_.transform;
  // The second line needs the a and b that the first overwrites, hence the copy.
  const Transform old = t;
  // From the identity, 90 degrees gives a = 0, b = -1, c = 1 and d = 0: x runs towards smaller
  // page y and y towards larger page x.
  t.a = cos * old.a - sin * old.c, t.b = cos * old.b - sin * old.d;
  t.c = sin * old.a + cos * old.c, t.d = sin * old.b + cos * old.d;
}

CanvasPaint PageCanvas::PaintOf(const Record& record, std::string_view nullAttribute) {
  CanvasPaint paint;
  if (const auto* rgb = record.Find("RGBColor")) {
    paint.colour = Rgb(rgb->value.Int(0)) << 16 | Rgb(rgb->value.Int(1)) << 8 | Rgb(rgb->value.Int(2));
  } else if (const auto* gray = record.Find("GrayLevel")) {
    // The multiplication repeats the level in all three channels: 0x80 gives 0x808080.
    paint.colour = Rgb(gray->value.Int()) * 0x010101u;
  } else if (record.Find(nullAttribute)) {
    paint.kind = CanvasPaint::Kind::kNull;
  } else if (const auto* id = Needed(record, "PatternSelectID")) {
    return PatternPaint(record, id->Int());
  } else {
    paint.kind = CanvasPaint::Kind::kNull;
  }
  return paint;
}

CanvasPaint PageCanvas::PatternPaint(const Record& select, int64_t id) {
  CanvasPaint paint;
  // Null until the checks pass, so both early returns give a paint that marks no path.
  paint.kind = CanvasPaint::Kind::kNull;
  const auto pattern = patterns_.find(id);
  if (pattern == patterns_.end()) {
    Fail(select, "selects pattern " + std::to_string(id) + ", which is not defined");
    return paint;
  }
  const auto* size = select.Find("NewDestinationSize");
  // A size given at selection overrides the one from the pattern's definition.
  paint.tileWidth = size ? long(size->value.Int(0)) : pattern->second->destinationWidth;
  paint.tileHeight = size ? long(size->value.Int(1)) : pattern->second->destinationHeight;
  if (paint.tileWidth <= 0 || paint.tileHeight <= 0) {
    Fail(select, "lays its pattern on no pixels");
    return paint;
  }
  paint.kind = CanvasPaint::Kind::kPattern;
  // The paint shares ownership, so it keeps this pattern even when the id is defined again or
  // EndPage drops the entry.
  paint.pattern = pattern->second;
  // The pattern is laid from the page's origin, or from the origin it is
  // given in the page's coordinates.
  double ox = 0, oy = 0;
  if (const auto* origin = select.Find("PatternOrigin")) ox = origin->value.Real(0), oy = origin->value.Real(1);
  double px = 0, py = 0;
  ToPage(ox, oy, px, py);
  // Fixed in page pixels at selection; a later change of the transform does not shift the tiles.
  paint.originX = std::lround(px), paint.originY = std::lround(py);
  return paint;
}

DecodedImage PageCanvas::Decode(const Record& begin, std::vector<Rgb>& colours) {
  // The index comes from pointer subtraction, so begin has to be an element of the span Draw is
  // working on, not a copy.
  DecodedImage decoded = DecodeImage(records_, size_t(&begin - records_.data()));
  if (!decoded.ok) {
    errors_.push_back(decoded.error);
    return decoded;
  }
  colours = DecodedColours(begin, decoded, state_.colourSpace);
  // Callers index the colours by row and column, so a short list is refused along with entries the
  // palette lacks.
  if (colours.size() != size_t(decoded.width) * decoded.height ||
      std::find(colours.begin(), colours.end(), kNoPaletteEntry) != colours.end()) {
    Fail(begin, "indexes past its palette");
    decoded.ok = false;
  }
  return decoded;
}

void PageCanvas::BeginRastPattern(const Record& record) {
  std::vector<Rgb> cells;
  const DecodedImage decoded = Decode(record, cells);
  // Both attributes are looked up before the return, so one pass reports each that is missing.
  const auto* id = Needed(record, "PatternDefineID");
  const auto* size = Needed(record, "DestinationSize");
  if (!id || !size || !decoded.ok) return;
  auto pattern =
      std::make_shared<CanvasPattern>(CanvasPattern{decoded.width, decoded.height, std::move(cells), long(size->Int(0)),
                                                    long(size->Int(1)), int(record.IntOr("PatternPersistence", 0))});
  // CentreCell divides by the destination size and At reads a cell from the pattern, so neither
  // may be zero.
  if (pattern->width == 0 || pattern->height == 0 || pattern->destinationWidth <= 0 ||
      pattern->destinationHeight <= 0) {
    Fail(record, "defines a pattern of no pixels");
    return;
  }
  patterns_[id->Int()] = std::move(pattern);
}

void PageCanvas::BeginImage(const Record& record) {
  std::vector<Rgb> pixels;
  const DecodedImage image = Decode(record, pixels);
  const auto* size = Needed(record, "DestinationSize");
  if (!image.ok || !size) return;
  const double width = double(size->Int(0)), height = double(size->Int(1));
  const Transform& t = state_.transform;
  const double determinant = t.a * t.d - t.b * t.c;
  // A zero determinant means the transform flattens the page to a line or point and has no inverse
  // to divide by.
  if (width <= 0 || height <= 0 || determinant == 0) return;
  // The page pixels the destination covers, inside the clip box.
  const double x0 = double(state_.cursorX), y0 = double(state_.cursorY);
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  // All four corners are needed, because a rotation can put the extremes on any of them.
  for (const auto& [u, v] : {std::pair{x0, y0}, {x0 + width, y0}, {x0, y0 + height}, {x0 + width, y0 + height}}) {
    double px = 0, py = 0;
    ToPage(u, v, px, py);
    left = std::min(left, px), top = std::min(top, py), right = std::max(right, px), bottom = std::max(bottom, py);
  }
  const Box& clip = state_.clip;
  const long fromX = std::max(clip.left, std::lround(left)), toX = std::min(clip.right, std::lround(right));
  const long fromY = std::max(clip.top, std::lround(top)), toY = std::min(clip.bottom, std::lround(bottom));
  // Each page pixel takes the image pixel under its centre, found back
  // through the transform, as the engine stretches.
  for (long y = fromY; y < toY; ++y)
    for (long x = fromX; x < toX; ++x) {
      const double px = x + 0.5 - t.e, py = y + 0.5 - t.f;
      // The inverse of the linear part, less the cursor, gives the place inside the destination.
      // With a = d = 2, no offset and the cursor at 0, x = 3 gives 3.5 * 2 / 4 = 1.75; a 20-pixel
      // image over a destination width of 10 then yields column 3.
      const double u = (t.d * px - t.c * py) / determinant - x0, v = (-t.b * px + t.a * py) / determinant - y0;
      // The box is rounded and, under a rotation, wider than the image, so it holds pixels whose
      // centres fall outside.
      if (u < 0 || v < 0 || u >= width || v >= height) continue;
      // Guards against floating-point rounding that would reach one past the last column.
      const auto column = std::min(size_t(u * image.width / width), size_t(image.width - 1));
      const auto row = std::min(size_t(v * image.height / height), size_t(image.height - 1));
      // The image supplies the operation's source and the brush its pattern.
      Mark(x, y, pixels[row * image.width + column], state_.brush);
    }
}

void PageCanvas::NewPath(const Record&) { state_.path = CanvasPath{}; }

bool PageCanvas::PointsOf(const Record& record, std::vector<double>& points) {
  points.clear();
  CanvasPath& path = state_.path;
  if (!path.hasCurrentPoint) {
    Fail(record, "has no current point");
    return false;
  }
  // A record with an EndPoint and no embedded data carries its points as attributes. The control
  // points go in ahead of the end, giving six values for a curve and two for a line.
  if (const auto* end = record.Find("EndPoint"); end && !record.has_data) {
    for (const char* name : {"ControlPoint1", "ControlPoint2"})
      if (const auto* control = record.Find(name))
        points.insert(points.end(), {control->value.Real(0), control->value.Real(1)});
    points.insert(points.end(), {end->value.Real(0), end->value.Real(1)});
  } else {
    const auto* count = Needed(record, "NumberOfPoints");
    const auto* type = Needed(record, "PointType");
    if (!count || !type) return false;
    for (int64_t i = 0; i < count->Int(); ++i) {
      double x = 0, y = 0;
      if (!ReadPoint(record.data, size_t(i), type->Int(), x, y)) {
        Fail(record, "holds fewer points than it counts");
        // Points already read stay in the vector; the callers leave on false without using them.
        return false;
      }
      points.insert(points.end(), {x, y});
    }
  }
  return true;
}

void PageCanvas::AddLines(const Record& record, bool relative) {
  std::vector<double> points;
  if (!PointsOf(record, points)) return;
  CanvasPath& path = state_.path;
  const Transform& t = state_.transform;
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    double x = 0, y = 0;
    if (relative) {
      // A relative point goes through the linear part alone, as the current point already includes
      // the offset. Each counts from the one before: from x = 100 with a = 2, two steps of 10
      // reach 120 and then 140.
      x = path.currentX + t.a * points[i] + t.c * points[i + 1];
      y = path.currentY + t.b * points[i] + t.d * points[i + 1];
    } else {
      ToPage(points[i], points[i + 1], x, y);
    }
    path.segments.push_back({CanvasPath::Segment::Kind::kLine, {x, y}});
    path.currentX = x, path.currentY = y;
  }
}

// Each curve's points of a relative Bezier count from the curve's start.
void PageCanvas::AddCurves(const Record& record, bool relative) {
  std::vector<double> points;
  if (!PointsOf(record, points)) return;
  // Six values make one curve. Testing before the loop means that a malformed record adds no
  // curves at all.
  if (points.size() % 6 != 0) {
    Fail(record, "holds a part of a curve");
    return;
  }
  CanvasPath& path = state_.path;
  const Transform& t = state_.transform;
  for (size_t i = 0; i < points.size(); i += 6) {
    CanvasPath::Segment curve{CanvasPath::Segment::Kind::kCurve, {}};
    for (int k = 0; k < 3; ++k) {
      const double ux = points[i + 2 * k], uy = points[i + 2 * k + 1];
      double& x = curve.points[2 * k];
      double& y = curve.points[2 * k + 1];
      if (relative) {
        // The current point does not move until all three points are done, so the controls and the
        // end share one starting point.
        x = path.currentX + t.a * ux + t.c * uy;
        y = path.currentY + t.b * ux + t.d * uy;
      } else {
        ToPage(ux, uy, x, y);
      }
    }
    path.segments.push_back(curve);
    path.currentX = curve.points[4], path.currentY = curve.points[5];
  }
}

void PageCanvas::LinePath(const Record& record) { AddLines(record, false); }
void PageCanvas::LineRelPath(const Record& record) { AddLines(record, true); }
void PageCanvas::BezierPath(const Record& record) { AddCurves(record, false); }
void PageCanvas::BezierRelPath(const Record& record) { AddCurves(record, true); }

void PageCanvas::CloseSubPath(const Record&) {
  CanvasPath& path = state_.path;
  path.segments.push_back({CanvasPath::Segment::Kind::kClose, {}});
  // The figure's start is the current point again.
  for (auto s = path.segments.rbegin(); s != path.segments.rend(); ++s)
    if (s->kind == CanvasPath::Segment::Kind::kMove) {
      // The search runs backwards, so this is the latest move; without one the current point stays
      // where it was.
      path.currentX = s->points[0], path.currentY = s->points[1];
      break;
    }
}

// The path is kept, so a later operator can paint it again or clip to it.
void PageCanvas::PaintPath(const Record&) { Paint(state_.path); }

bool PageCanvas::BoundingBoxOnPage(const Record& record, double& x1, double& y1, double& x2, double& y2) {
  const auto* box = Needed(record, "BoundingBox");
  if (!box) return false;
  // Two opposite corners are mapped. A flipping transform can leave x1 above x2 or y1 above y2,
  // which the shapes built from them tolerate.
  ToPage(box->Real(0), box->Real(1), x1, y1);
  ToPage(box->Real(2), box->Real(3), x2, y2);
  return true;
}

void PageCanvas::Rectangle(const Record& record) {
  double x1, y1, x2, y2;
  if (!BoundingBoxOnPage(record, x1, y1, x2, y2)) return;
  CanvasPath path;
  using Kind = CanvasPath::Segment::Kind;
  path.segments = {{Kind::kMove, {x1, y1}},
                   {Kind::kLine, {x2, y1}},
                   {Kind::kLine, {x2, y2}},
                   {Kind::kLine, {x1, y2}},
                   {Kind::kClose, {}}};
  // The rectangle replaces the current path, which lets SetClipReplace clip to it afterwards.
  state_.path = path;
  Paint(path);
}

void PageCanvas::Ellipse(const Record& record) {
  double x1, y1, x2, y2;
  if (!BoundingBoxOnPage(record, x1, y1, x2, y2)) return;
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  // The distance from each quarter's end to its control point: a radius of 100 gives about 55.2.
  // Each of the four curves starts where the last one ended.
  const double kx = rx * kQuarterCircle, ky = ry * kQuarterCircle;
  CanvasPath path;
  using Kind = CanvasPath::Segment::Kind;
  path.segments = {{Kind::kMove, {cx + rx, cy}},
                   {Kind::kCurve, {cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry}},
                   {Kind::kCurve, {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy}},
                   {Kind::kCurve, {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry}},
                   {Kind::kCurve, {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}},
                   {Kind::kClose, {}}};
  state_.path = path;
  Paint(path);
}

namespace {

// What a path covers on the page, without antialiasing: its interior under
// the fill rule, or its stroke under the page transform's linear part.
struct CoverRequest {
  // Borrowed, like the dashes below, so both have to outlive the call to Cover. Its points are
  // already page pixels.
  const CanvasPath* path;
  bool stroke;
  bool evenOdd;
  double width, miter, dashOffset;
  int cap, join;
  const std::vector<double>* dashes;
  // The linear part shapes the pen and not the path; fills pass the identity.
  double a, b, c, d;
};

std::shared_ptr<CanvasCoverage> Cover(const CoverRequest& r, long pageRight, long pageBottom) {
  double left = 0, top = 0, right = 0, bottom = 0;
  if (!PathBounds(*r.path, left, top, right, bottom)) return nullptr;
  // The furthest that a unit square reaches along a page axis, taken as the pen's scale. The floor
  // keeps the division by it below finite.
  const double scale = std::max({std::fabs(r.a) + std::fabs(r.c), std::fabs(r.b) + std::fabs(r.d), 1e-6});
  // Room for the pen and its mitred corners beyond the points: width 3, scale 2 and miter 10 give
  // 62 pixels on each side. A fill needs one pixel for rounding.
  const double grow = r.stroke ? r.width * scale * std::max(r.miter, 2.0) + 2 : 1;
  const long l = long(std::floor(std::max(left - grow, 0.0)));
  const long t = long(std::floor(std::max(top - grow, 0.0)));
  const long rr = long(std::ceil(std::min(right + grow, double(pageRight))));
  const long bb = long(std::ceil(std::min(bottom + grow, double(pageBottom))));
  // Null stands for a path that marks nothing on the page; callers have to test for it.
  if (rr <= l || bb <= t || rr - l > kMaxCanvasSide || bb - t > kMaxCanvasSide) return nullptr;
  auto coverage = std::make_shared<CanvasCoverage>();
  coverage->left = l, coverage->top = t, coverage->width = rr - l, coverage->height = bb - t;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, int(coverage->width), int(coverage->height));
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // A stroke runs through the centres of the pixels its points name; a
  // fill's edges lie on the pixels' corners.
  const double centre = r.stroke ? 0.5 : 0;
  // Moves the box's corner to the surface's origin, so the mask needs to be no larger than the
  // box.
  cairo_translate(cr, centre - double(l), centre - double(t));
  AppendPath(cr, *r.path);
  if (r.stroke) {
    cairo_matrix_t linear;
    // The points were converted when they were appended, so from here the matrix affects just the
    // pen's width, shape and dashes.
    cairo_matrix_init(&linear, r.a, r.b, r.c, r.d, centre - double(l), centre - double(t));
    cairo_set_matrix(cr, &linear);
    // A width of 0 is the thinnest line the page shows.
    cairo_set_line_width(cr, r.width * scale < 1 ? 1 / scale : r.width);
    cairo_set_line_cap(cr, CapOf(r.cap));
    cairo_set_line_join(cr, JoinOf(r.join));
    cairo_set_miter_limit(cr, std::max(r.miter, 1.0));
    double length = 0;
    for (double dash : *r.dashes) length += dash;
    // Cairo puts a context into an error state when the dashes add up to zero, and then draws
    // nothing; leaving them unset draws a solid line.
    if (!r.dashes->empty() && length > 0) cairo_set_dash(cr, r.dashes->data(), int(r.dashes->size()), r.dashOffset);
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, r.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  // Cairo requires a flush before the surface's bytes are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  coverage->covered.resize(size_t(coverage->width) * size_t(coverage->height));
  // Rows on the surface may be wider than the mask because of cairo's stride, so they are copied
  // one by one. The copy has to finish before the surface is destroyed, since the surface owns the
  // data.
  for (long y = 0; y < coverage->height; ++y)
    std::memcpy(&coverage->covered[size_t(y) * size_t(coverage->width)], data + size_t(y) * size_t(stride),
                size_t(coverage->width));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return coverage;
}

}  // namespace

void PageCanvas::SetClipReplace(const Record& record) {
  if (record.IntOr("ClipRegion", 0) != 0) {
    Fail(record, "clips to the path's exterior, which is not put back");
    // The clip in force stays as it was.
    return;
  }
  const Pen& line = state_.line;
  const CoverRequest request{
      &state_.path, false, state_.evenOddClip, line.width, line.miter, 0, 0, 0, &line.dashes, 1, 0, 0, 1};
  auto coverage = Cover(request, long(width_), long(height_));
  // The box goes back to the whole page because this operator replaces the clip and does not
  // narrow it.
  state_.clip = Page();
  // An empty mask, not null, stands for a path that covers nothing: Mark takes null to mean that
  // there is no path clip.
  state_.clipPath = coverage ? std::move(coverage) : std::make_shared<CanvasCoverage>();
}

void PageCanvas::Paint(const CanvasPath& path) {
  const Pen& line = state_.line;
  const Transform& t = state_.transform;
  // The fill goes first so that the stroke lies over it. Either is left out when its paint is
  // null.
  if (state_.brush.kind != CanvasPaint::Kind::kNull) {
    const CoverRequest fill{&path, false, state_.evenOddFill, 0, 0, 0, 0, 0, &line.dashes, 1, 0, 0, 1};
    if (const auto coverage = Cover(fill, long(width_), long(height_))) MarkCoverage(*coverage, state_.brush);
  }
  if (state_.pen.kind != CanvasPaint::Kind::kNull) {
    const CoverRequest stroke{&path,        true, false, line.width, line.miter, line.dashOffset, line.cap, line.join,
                              &line.dashes, t.a,  t.b,   t.c,        t.d};
    if (const auto coverage = Cover(stroke, long(width_), long(height_))) MarkCoverage(*coverage, state_.pen);
  }
}

// A path's source is black where it paints, so its paint is the pattern the
// operation combines.
void PageCanvas::MarkCoverage(const CanvasCoverage& coverage, const CanvasPaint& paint) {
  for (long y = 0; y < coverage.height; ++y) {
    const uint8_t* covered = &coverage.covered[size_t(y) * size_t(coverage.width)];
    // Covered pixels are gathered into runs with an exclusive end: 0 1 1 0 1 gives 1 to 3 and 4 to
    // 5.
    for (long x = 0; x < coverage.width;) {
      if (!covered[x]) {
        ++x;
        continue;
      }
      const long from = x;
      while (x < coverage.width && covered[x]) ++x;
      MarkRun(coverage.left + from, coverage.left + x, coverage.top + y, 0, paint);
    }
  }
}

// The operation is the same on every bit of a pixel, so one source and one
// pattern make each bit of the result the bit of `ones` where the page's is
// set and of `zeros` where it is clear.
void PageCanvas::MarkRun(long from, long to, long y, Rgb source, const CanvasPaint& paint) {
  const Box& clip = state_.clip;
  if (y < clip.top || y >= clip.bottom) return;
  from = std::max(from, clip.left), to = std::min(to, clip.right);
  if (from >= to) return;
  // A pattern changes the colour, and a path clip the coverage, from pixel to pixel, so such runs
  // go through Mark one pixel at a time.
  if (paint.kind == CanvasPaint::Kind::kPattern || state_.clipPath) {
    for (long x = from; x < to; ++x) Mark(x, y, source, paint);
    return;
  }
  // From here the colour is the same along the run, so the transparency tests of Mark can be made
  // once for all of it.
  if (state_.sourceTransparent && source == kWhite) return;
  Rgb pattern = kWhite;
  paint.At(from, y, pattern);
  if (state_.paintTransparent && pattern == kWhite) return;
  // With operation 0x5A, which is pattern XOR page, and pattern 0x0000FF, ones is 0xFFFF00 and
  // zeros is 0x0000FF. A white pixel then becomes 0xFFFF00 and a black one 0x0000FF.
  const Rgb ones = Combine(state_.rop, pattern, source, kWhite), zeros = Combine(state_.rop, pattern, source, 0);
  Rgb* row = &pixels_[size_t(y) * width_];
  for (long x = from; x < to; ++x) row[x] = (row[x] & ones) | (~row[x] & zeros & kWhite);
}

void PageCanvas::Mark(long x, long y, Rgb source, const CanvasPaint& paint) {
  const Box& clip = state_.clip;
  // Comes first because the index into pixels_ below relies on x and y being inside the page's
  // box.
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
  if (state_.clipPath && !state_.clipPath->Covers(x, y)) return;
  // Source transparency tests the image's or path's colour, while paint transparency below tests
  // the brush or pen. In either case white leaves the page as it is.
  if (state_.sourceTransparent && source == kWhite) return;
  // A null paint leaves an image's pattern white.
  Rgb pattern = kWhite;
  paint.At(x, y, pattern);
  if (state_.paintTransparent && pattern == kWhite) return;
  Rgb& pixel = pixels_[size_t(y) * width_ + size_t(x)];
  // The pixel's old value is the operation's destination, so the order in which objects are marked
  // can change the result.
  pixel = Combine(state_.rop, pattern, source, pixel);
}

}  // namespace qvhost::pclxl
