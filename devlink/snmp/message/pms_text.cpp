// CPmsText.
#include "devlink/snmp/message/pms_text.h"

#include <cstdlib>
#include <cstring>

#include <string.h>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {

// Every edit keeps one invariant: data_ points at inline_ or at a single malloc block, has room
// for capacity_ characters plus a NUL, and is terminated at size_. assign and append call reserve,
// the one place that moves the text to the heap, before they copy. A block is kept when the text
// shrinks and goes when a larger one replaces it or the object is destroyed.
void CPmsText::release_heap() {
  if (data_ != inline_) std::free(data_);
  data_ = inline_;
  capacity_ = kInlineLength;
}

void CPmsText::wipe() {
  // explicit_bzero is not optimised away as a plain memset may be. Capacity, not size, is the
  // range, so leftovers of a longer earlier text go too.
  explicit_bzero(data_, capacity_ + 1);
  size_ = 0;
}

void CPmsText::clear() {
  size_ = 0;
  data_[0] = '\0';
}

bool CPmsText::reserve(size_t capacity) {
  if (capacity <= capacity_) return true;
  // Keeps grown + 1 below from wrapping.
  if (capacity >= npos / 2) return false;
  // At least doubles: asking the inline 63 for 64 gives 126, asking for 200 gives 200.
  const size_t grown = capacity < 2 * capacity_ ? 2 * capacity_ : capacity;
  auto* block = static_cast<char*>(std::malloc(grown + 1));
  if (!block) return false;
  std::memcpy(block, data_, size_ + 1);
  release_heap();
  data_ = block;
  capacity_ = grown;
  return true;
}

int CPmsText::assign(const char* text, size_t count) {
  if (!text) count = 0;
  if (!reserve(count)) {
    clear();
    return kErrNoMemory;
  }
  // The source may lie inside this text.
  if (count > 0) std::memmove(data_, text, count);
  size_ = count;
  data_[size_] = '\0';
  return kOk;
}

int CPmsText::assign(const char* text) { return assign(text, text ? std::strlen(text) : 0); }

int CPmsText::append(const char* text, size_t count) {
  if (!text || count == 0) return kOk;
  // A text from inside this one moves with it when the block grows.
  const bool inside = text >= data_ && text < data_ + size_;
  const size_t offset = inside ? static_cast<size_t>(text - data_) : 0;
  // count is bounded first, so that size_ + count cannot wrap.
  if (count > npos / 4 || !reserve(size_ + count)) {
    clear();
    return kErrNoMemory;
  }
  std::memmove(data_ + size_, inside ? data_ + offset : text, count);
  size_ += count;
  data_[size_] = '\0';
  return kOk;
}

int CPmsText::append(const char* text) { return append(text, text ? std::strlen(text) : 0); }

size_t CPmsText::find(char c, size_t from) const {
  if (from >= size_) return npos;
  const void* found = std::memchr(data_ + from, c, size_ - from);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - data_) : npos;
}

void CPmsText::erase(size_t pos, size_t count) {
  if (pos >= size_) return;
  const size_t removed = count > size_ - pos ? size_ - pos : count;
  // The + 1 moves the NUL along: erase(1, 2) on "abcde" moves three bytes and leaves "ade".
  std::memmove(data_ + pos, data_ + pos + removed, size_ - pos - removed + 1);
  size_ -= removed;
}

int CPmsText::compare(const CPmsText& other) const {
  const size_t common = size_ < other.size_ ? size_ : other.size_;
  const int order = common ? std::memcmp(data_, other.data_, common) : 0;
  if (order != 0) return order;
  // A prefix sorts first: "1.3" comes before "1.3.6".
  return size_ < other.size_ ? -1 : size_ > other.size_ ? 1 : 0;
}

bool CPmsText::operator==(const CPmsText& other) const {
  return size_ == other.size_ && std::memcmp(data_, other.data_, size_) == 0;
}

}  // namespace devlink
