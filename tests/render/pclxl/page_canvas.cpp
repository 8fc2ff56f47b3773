/*
 * Paints the operators of a decoded page stream onto an array of pixels, so that tests can compare
 * colours instead of commands. Draw looks up each operator by name and calls its handler;
 * operators without one are passed over. Most handlers only change the graphics state or the
 * stored patterns, while images and rectangles send every pixel through Mark, which applies clip,
 * transparency and raster operation in that order. Malformed records are reported as test failures
 * and drawing carries on with the next record.
 */
#include "page_canvas.h"

#include <algorithm>
#include <string>

namespace qvtest {
namespace {

using qvhost::pclxl::Record;
// White is also the mask of all 24 colour bits, and the colour that the transparent modes leave
// out.
constexpr Rgb kWhite = 0xFFFFFF;
// Patterns of a persistence below this are dropped at the end of the page.
constexpr int64_t kSessionPattern = 2;

// The failure recorded here does not stop the test, so callers must handle the null themselves.
const qvhost::pclxl::Value* Needed(const Record& record, std::string_view attribute) {
  const auto* found = record.Find(attribute);
  if (!found) ADD_FAILURE() << record.name << " at offset " << record.offset << " has no " << attribute;
  return found ? &found->value : nullptr;
}

int64_t IntOr(const Record& record, std::string_view attribute, int64_t fallback) {
  const auto* found = record.Find(attribute);
  return found ? found->value.Int() : fallback;
}

// The ternary raster operation on whole pixels: the union of the minterms
// of pattern, source and destination whose bit the operation sets.
Rgb Combine(uint8_t rop, Rgb pattern, Rgb source, Rgb destination) {
  // Bit number 4 * pattern + 2 * source + destination of the operation tells whether that
  // combination sets the output bit. For 0xCC these are bits 2, 3, 6 and 7, exactly those with the
  // source set, so the result is the source.
  Rgb out = 0;
  for (int term = 0; term < 8; ++term) {
    if (!((rop >> term) & 1)) continue;
    out |= (term & 4 ? pattern : ~pattern) & (term & 2 ? source : ~source) & (term & 1 ? destination : ~destination);
  }
  // The complements also set the bits above the 24 of the colour, which must go or comparisons
  // with white would fail.
  return out & kWhite;
}

// The cell of `cells` under the centre of pixel `offset` of `pixels`.
size_t CentreCell(long offset, uint32_t cells, long pixels) {
  // The centre lies at offset + 1/2, doubled here to stay in integers. For 3 cells on 2 pixels,
  // the offsets 0 and 1 give 3 / 4 = 0 and 9 / 4 = 2. An offset from 0 to pixels - 1 always gives
  // a cell below `cells`; `pixels` must not be zero.
  return size_t((2 * offset + 1) * long(cells) / (2 * pixels));
}

// The remainder of a negative value is negative in C++, so the period is added once more: -1 with
// period 8 becomes 7. Pixels left of or above a pattern's origin need this.
long Wrap(long value, long period) { return (value % period + period) % period; }

}  // namespace

// Returns false for a null paint and leaves `out` as it was, which Mark relies on.
bool CanvasPaint::At(long x, long y, Rgb& out) const {
  switch (kind) {
    case Kind::kNull: return false;
    case Kind::kColour: out = colour; return true;
    case Kind::kPattern: break;
  }
  // The tile repeats from the origin in both directions, and its cells are stretched over the
  // tile's size in pixels.
  const size_t column = CentreCell(Wrap(x - originX, tileWidth), pattern->width, tileWidth);
  const size_t row = CentreCell(Wrap(y - originY, tileHeight), pattern->height, tileHeight);
  out = pattern->cells[row * pattern->width + column];
  return true;
}

PageCanvas::PageCanvas(uint32_t width, uint32_t height)
    : width_(width), height_(height), pixels_(size_t(width) * height, kWhite) {
  state_.clip = Page();
}

// State, patterns and pixels outlast the call, so a later call continues where this one stopped.
// Decode finds a record's index from its address, so records_ has to refer to the same storage
// this loop walks.
void PageCanvas::Draw(const std::vector<Record>& records) {
  records_ = records;
  for (const auto& record : records) {
    if (record.kind != qvhost::pclxl::RecordKind::kOperator) continue;
    const auto handler = Handlers().find(record.name);
    if (handler != Handlers().end()) (this->*handler->second)(record);
  }
  records_ = {};
}

// SetClipReplace puts the clip back to the whole page just as SetClipToPage does.
const std::map<std::string_view, PageCanvas::Handler>& PageCanvas::Handlers() {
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
      {"SetClipReplace", &PageCanvas::ClipToPage},
      {"SetClipRectangle", &PageCanvas::SetClipRectangle},
      {"BeginRastPattern", &PageCanvas::BeginRastPattern},
      {"BeginImage", &PageCanvas::BeginImage},
      {"Rectangle", &PageCanvas::Rectangle},
  };
  return kHandlers;
}

