// BerWriter: writes BER backwards, from the end of a block toward its start,
// so every element is written after its content and its length is known
// when its header is written. Bytes that would fall before the block are not
// stored: the writer notes the overflow and keeps counting, so every size
// still adds up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace devlink {

class BerWriter {
 public:
  BerWriter(uint8_t* block, size_t size) : block_(block), size_(size), position_(static_cast<int64_t>(size)) {}

  void put_byte(uint8_t byte) {
    if (--position_ >= 0) {
      block_[position_] = byte;
    } else {
      overflowed_ = true;
    }
  }
  void put_bytes(const uint8_t* bytes, size_t count);
  // Writes a definite length; answers the bytes it took.
  size_t put_length(size_t length);
  // Writes the length and the tag of an element of content bytes; answers
  // the whole element's size.
  size_t put_header(uint8_t tag, size_t content) {
    // Most elements have a one-byte length and room before them.
    if (content < 0x80 && position_ >= 2) {
      block_[--position_] = static_cast<uint8_t>(content);
      block_[--position_] = tag;
      return 2 + content;
    }
    const size_t length_size = put_length(content);
    put_byte(tag);
    return 1 + length_size + content;
  }

  size_t written() const { return size_ - static_cast<size_t>(position_); }
  bool overflowed() const { return overflowed_; }
  // Offset of the first byte written (meaningful without overflow).
  size_t position() const { return static_cast<size_t>(position_); }

 private:
  uint8_t* block_;
  size_t size_;
  int64_t position_;
  bool overflowed_ = false;
};

}  // namespace devlink
