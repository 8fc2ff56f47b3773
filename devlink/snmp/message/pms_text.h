// CPmsText: the growable NUL-terminated text inside an OID and the SNMPv3
// target. Texts of up to kInlineLength characters, which most OIDs are, live
// in the object itself, so a decoded OID costs no allocation of its own.
// Running out of memory while growing leaves the text empty.
#pragma once

#include <cstddef>
#include <string>

namespace devlink {

class CPmsText {
 public:
  static constexpr size_t npos = std::string::npos;
  static constexpr size_t kInlineLength = 63;

  // Only the terminator is set: an OID is made for every decoded varbind.
  CPmsText() { inline_[0] = '\0'; }
  CPmsText(const CPmsText&) = delete;
  CPmsText& operator=(const CPmsText&) = delete;
  ~CPmsText() { release_heap(); }

  int assign(const char* text, size_t count);
  int assign(const char* text);
  int assign(const CPmsText& other) { return assign(other.c_str(), other.length()); }
  int append(const char* text, size_t count);
  int append(const char* text);
  int append(char c) { return append(&c, 1); }

  // Position of c at or after from, npos when there is none.
  size_t find(char c, size_t from = 0) const;
  // A count reaching past the end (or npos) cuts the text at pos.
  void erase(size_t pos, size_t count);
  // Overwrites every byte the text holds or held with zeros and empties it:
  // the end of a secret such as a pass phrase.
  void wipe();

  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* c_str() const { return data_; }
  // Ordered as std::string orders its texts.
  int compare(const CPmsText& other) const;
  bool operator==(const CPmsText& other) const;

 private:
  // Room for capacity characters and the NUL, the text kept; false when
  // memory runs out.
  bool reserve(size_t capacity);
  void release_heap();
  void clear();

  char inline_[kInlineLength + 1];
  char* data_ = inline_;
  size_t size_ = 0;
  size_t capacity_ = kInlineLength;
};

}  // namespace devlink