// Only the graphics state starts afresh; the pixels already painted and the patterns still stored
// remain.
void PageCanvas::BeginPage(const Record&) {
  state_ = GraphicsState{};
  state_.clip = Page();
}

// Temporary and page patterns end with their page.
void PageCanvas::EndPage(const Record&) {
  std::erase_if(patterns_, [](const auto& entry) { return entry.second->persistence < kSessionPattern; });
}

// Without a point the cursor stays where it was.
void PageCanvas::SetCursor(const Record& record) {
  if (const auto* point = Needed(record, "Point")) state_.cursorX = point->Int(0), state_.cursorY = point->Int(1);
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

// Takes effect on the images and patterns decoded from here on.
void PageCanvas::SetColorSpace(const Record& record) { state_.colourSpace = ColourSpaceOf(record); }

void PageCanvas::SetBrushSource(const Record& record) { state_.brush = PaintOf(record, "NullBrush"); }

void PageCanvas::SetPenSource(const Record& record) { state_.pen = PaintOf(record, "NullPen"); }

void PageCanvas::ClipToPage(const Record&) { state_.clip = Page(); }

// Intersects with the current clip, so it can only narrow: 0 to 100 cut by 50 to 200 leaves 50 to
// 100. Boxes that do not meet leave a clip that lets no pixel through.
void PageCanvas::SetClipRectangle(const Record& record) {
  const auto* box = Needed(record, "BoundingBox");
  if (!box) return;
  Box& clip = state_.clip;
  clip = Box{std::max(clip.left, long(box->Int(0))), std::max(clip.top, long(box->Int(1))),
             std::min(clip.right, long(box->Int(2))), std::min(clip.bottom, long(box->Int(3)))};
}

// The first attribute found decides. A gray level is repeated in all three channels, so 0x80
// becomes 0x808080. If none is present, the pattern lookup records the failure and the paint is
// null.
CanvasPaint PageCanvas::PaintOf(const Record& record, std::string_view nullAttribute) const {
  CanvasPaint paint;
  if (const auto* rgb = record.Find("RGBColor")) {
    paint.colour = Rgb(rgb->value.Int(0)) << 16 | Rgb(rgb->value.Int(1)) << 8 | Rgb(rgb->value.Int(2));
  } else if (const auto* gray = record.Find("GrayLevel")) {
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

CanvasPaint PageCanvas::PatternPaint(const Record& select, int64_t id) const {
  CanvasPaint paint;
  // The paint stays null until the pattern and its size have proved usable, so each early return
  // draws nothing.
  paint.kind = CanvasPaint::Kind::kNull;
  const auto pattern = patterns_.find(id);
  if (pattern == patterns_.end()) {
    ADD_FAILURE() << select.name << " at offset " << select.offset << " selects pattern " << id
                  << ", which is not defined";
    return paint;
  }
  // A size given on selection overrides the one from the definition. Neither side may be zero, as
  // At divides by both.
  const auto* size = select.Find("NewDestinationSize");
  paint.tileWidth = size ? long(size->value.Int(0)) : pattern->second->destinationWidth;
  paint.tileHeight = size ? long(size->value.Int(1)) : pattern->second->destinationHeight;
  if (paint.tileWidth <= 0 || paint.tileHeight <= 0) {
    ADD_FAILURE() << select.name << " at offset " << select.offset << " lays its pattern on no pixels";
    return paint;
  }
  paint.kind = CanvasPaint::Kind::kPattern;
  // The paint shares ownership, so it stays valid if the pattern is dropped or its number defined
  // anew.
  paint.pattern = pattern->second;
  if (const auto* origin = select.Find("PatternOrigin"))
    paint.originX = long(origin->value.Int(0)), paint.originY = long(origin->value.Int(1));
  return paint;
}

// `begin` must be an element of records_, since its index comes from pointer subtraction. The
// colours depend on the colour space in force at this moment.
PageImage PageCanvas::Decode(const Record& begin) const {
  const auto decoded = qvhost::pclxl::DecodeImage(records_, size_t(&begin - records_.data()));
  PageImage image{decoded.ok, decoded.error, decoded.width, decoded.height, {}, {}};
  image.pixels = DecodedColours(begin, decoded, state_.colourSpace);
  // One index without a palette entry makes the whole image fail.
  if (std::find(image.pixels.begin(), image.pixels.end(), kNoPaletteEntry) != image.pixels.end()) {
    image.ok = false;
    image.error = std::string(begin.name) + " at offset " + std::to_string(begin.offset) + " indexes past its palette";
  }
  return image;
}

void PageCanvas::BeginRastPattern(const Record& record) {
  const PageImage cells = Decode(record);
  const auto* id = Needed(record, "PatternDefineID");
  const auto* size = Needed(record, "DestinationSize");
  if (!id || !size) return;
  if (!cells.ok) {
    ADD_FAILURE() << cells.error;
    return;
  }
  auto pattern =
      std::make_shared<CanvasPattern>(CanvasPattern{cells.width, cells.height, cells.pixels, long(size->Int(0)),
                                                    long(size->Int(1)), int(IntOr(record, "PatternPersistence", 0))});
  // A pattern without cells would leave At nothing to read, so it is never stored.
  if (pattern->width == 0 || pattern->height == 0 || pattern->destinationWidth <= 0 ||
      pattern->destinationHeight <= 0) {
    ADD_FAILURE() << "BeginRastPattern at offset " << record.offset << " defines a pattern of no pixels";
    return;
  }
  // Defining a number again replaces the earlier pattern for later selections only.
  patterns_[id->Int()] = std::move(pattern);
}

void PageCanvas::BeginImage(const Record& record) {
  const PageImage image = Decode(record);
  // A failed assertion leaves this handler only; Draw goes on with the next record.
  ASSERT_TRUE(image.ok) << image.error;
  const auto* size = Needed(record, "DestinationSize");
  if (!size) return;
  const long width = long(size->Int(0)), height = long(size->Int(1));
  // The pixel under the centre of the destination pixel, as the engine stretches.
  for (long dy = 0; dy < height; ++dy) {
    // Index of the first pixel in the source row that this destination row shows.
    const size_t row = CentreCell(dy, image.height, height) * image.width;
    for (long dx = 0; dx < width; ++dx)
      Mark(state_.cursorX + dx, state_.cursorY + dy, image.pixels[row + CentreCell(dx, image.width, width)]);
  }
}

// A path's source is black where it paints, so the brush is the pattern the
// operation combines.
void PageCanvas::Rectangle(const Record& record) {
  const auto* box = Needed(record, "BoundingBox");
  if (!box || state_.brush.kind == CanvasPaint::Kind::kNull) return;
  // This is reported, yet the inside is still filled.
  if (state_.pen.kind != CanvasPaint::Kind::kNull)
    ADD_FAILURE() << "Rectangle at offset " << record.offset << " is outlined by a pen; outlines are not put back";
  // The right and bottom edges are exclusive. The source 0 is black, so source transparency never
  // drops these pixels.
  for (long y = long(box->Int(1)); y < long(box->Int(3)); ++y)
    for (long x = long(box->Int(0)); x < long(box->Int(2)); ++x) Mark(x, y, 0);
}

// The clip test is also the only bounds check before pixels_ is indexed, so the clip must stay
// within the page.
void PageCanvas::Mark(long x, long y, Rgb source) {
  const Box& clip = state_.clip;
  if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
  if (state_.sourceTransparent && source == kWhite) return;
  // A null brush leaves an image's pattern white.
  Rgb pattern = kWhite;
  // The result can be ignored, because a null brush leaves the white set above. With transparent
  // paint, that white then skips the pixel.
  state_.brush.At(x, y, pattern);
  if (state_.paintTransparent && pattern == kWhite) return;
  Rgb& pixel = pixels_[size_t(y) * width_ + size_t(x)];
  pixel = Combine(state_.rop, pattern, source, pixel);
}

}  // namespace qvtest
