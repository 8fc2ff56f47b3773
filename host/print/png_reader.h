// PNG files of every colour type and depth, read through libpng into a
// 24-bit top-down picture, whole or row by row; transparency is laid over
// white paper in linear light.
#pragma once

#include <cstdio>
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
// interface, as 24-bit rows laid over white paper, straight from the file,
// so that neither the picture nor the file is ever held whole.
class PngRowReader {
 public:
  // Null with the reason in `error` for a file that cannot be opened or
  // whose header is not a PNG's, a picture too large to print, or an
  // interlaced one (whose rows come in passes over the whole picture).
  static std::unique_ptr<PngRowReader> Open(const std::string& path, std::string& error);
  ~PngRowReader();
  PngRowReader(const PngRowReader&) = delete;
  PngRowReader& operator=(const PngRowReader&) = delete;

  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  // The next `count` rows as blue-green-red triples, each row `stride`
  // bytes apart; false when the file is damaged or cut short, which
  // Failure() then tells.
  bool ReadRows(LONG count, BYTE* rows, size_t stride);
  std::string Failure() const;

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  PngRowReader() = default;
  bool Start(std::string& error);
  bool ReadRow(BYTE* row);

  std::vector<char> buffer_;  // the file's, closed before it
  std::unique_ptr<std::FILE, CloseFile> file_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  LONG width_ = 0;
  LONG height_ = 0;
  bool alpha_ = false;
  LONG rows_read_ = 0;
  std::string library_error_;  // libpng's words for the fault it met
  std::vector<BYTE> bgra_;     // a row with its alpha, before it is laid over the paper
};

}  // namespace qvhost
