// A fuzz target's input read front to back as values and byte runs; zeros
// once it runs out, so every input drives a whole run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qvfuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    T value{};
    const size_t n = std::min(sizeof(T), size_ - at_);
    std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }
  std::vector<uint8_t> TakeBytes(size_t count) {
    const size_t n = std::min(count, size_ - at_);
    std::vector<uint8_t> bytes(data_ + at_, data_ + at_ + n);
    at_ += n;
    bytes.resize(count, 0);
    return bytes;
  }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace qvfuzz
