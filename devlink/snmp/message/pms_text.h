// CPmsText: the growable NUL-terminated text inside an OID and the SNMPv3
// target. Running out of memory while growing leaves the text empty.
#pragma once

#include <cstddef>
#include <string>

namespace devlink {

class CPmsText {
 public:
  static constexpr size_t npos = std::string::npos;

  int assign(const char* text, size_t count);
  int assign(const char* text);
  int assign(const CPmsText& other) { return assign(other.c_str(), other.length()); }
  int append(const char* text, size_t count);
  int append(const char* text);
  int append(char c) { return append(&c, 1); }

  // Position of c at or after from, npos when there is none.
  size_t find(char c, size_t from = 0) const { return text_.find(c, from); }
  // A count reaching past the end (or npos) cuts the text at pos.
  void erase(size_t pos, size_t count);

  size_t length() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  const char* c_str() const { return text_.c_str(); }
  int compare(const CPmsText& other) const { return text_.compare(other.text_); }
  bool operator==(const CPmsText& other) const { return text_ == other.text_; }

 private:
  std::string text_;
};

}  // namespace devlink
