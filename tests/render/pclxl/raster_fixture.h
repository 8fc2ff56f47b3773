// Source bitmaps of every engine format and a job whose raster state sends
// images into a spooler job of the sample printer, read back by the
// independent reader: each image's pixels as the page would show them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <win/winddi.h>

#include "decoded_job.h"
#include "host/pclxl/page_colours.h"
#include "host/pclxl/pclxl_image.h"
#include "host/pclxl/pclxl_reader.h"
#include "render/context/render_context.h"
#include "render/pclxl/raster_image.h"

namespace qvtest {

// 0x00RRGGBB
using Rgb = uint32_t;

// A source surface over rows the test owns: an engine format (BMF_*), top
// down or bottom up, with a value per pixel (a palette index or a packed
// pixel of the format's size) and, for indexed formats, the palette.
class SourceBitmap {
 public:
  SourceBitmap(ULONG format, LONG width, LONG height, bool topDown, const std::function<uint32_t(LONG, LONG)>& value)
      : format_(format) {
    stride_ = ((width * Bits() + 31) / 32) * 4;
    bits_.assign(size_t(stride_) * height, 0);
    // Memory rows run bottom first for a bottom-up surface.
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) Put(topDown ? y : height - 1 - y, x, value(x, y));
    bitmap_ = EngCreateBitmap(SIZEL{width, height}, stride_, format, topDown ? BMF_TOPDOWN : 0, bits_.data());
    surface_ = EngLockSurface(reinterpret_cast<HSURF>(bitmap_));
    EXPECT_NE(surface_, nullptr);
  }
  ~SourceBitmap() {
    EngUnlockSurface(surface_);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  SourceBitmap(const SourceBitmap&) = delete;
  SourceBitmap& operator=(const SourceBitmap&) = delete;

  SURFOBJ* surface() const { return surface_; }
  int Bits() const {
    constexpr int kBits[] = {0, 1, 4, 8, 16, 24, 32};
    return kBits[format_];
  }
  // The packed value of pixel (x, y), y counted from the top.
  uint32_t At(LONG x, LONG y) const {
    const auto* scan0 = static_cast<const uint8_t*>(surface_->pvScan0);
    const uint8_t* row = scan0 + ptrdiff_t(y) * surface_->lDelta;
    const int bits = Bits();
    if (bits < 8) return (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
    uint32_t value = 0;
    for (int i = 0; i < bits / 8; ++i) value |= uint32_t(row[x * (bits / 8) + i]) << (8 * i);
    return value;
  }

 private:
  void Put(LONG memoryRow, LONG x, uint32_t value) {
    uint8_t* row = bits_.data() + size_t(memoryRow) * stride_;
    const int bits = Bits();
    if (bits < 8) {
      const int shift = 8 - bits - (x * bits) % 8;
      row[x * bits / 8] |= uint8_t((value & ((1u << bits) - 1)) << shift);
      return;
    }
    for (int i = 0; i < bits / 8; ++i) row[x * (bits / 8) + i] = uint8_t(value >> (8 * i));
  }

  ULONG format_;
  LONG stride_ = 0;
  std::vector<uint8_t> bits_;
  HBITMAP bitmap_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

// A palette translation as the engine hands it for an indexed source.
struct PaletteTranslate {
  explicit PaletteTranslate(std::vector<ULONG> colors) : entries(std::move(colors)) {
    object.flXlate = XO_TABLE;
    object.iSrcType = PAL_INDEXED;
    object.cEntries = ULONG(entries.size());
    object.pulXlate = entries.data();
  }
  PaletteTranslate(const PaletteTranslate&) = delete;
  std::vector<ULONG> entries;
  XLATEOBJ object{};
};

struct PageImage {
  bool ok = false;
  std::string error;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgb> pixels;          // row by row
  std::vector<std::string> blocks;  // "StartLine/BlockHeight/CompressMode" of each ReadImage
};

inline std::vector<qvhost::pclxl::Record> ReadStream(const std::vector<unsigned char>& stream) {
  static const std::string kHeader = ") HP-PCL XL;2;1;test\r\n";
  std::vector<uint8_t> bytes(kHeader.begin(), kHeader.end());
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  auto result = qvhost::pclxl::ReadJob(bytes);
  EXPECT_TRUE(result.ok) << result.error;
  return std::move(result.records);
}

using qvhost::pclxl::ColourSpace;
using qvhost::pclxl::ColourSpaceOf;
using qvhost::pclxl::DecodedColours;
using qvhost::pclxl::kNoPaletteEntry;

// Every image of the stream, its pixels through its colour space and
// palette (the last SetColorSpace before it).
inline std::vector<PageImage> PageImages(const std::vector<qvhost::pclxl::Record>& records) {
  std::vector<PageImage> images;
  ColourSpace space;
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& record = records[i];
    if (record.name == "SetColorSpace") space = ColourSpaceOf(record);
    if (record.name == "ReadImage" && !images.empty())
      images.back().blocks.push_back(std::to_string(record.Find("StartLine")->value.Int()) + "/" +
                                     std::to_string(record.Find("BlockHeight")->value.Int()) + "/" +
                                     std::to_string(record.Find("CompressMode")->value.Int()));
    if (record.name != "BeginImage") continue;
    const auto decoded = qvhost::pclxl::DecodeImage(records, i);
    PageImage image;
    image.ok = decoded.ok;
    image.error = decoded.error;
    image.width = decoded.width;
    image.height = decoded.height;
    image.pixels = DecodedColours(record, decoded, space);
    images.push_back(std::move(image));
  }
  return images;
}

// A job of the sample printer with the raster state of an image method
// (device value 330: 0 uncompressed, 1 row coding, 2 JPEG).
class RasterJob : public PclxlJob {
 public:
  explicit RasterJob(WORD method) {
    context()->imageColorClass = static_cast<DWORD*>(GlobalAlloc(GPTR, sizeof(DWORD)));
    EXPECT_EQ(Qvpf::CreateRasterState(&context()->rasterState, context(), &context()->imageBandList, method, nullptr),
              0);
  }
  ~RasterJob() { Qvpf::ReleaseRasterState(*context()); }
  std::vector<qvhost::pclxl::Record> Records() { return ReadStream(Finish()); }
};

}  // namespace qvtest
