// A page put back together from a job's operators, as a printer would mark
// it: each image at its cursor, scaled to its destination size, and each
// path, rectangle and ellipse filled with the brush and stroked with the pen
// (width, caps, joins, miter limit and dashes under the page transform in
// force when it is painted, both fill rules, without antialiasing), every
// mark combined with what the page holds by the ternary raster operation of
// source, pattern (the brush or pen) and destination, inside the clip in
// force (the page, rectangles, and paths under their clip mode). A paint is
// a plain colour or a raster pattern tiled from its origin at its
// destination size; white source pixels leave the page alone under a
// transparent source mode, white pattern pixels under a transparent paint
// mode. White where nothing was drawn. What it cannot put back is named in
// its errors.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/pclxl/downloaded_fonts.h"
#include "host/pclxl/page_colours.h"
#include "host/pclxl/pclxl_reader.h"

struct FT_FaceRec_;

namespace qvhost::pclxl {

// A raster pattern as the job defined it: its cells' colours row by row,
// the page pixels one tile covers, and how long it is kept.
struct CanvasPattern {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgb> cells;
  long destinationWidth = 0;
  long destinationHeight = 0;
  int persistence = 0;  // 0 temporary, 1 page, 2 session
};

// A pen or brush: nothing, one colour, or a pattern laid from an origin.
struct CanvasPaint {
  enum class Kind { kNull, kColour, kPattern };
  Kind kind = Kind::kColour;
  Rgb colour = 0;
  std::shared_ptr<const CanvasPattern> pattern;
  long originX = 0, originY = 0;
  long tileWidth = 0, tileHeight = 0;

  // The colour the paint lays on page pixel (x, y); false for no paint.
  bool At(long x, long y, Rgb& colour) const;
};

// Pixels a path covers within a box of the page, one byte each (non-zero
// where covered).
struct CanvasCoverage {
  long left = 0, top = 0;
  long width = 0, height = 0;
  std::vector<uint8_t> covered;
  bool Covers(long x, long y) const;
};

// A path as PCL XL builds it: figures of device points, each line or
// Bezier segment kept as it came.
struct CanvasPath {
  struct Segment {
    enum class Kind { kMove, kLine, kCurve, kClose };
    Kind kind;
    double points[6];
  };
  std::vector<Segment> segments;
  bool hasCurrentPoint = false;
  double currentX = 0, currentY = 0;
};

class PageCanvas {
 public:
  PageCanvas(uint32_t width, uint32_t height);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  Rgb At(uint32_t x, uint32_t y) const { return pixels_[size_t(y) * width_ + x]; }
  // Row y's pixels, left to right.
  const Rgb* Row(uint32_t y) const { return &pixels_[size_t(y) * width_]; }
  // What the last Draw could not put back, one message each.
  const std::vector<std::string>& Errors() const { return errors_; }

  // Marks the page with every image, rectangle, ellipse and path of the
  // records; each BeginPage starts a white page, each EndPage hands the
  // page to `pageEnd` when one is given.
  void Draw(std::span<const Record> records, const std::function<void(const PageCanvas&)>& pageEnd = {});

 private:
  struct Box {
    long left, top, right, bottom;
  };
  struct Pen {
    double width = 1;
    int cap = 0;
    int join = 0;
    double miter = 10;
    std::vector<double> dashes;
    double dashOffset = 0;
  };
  // Row vectors: x' = a x + c y + e, y' = b x + d y + f.
  struct Transform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  };
  // What BeginPage starts each page with.
  struct GraphicsState {
    long cursorX = 0, cursorY = 0;
    uint8_t rop = 252;
    bool sourceTransparent = false;
    bool paintTransparent = false;
    CanvasPaint brush;
    CanvasPaint pen;
    ColourSpace colourSpace;
    Box clip;
    std::shared_ptr<const CanvasCoverage> clipPath;  // none: the box alone
    bool evenOddFill = false;
    bool evenOddClip = false;
    Pen line;
    Transform transform;
    CanvasPath path;
    // The character attributes and the font of Text.
    std::string fontName;
    double charSize = 0;
    double charAngle = 0;
    double scaleX = 1, scaleY = 1;
    double shearX = 0, shearY = 0;
    double boldValue = 0;
  };
  using Handler = void (PageCanvas::*)(const Record&);
  static const std::map<std::string_view, Handler>& Handlers();

