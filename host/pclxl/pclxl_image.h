// The pixels of an image or raster pattern read from a job: its blocks
// decompressed (none, run-length, JPEG, delta row) into rows, so tests can
// compare what a page shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/pclxl/pclxl_reader.h"

namespace qvhost::pclxl {

struct DecodedImage {
  bool ok = false;
  std::string error;  // names the offset of the record at fault
  uint32_t width = 0;
  uint32_t height = 0;
  size_t row_bytes = 0;  // bytes of a row without its padding
  std::vector<std::vector<uint8_t>> rows;
};

// The image whose BeginImage or BeginRastPattern is records[begin]: the rows
// of its ReadImage or ReadRastPattern blocks up to its end operator, in the
// colour space the reader found for it on its page.
DecodedImage DecodeImage(std::span<const Record> records, size_t begin);

// PackBits run-length data into exactly `size` bytes; false when the data
// runs short, past `size`, or leaves bytes over.
bool UnpackRunLength(std::span<const uint8_t> data, size_t size, std::vector<uint8_t>& out);

}  // namespace qvhost::pclxl
