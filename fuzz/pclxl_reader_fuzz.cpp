// Job files reach the reader from anywhere: whatever the bytes, it reads
// within them, and a job it takes or refuses accounts for its bytes: every
// record and data block lies inside the input, the data blocks are the
// input's own bytes, and a refusal names an offset inside it. Every image
// in a taken job decodes to its declared rows or is refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "host/pclxl/pclxl_image.h"
#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl/pclxl_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so a read past it is caught.
  auto bytes = std::make_unique<uint8_t[]>(size);
  if (size) std::memcpy(bytes.get(), data, size);
  const std::span<const uint8_t> input(bytes.get(), size);
  const qvhost::pclxl::ReadResult result = qvhost::pclxl::ReadJob(input);
  if (!result.ok && (result.error_offset > size || result.error.rfind("offset ", 0) != 0)) std::abort();
  for (const qvhost::pclxl::Record& record : result.records) {
    if (record.offset >= size) std::abort();
    if (!record.has_data) continue;
    if (record.data_offset > size || record.data.size() > size - record.data_offset) std::abort();
    if (!record.data.empty() && std::memcmp(record.data.data(), data + record.data_offset, record.data.size()) != 0)
      std::abort();
  }
  qvhost::pclxl::FormatJob(result);
  for (size_t i = 0; i < result.records.size(); ++i) {
    const std::string_view name = result.records[i].name;
    if (name != "BeginImage" && name != "BeginRastPattern") continue;
    const qvhost::pclxl::DecodedImage image = qvhost::pclxl::DecodeImage(result.records, i);
    if (!image.ok) continue;
    if (image.rows.size() != image.height) std::abort();
    for (const auto& row : image.rows)
      if (row.size() != image.row_bytes) std::abort();
  }
  return 0;
}
