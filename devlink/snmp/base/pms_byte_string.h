// CPmsByteString: the byte string in which text forms and raw bytes are
// handed out. A zero byte always follows the data, so it reads as text too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace devlink {

class CPmsByteString {
 public:
  CPmsByteString() = default;
  CPmsByteString(const CPmsByteString&) = delete;
  CPmsByteString& operator=(const CPmsByteString&) = delete;

  size_t length() const { return length_; }
  // Nothing (nullptr) while empty.
  const uint8_t* data() const { return data_.get(); }
  // The data as NUL-terminated text ("" while empty).
  const char* c_str() const { return data_ ? reinterpret_cast<const char*>(data_.get()) : ""; }

  // Setting and appending answer 0, or kErrNoMemory with the old contents kept.
  int assign(const void* bytes, size_t count);
  int assign_text(const char* text);
  int append(const void* bytes, size_t count);
  int append_text(const char* text);
  int append_string(const CPmsByteString* other);
  int clone(std::unique_ptr<CPmsByteString>* out) const;

  bool equals(const void* bytes, size_t count) const;
  bool equals_text(const char* text) const;
  bool equals_string(const CPmsByteString* other) const;

 private:
  int replace(const void* head, size_t head_count, const void* tail, size_t tail_count);

  std::unique_ptr<uint8_t[]> data_;
  size_t length_ = 0;
};

}  // namespace devlink
