#include "devlink/snmp/message/ber_reader.h"

namespace devlink {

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

}  // namespace devlink
