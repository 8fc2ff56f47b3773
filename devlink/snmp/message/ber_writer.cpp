// BerWriter.
#include "devlink/snmp/message/ber_writer.h"

#include <cstring>

namespace devlink {

// Handles contents and lengths beyond the header's fast paths, filling the block from its end
// toward its start.
void BerWriter::put_long_bytes(const uint8_t* bytes, size_t count) {
  if (position_ >= static_cast<int64_t>(count)) {
    position_ -= static_cast<int64_t>(count);
    if (count > 0) std::memcpy(block_ + position_, bytes, count);
    return;
  }
  // With too little room, going from the last byte keeps the tail that fits while put_byte()
  // counts the rest.
  for (size_t i = count; i > 0; --i) put_byte(bytes[i - 1]);
}

size_t BerWriter::put_length(size_t length) {
  if (length < 0x80) {
    put_byte(static_cast<uint8_t>(length));
    return 1;
  }
  size_t count = 0;
  // Low byte first: 300 (0x12C) puts 2C, 01, then 82, and reads 82 01 2C.
  for (size_t rest = length; rest != 0; rest >>= 8) {
    put_byte(static_cast<uint8_t>(rest));
    ++count;
  }
  put_byte(static_cast<uint8_t>(0x80 | count));
  return count + 1;
}

}  // namespace devlink
