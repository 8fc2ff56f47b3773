// Windows bitmap files: a BITMAPFILEHEADER, an info header of the 40-byte
// kind or its V2 to V5 growths, the palette of 1, 4 and 8 bit pictures, and
// uncompressed rows of 1, 4, 8, 16, 24 or 32 bits (16 and 32 also with
// colour masks), bottom-up or top-down.
#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/print/dib_image.h"

namespace qvhost {

// The picture of the file's bytes; nullopt with the reason in `error` for
// bytes that are not a whole bitmap of those kinds. Nothing outside `file`
// is read, whatever the headers claim.
std::optional<DibImage> ReadBmp(std::span<const BYTE> file, std::string& error);

// Where a bitmap file's pixels lie: the BITMAPINFO its rows are drawn with
// (the 40-byte header, masks, palette) and the place and order of its rows.
struct BmpLayout {
  std::vector<BYTE> info;
  size_t bits_at = 0;
  size_t row_bytes = 0;
  LONG width = 0;
  LONG height = 0;
  bool bottom_up = true;
};

// The layout the headers at the start of a file of `file_size` bytes give;
// nullopt with the reason in `error` for the files ReadBmp refuses.
std::optional<BmpLayout> ReadBmpLayout(std::span<const BYTE> head, unsigned long long file_size, std::string& error);

// A bitmap file's rows read a band at a time straight from the file, so
// that the picture is never held whole.
class BmpRowReader {
 public:
  // Null with the reason in `error` for a file that cannot be opened or is
  // not a bitmap ReadBmp takes.
  static std::unique_ptr<BmpRowReader> Open(const std::string& path, std::string& error);

  LONG Width() const { return layout_.width; }
  LONG Height() const { return layout_.height; }
  // The rows [first, last), counted from the picture's top, as a picture of
  // the file's own depth, palette and row order; false for rows outside the
  // picture or a file cut short since it was opened.
  bool ReadBand(LONG first, LONG last, DibImage& band);

 private:
  BmpRowReader() = default;

  std::ifstream file_;
  BmpLayout layout_;
};

}  // namespace qvhost
