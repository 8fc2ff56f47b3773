// InlineBytes: the byte contents of an octet-string value. Contents of up to
// kInlineCount bytes, which most values a device answers are, live in the
// object itself, so a decoded value costs no allocation of its own. Growing
// beyond that throws std::bad_alloc when memory runs out, as std::vector
// does, and leaves the contents as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace devlink {

class InlineBytes {
 public:
  static constexpr size_t kInlineCount = 32;

  InlineBytes() = default;
  InlineBytes(const InlineBytes& other) { assign(other.begin(), other.end()); }
  InlineBytes& operator=(const InlineBytes& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }

  void assign(size_t count, uint8_t value) {
    if (count > capacity_) grow(count);
    std::memset(data(), value, count);
    size_ = count;
  }
  void assign(const uint8_t* first, const uint8_t* last) {
    const size_t count = static_cast<size_t>(last - first);
    if (count > capacity_) {
      // The source may lie in the current block: copy before replacing it.
      std::unique_ptr<uint8_t[]> block(new uint8_t[count]);
      std::memcpy(block.get(), first, count);
      heap_ = std::move(block);
      capacity_ = count;
    } else if (count > 0) {
      std::memmove(data(), first, count);
    }
    size_ = count;
  }
  void clear() { size_ = 0; }

  size_t size() const { return size_; }
  uint8_t* data() { return heap_ ? heap_.get() : inline_; }
  const uint8_t* data() const { return heap_ ? heap_.get() : inline_; }
  uint8_t& operator[](size_t position) { return data()[position]; }
  const uint8_t& operator[](size_t position) const { return data()[position]; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }

 private:
  void grow(size_t count) {
    heap_.reset(new uint8_t[count]);
    capacity_ = count;
  }

  uint8_t inline_[kInlineCount];
  std::unique_ptr<uint8_t[]> heap_;
  size_t size_ = 0;
  size_t capacity_ = kInlineCount;
};

}  // namespace devlink
