// A page put back together from a job's operators, as a printer would mark
// it: each image at its cursor, scaled to its destination size, and each
// rectangle in the brush's plain colour, combined with what the page holds
// by the raster operation in force, inside the rectangle clip in force (a
// path clip counts as the whole page: the images the engine sends for one
// are white outside the path). White where nothing was drawn.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"
#include "raster_fixture.h"

namespace qvtest {

class PageCanvas {
 public:
  PageCanvas(uint32_t width, uint32_t height)
      : width_(width), height_(height), pixels_(size_t(width) * height, kWhite) {}

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  Rgb At(uint32_t x, uint32_t y) const { return pixels_[size_t(y) * width_ + x]; }

  // Marks the page with every image and rectangle of the records.
  void Draw(const std::vector<qvhost::pclxl::Record>& records) {
    const std::vector<PageImage> images = PageImages(records);
    size_t image = 0;
    for (const auto& record : records) {
      if (record.kind != qvhost::pclxl::RecordKind::kOperator) continue;
      if (record.name == "BeginImage" && image < images.size()) {
        PlaceImage(record, images[image++]);
      } else {
        Track(record);
      }
    }
  }

 private:
  static constexpr Rgb kWhite = 0xFFFFFF;
  struct Box {
    long left, top, right, bottom;
  };

  void Track(const qvhost::pclxl::Record& record) {
    const std::string_view name = record.name;
    if (name == "SetCursor") {
      if (const auto* point = record.Find("Point")) cursor_ = {point->value.Int(0), point->value.Int(1)};
    } else if (name == "SetROP") {
      rop_ = uint8_t(record.Find("ROP3")->value.Int());
    } else if (name == "SetSourceTxMode") {
      sourceTransparent_ = record.Find("TxMode")->value.Int() == 1;
    } else if (name == "SetBrushSource") {
      SetBrush(record);
    } else if (name == "SetClipToPage" || name == "SetClipReplace") {
      clip_ = Page();
    } else if (name == "SetClipRectangle") {
      const auto& box = record.Find("BoundingBox")->value;
      clip_ = Intersect(clip_, Box{long(box.Int(0)), long(box.Int(1)), long(box.Int(2)), long(box.Int(3))});
    } else if (name == "Rectangle") {
      const auto& box = record.Find("BoundingBox")->value;
      FillRectangle(Box{long(box.Int(0)), long(box.Int(1)), long(box.Int(2)), long(box.Int(3))});
    }
  }

  void SetBrush(const qvhost::pclxl::Record& record) {
    if (const auto* rgb = record.Find("RGBColor")) {
      brush_ = Rgb(rgb->value.Int(0)) << 16 | Rgb(rgb->value.Int(1)) << 8 | Rgb(rgb->value.Int(2));
    } else if (const auto* gray = record.Find("GrayLevel")) {
      brush_ = Rgb(gray->value.Int()) * 0x010101u;
    } else {
      // A null brush or a pattern: a pattern's cells are not put back.
      brush_ = 0;
    }
  }

  Box Page() const { return Box{0, 0, long(width_), long(height_)}; }
  static Box Intersect(Box a, Box b) {
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  }

  // The ternary raster operation, bit by bit of each channel.
  static Rgb Combine(uint8_t rop, Rgb pattern, Rgb source, Rgb destination) {
    Rgb out = 0;
    for (int bit = 0; bit < 24; ++bit) {
      const int p = (pattern >> bit) & 1, s = (source >> bit) & 1, d = (destination >> bit) & 1;
      out |= Rgb((rop >> (p << 2 | s << 1 | d)) & 1) << bit;
    }
    return out;
  }

  void Mark(long x, long y, Rgb source) {
    if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) return;
    if (sourceTransparent_ && source == kWhite) return;
    Rgb& pixel = pixels_[size_t(y) * width_ + size_t(x)];
    pixel = Combine(rop_, brush_, source, pixel);
  }

  void PlaceImage(const qvhost::pclxl::Record& begin, const PageImage& image) {
    ASSERT_TRUE(image.ok) << image.error;
    const auto& size = begin.Find("DestinationSize")->value;
    const long width = long(size.Int(0)), height = long(size.Int(1));
    for (long dy = 0; dy < height; ++dy)
      for (long dx = 0; dx < width; ++dx) {
        // The pixel under the centre of the destination pixel, as the engine stretches.
        const size_t sx = size_t((dx + 0.5) * image.width / width), sy = size_t((dy + 0.5) * image.height / height);
        Mark(cursor_.x + dx, cursor_.y + dy, image.pixels[sy * image.width + sx]);
      }
  }

  void FillRectangle(Box box) {
    for (long y = box.top; y < box.bottom; ++y)
      for (long x = box.left; x < box.right; ++x) Mark(x, y, brush_);
  }

  struct Point {
    long x = 0, y = 0;
  };
  uint32_t width_;
  uint32_t height_;
  std::vector<Rgb> pixels_;
  Point cursor_;
  uint8_t rop_ = 0xCC;
  bool sourceTransparent_ = false;
  Rgb brush_ = 0;
  Box clip_ = Page();
};

}  // namespace qvtest
