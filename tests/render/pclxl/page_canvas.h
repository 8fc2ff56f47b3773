// A page put back together from a job's operators, as a printer would mark
// it: each image at its cursor, scaled to its destination size, and each
// rectangle filled with the brush, combined with what the page holds by the
// ternary raster operation of source, pattern (the brush) and destination,
// inside the rectangle clip in force (a path clip counts as the whole page:
// the images the engine sends for one are white outside the path). A brush
// is a plain colour or a raster pattern tiled from its origin at its
// destination size; white source pixels leave the page alone under a
// transparent source mode, white pattern pixels under a transparent paint
// mode. White where nothing was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "host/pclxl/pclxl_reader.h"
#include "raster_fixture.h"

namespace qvtest {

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

class PageCanvas {
 public:
  PageCanvas(uint32_t width, uint32_t height);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  Rgb At(uint32_t x, uint32_t y) const { return pixels_[size_t(y) * width_ + x]; }

  // Marks the page with every image and rectangle of the records.
  void Draw(const std::vector<qvhost::pclxl::Record>& records);

 private:
  struct Box {
    long left, top, right, bottom;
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
  };
  using Handler = void (PageCanvas::*)(const qvhost::pclxl::Record&);
  static const std::map<std::string_view, Handler>& Handlers();

  void BeginPage(const qvhost::pclxl::Record& record);
  void EndPage(const qvhost::pclxl::Record& record);
  void SetCursor(const qvhost::pclxl::Record& record);
  void SetRop(const qvhost::pclxl::Record& record);
  void SetSourceTxMode(const qvhost::pclxl::Record& record);
  void SetPaintTxMode(const qvhost::pclxl::Record& record);
  void SetColorSpace(const qvhost::pclxl::Record& record);
  void SetBrushSource(const qvhost::pclxl::Record& record);
  void SetPenSource(const qvhost::pclxl::Record& record);
  void ClipToPage(const qvhost::pclxl::Record& record);
  void SetClipRectangle(const qvhost::pclxl::Record& record);
  void BeginRastPattern(const qvhost::pclxl::Record& record);
  void BeginImage(const qvhost::pclxl::Record& record);
  void Rectangle(const qvhost::pclxl::Record& record);

  CanvasPaint PaintOf(const qvhost::pclxl::Record& record, std::string_view nullAttribute) const;
  // Pattern `id` as the SetBrushSource or SetPenSource `select` lays it.
  CanvasPaint PatternPaint(const qvhost::pclxl::Record& select, int64_t id) const;
  // The image or pattern `begin` starts, in the colour space in force.
  PageImage Decode(const qvhost::pclxl::Record& begin) const;
  Box Page() const { return Box{0, 0, long(width_), long(height_)}; }
  void Mark(long x, long y, Rgb source);

  uint32_t width_;
  uint32_t height_;
  std::vector<Rgb> pixels_;
  GraphicsState state_;
  std::map<int64_t, std::shared_ptr<const CanvasPattern>> patterns_;
  std::span<const qvhost::pclxl::Record> records_;  // while drawing
};

}  // namespace qvtest
