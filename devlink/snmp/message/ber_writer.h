// BerWriter: writes BER backwards, from the end of a block toward its start,
// so every element is written after its content and its length is known
// when its header is written. Bytes that would fall before the block are not
// stored: the writer notes the overflow and keeps counting, so every size
// still adds up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
  void put_bytes(const uint8_t* bytes, size_t count) {
    if (count <= 16 && position_ >= static_cast<int64_t>(count)) {
      position_ -= static_cast<int64_t>(count);
      copy_short(block_ + position_, bytes, count);
      return;
    }
    put_long_bytes(bytes, count);
  }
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
  // Up to 16 bytes in at most two moves of a fixed size each, which most
  // contents of a message are: integers, short names and texts. A call of
  // memcpy per element would cost more than the copy.
  static void copy_short(uint8_t* to, const uint8_t* from, size_t count) {
    if (count >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count > 0) {
      to[0] = from[0];
      to[count / 2] = from[count / 2];
      to[count - 1] = from[count - 1];
    }
  }
  void put_long_bytes(const uint8_t* bytes, size_t count);

  uint8_t* block_;
  size_t size_;
  int64_t position_;
  bool overflowed_ = false;
};

}  // namespace devlink
