// BerReader: reads a received message between a start and an end position
// of a packet buffer. It never reads at or past the end: such a read yields
// 0 and marks the reader exhausted. The end can be narrowed to the extent of
// the element being read, so no inner length can reach past its container.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {

class BerReader {
 public:
  BerReader(const uint8_t* data, size_t start, size_t end) : data_(data), start_(start), position_(start), end_(end) {}

  uint8_t read_byte() {
    if (position_ >= end_) {
      exhausted_ = true;
      return 0;
    }
    return data_[position_++];
  }
  // A definite length, short or long form; kErrMalformed when it is
  // missing, indefinite or beyond 32 bits.
  int read_length(size_t* length) {
    if (position_ < end_ && data_[position_] < 0x80) {
      *length = data_[position_++];
      return kOk;
    }
    return read_long_length(length);
  }
  uint8_t peek_byte() const { return position_ < end_ ? data_[position_] : 0; }
  // The next count bytes, or nullptr (exhausted) when fewer are left.
  const uint8_t* take(size_t count);
  // The content of the next element when it has this tag and a one-byte
  // length and lies wholly before the end, which most elements do; else
  // nullptr, nothing read, and the element is left to the general reading.
  const uint8_t* take_short(uint8_t tag, size_t* length) {
    if (left() < 2 || data_[position_] != tag || data_[position_ + 1] >= 0x80) return nullptr;
    const size_t count = data_[position_ + 1];
    if (count > left() - 2) return nullptr;
    const uint8_t* content = data_ + position_ + 2;
    position_ += 2 + count;
    *length = count;
    return content;
  }

  size_t start() const { return start_; }
  size_t position() const { return position_; }
  size_t end() const { return end_; }
  size_t left() const { return end_ - position_; }
  // Moves the end; never beyond the current one's data.
  void set_end(size_t end) { end_ = end; }
  bool exhausted() const { return exhausted_; }

 private:
  int read_long_length(size_t* length);

  const uint8_t* data_;
  size_t start_;
  size_t position_;
  size_t end_;
  bool exhausted_ = false;
};

}  // namespace devlink
