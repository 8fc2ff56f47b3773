// PNG files of every colour type and depth, read through libpng into a
// 24-bit top-down picture, whole or row by row; transparency is laid over
// white paper in linear light.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <png.h>

#include "host/print/dib_image.h"

namespace qvhost {

// True when the bytes start with the PNG signature.
bool IsPng(std::span<const BYTE> file);

// The picture of the file's bytes; nullopt with libpng's reason in `error`
// for bytes that are not a whole PNG, or one too large to print.
std::optional<DibImage> ReadPng(std::span<const BYTE> file, std::string& error);

// A PNG file's rows read in order from its top through libpng's row
// interface, as 24-bit rows laid over white paper, so that a picture is
// never held whole. The file's bytes must outlive the reader.
class PngRowReader {
 public:
  // Null with the reason in `error` for bytes whose header is not a PNG's,
  // a picture too large to print, or an interlaced one (whose rows come in
  // passes over the whole picture).
  static std::unique_ptr<PngRowReader> Open(std::span<const BYTE> file, std::string& error);
  ~PngRowReader();
  PngRowReader(const PngRowReader&) = delete;
  PngRowReader& operator=(const PngRowReader&) = delete;

  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  // The next `count` rows as blue-green-red triples, each row `stride`
  // bytes apart; false when the file is damaged or cut short.
  bool ReadRows(LONG count, BYTE* rows, size_t stride);

 private:
  struct Input {
    std::span<const BYTE> file;
    size_t at = 0;
  };
  PngRowReader() = default;
  bool Start(std::string& error);
  bool ReadRow(BYTE* rgba);

  Input input_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  LONG width_ = 0;
  LONG height_ = 0;
  std::vector<BYTE> rgba_;
};

}  // namespace qvhost
