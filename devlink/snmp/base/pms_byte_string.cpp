// CPmsByteString.
#include "devlink/snmp/base/pms_byte_string.h"

#include <cstring>
#include <new>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {

// Builds the new block first, so the old contents stay on failure and either
// part may point into the old block.
int CPmsByteString::replace(const void* head, size_t head_count, const void* tail, size_t tail_count) {
  const size_t total = head_count + tail_count;
  // An empty result keeps no block, which is why data() is null and c_str() supplies its own "".
  if (total == 0) {
    data_.reset();
    length_ = 0;
    return kOk;
  }
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[total + 1]);
  if (!block) return kErrNoMemory;
  if (head_count) std::memcpy(block.get(), head, head_count);
  if (tail_count) std::memcpy(block.get() + head_count, tail, tail_count);
  // The extra byte is not counted in length_: "ab" plus "cd" has length 4 in a block of 5.
  block[total] = 0;
  // The old block is freed only here, after both copies, so a string can be appended to itself.
  data_ = std::move(block);
  length_ = total;
  return kOk;
}

// Null bytes count as no bytes whatever the count, so they empty the string, whereas append leaves
// it unchanged.
int CPmsByteString::assign(const void* bytes, size_t count) { return replace(bytes, bytes ? count : 0, nullptr, 0); }

int CPmsByteString::assign_text(const char* text) { return assign(text, text ? std::strlen(text) : 0); }

int CPmsByteString::append(const void* bytes, size_t count) {
  if (!bytes || count == 0) return kOk;
  return replace(data_.get(), length_, bytes, count);
}

int CPmsByteString::append_text(const char* text) { return text ? append(text, std::strlen(text)) : kOk; }

int CPmsByteString::append_string(const CPmsByteString* other) {
  return other ? append(other->data(), other->length()) : kOk;
}

// The caller's pointer is replaced only once the copy is complete; on failure it keeps what it
// held.
int CPmsByteString::clone(std::unique_ptr<CPmsByteString>* out) const {
  if (!out) return kErrInvalidArg;
  std::unique_ptr<CPmsByteString> copy(new (std::nothrow) CPmsByteString);
  if (!copy) return kErrNoMemory;
  if (int status = copy->assign(data_.get(), length_)) return status;
  *out = std::move(copy);
  return kOk;
}

bool CPmsByteString::equals(const void* bytes, size_t count) const {
  if (!bytes) count = 0;
  if (count != length_) return false;
  // The count test comes first because data_ is null for an empty string and must not reach
  // memcmp.
  return count == 0 || std::memcmp(data_.get(), bytes, count) == 0;
}

bool CPmsByteString::equals_text(const char* text) const { return equals(text, text ? std::strlen(text) : 0); }

// A missing string equals an empty one, just as null bytes do in equals.
bool CPmsByteString::equals_string(const CPmsByteString* other) const {
  return other ? equals(other->data(), other->length()) : length_ == 0;
}

}  // namespace devlink
