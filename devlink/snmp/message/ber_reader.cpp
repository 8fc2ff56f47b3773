// BerReader.
#include "devlink/snmp/message/ber_reader.h"

#include "devlink/snmp/message/ber_tags.h"

namespace devlink {

// Covers the reads the header's inline paths leave over: runs of bytes, and lengths in long form
// or missing. A failed take() also jumps to the end, so no later read mistakes the remainder for
// content.
const uint8_t* BerReader::take(size_t count) {
  if (count > left()) {
    exhausted_ = true;
    position_ = end_;
    return nullptr;
  }
  const uint8_t* bytes = data_ + position_;
  position_ += count;
  return bytes;
}

int BerReader::read_long_length(size_t* length) {
  const uint8_t first = read_byte();
  if (exhausted() || first == kLengthLongForm) return kErrMalformed;
  if (first < kLengthLongForm) {
    *length = first;
    return kOk;
  }
  // Leading zero bytes are read; a length beyond 32 bits is refused.
  const size_t count = first & ~kLengthLongForm;
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    // Tested before the shift: 0xFFFFFF still fits after moving up 8 bits; 0x1000000 would lose
    // its top byte.
    if (value > 0xFFFFFF) return kErrMalformed;
    value = value << 8 | read_byte();
  }
  if (exhausted()) return kErrMalformed;
  *length = value;
  return kOk;
}

}  // namespace devlink