  void BeginPage(const Record& record);
  void EndPage(const Record& record);
  void SetCursor(const Record& record);
  void SetRop(const Record& record);
  void SetSourceTxMode(const Record& record);
  void SetPaintTxMode(const Record& record);
  void SetColorSpace(const Record& record);
  void SetBrushSource(const Record& record);
  void SetPenSource(const Record& record);
  void ClipToPage(const Record& record);
  void SetClipRectangle(const Record& record);
  void SetClipReplace(const Record& record);
  void SetClipMode(const Record& record);
  void SetFillMode(const Record& record);
  void SetPenWidth(const Record& record);
  void SetLineCap(const Record& record);
  void SetLineJoin(const Record& record);
  void SetMiterLimit(const Record& record);
  void SetLineDash(const Record& record);
  void SetPageOrigin(const Record& record);
  void SetPageScale(const Record& record);
  void SetPageRotation(const Record& record);
  void SetPageDefaultCtm(const Record& record);
  void BeginRastPattern(const Record& record);
  void BeginImage(const Record& record);
  // Text in the downloaded fonts and the printer's resident ones, which the
  // URW base-35 faces stand in for (canvas_text.cpp).
  void FontRecord(const Record& record);
  void SetFont(const Record& record);
  void SetCharAngle(const Record& record);
  void SetCharScale(const Record& record);
  void SetCharShear(const Record& record);
  void SetCharBoldValue(const Record& record);
  void Text(const Record& record);
  void MarkTrueTypeGlyph(const JobFont& font, uint16_t code, double x, double y, const Record& record);
  // The glyph of an outline face with the character attributes in force.
  void MarkOutlineGlyph(FT_FaceRec_* face, unsigned glyph, double x, double y);
  void MarkBitmapGlyph(const JobFont& font, uint16_t code, long x, long y);
  void NewPath(const Record& record);
  void LinePath(const Record& record);
  void LineRelPath(const Record& record);
  void BezierPath(const Record& record);
  void BezierRelPath(const Record& record);
  void CloseSubPath(const Record& record);
  void PaintPath(const Record& record);
  // A record's bounding box in page pixels; false when it has none.
  bool BoundingBoxOnPage(const Record& record, double& x1, double& y1, double& x2, double& y2);
  void Rectangle(const Record& record);
  void Ellipse(const Record& record);

  const Value* Needed(const Record& record, std::string_view attribute);
  void Fail(const Record& record, const std::string& message);
  CanvasPaint PaintOf(const Record& record, std::string_view nullAttribute);
  // Pattern `id` as the SetBrushSource or SetPenSource `select` lays it.
  CanvasPaint PatternPaint(const Record& select, int64_t id);
  // The image or pattern `begin` starts, in the colour space in force.
  DecodedImage Decode(const Record& begin, std::vector<Rgb>& colours);
  Box Page() const { return Box{0, 0, long(width_), long(height_)}; }
  // Makes every pixel white: the first row a pixel at a time, the others as
  // copies of it.
  void Whiten();
  // The user-space point on the page.
  void ToPage(double x, double y, double& px, double& py) const;
  // The points of a path operator, given inline or as embedded data; false
  // (with an error) when they cannot be read.
  bool PointsOf(const Record& record, std::vector<double>& points);
  void AddLines(const Record& record, bool relative);
  void AddCurves(const Record& record, bool relative);
  // Fills and strokes `path` with the brush and the pen in force.
  void Paint(const CanvasPath& path);
  void MarkCoverage(const CanvasCoverage& coverage, const CanvasPaint& paint);
  // Pixels [from, to) of row y, each marked as Mark does.
  void MarkRun(long from, long to, long y, Rgb source, const CanvasPaint& paint);
  void Mark(long x, long y, Rgb source, const CanvasPaint& paint);

  uint32_t width_;
  uint32_t height_;
  // Made without being cleared: Whiten makes it white before each page.
  std::unique_ptr<Rgb[]> pixels_;
  GraphicsState state_;
  std::map<int64_t, std::shared_ptr<const CanvasPattern>> patterns_;
  JobFonts fonts_;
  // FreeType faces over the rebuilt TrueType fonts and the resident
  // fonts' stand-ins (canvas_text.cpp).
  std::shared_ptr<class CanvasFaces> faces_;
  std::span<const Record> records_;  // while drawing
  std::function<void(const PageCanvas&)> pageEnd_;
  std::vector<std::string> errors_;
};

}  // namespace qvhost::pclxl
