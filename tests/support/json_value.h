// A strict JSON reader for the tests that check a program's JSON output:
// it refuses what a JSON parser must refuse (trailing text, bad escapes,
// control characters and ill-formed UTF-8 in strings), so a test that reads
// an output through it also shows that the output is valid JSON.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qvtest {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // strings in UTF-8
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in document order

  // The member of an object; a null value when there is none.
  const JsonValue& operator[](const std::string& name) const;
  bool has(const std::string& name) const;
  bool is_null() const { return kind == Kind::kNull; }
};

// A name and its value; a pair would need the value's type complete before
// the value's own members.
struct JsonMember {
  std::string first;
  JsonValue second;
};

// False with the offset of the first fault in error when text is not one
// JSON value (white space around it allowed).
bool ParseJson(const std::string& text, JsonValue* value, std::string* error);

}  // namespace qvtest
