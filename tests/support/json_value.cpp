/*
 * Parses JSON by recursive descent straight into a tree of JsonValue, and looks members up in that
 * tree. One cursor moves through the text: Value looks at the next byte and hands over to the
 * method for that kind, and Object and Array call Value again for what they hold. A method that
 * returns false ends the whole parse, and the cursor's place then becomes the offset in the error
 * message.
 */
#include "support/json_value.h"

#include <cstdlib>
#include <cstring>

namespace qvtest {
namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  bool Document(JsonValue* value) {
    Space();
    if (!Value(value, 0)) return false;
    Space();
    // Text left after the value, as in "1 2", makes the document invalid.
    return at_ == text_.size();
  }
  size_t at() const { return at_; }

 private:
  // The outermost value has depth 0, so 65 nested arrays parse and a 66th is refused. The limit
  // bounds the recursion on the stack.
  static constexpr int kMaxDepth = 64;

  void Space() {
    while (at_ < text_.size() && strchr(" \t\r\n", text_[at_])) ++at_;
  }
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Moves the cursor only on a full match, so a caller can try one word after another from the
  // same place.
  bool Word(const char* word) {
    const size_t length = strlen(word);
    if (text_.compare(at_, length, word) != 0) return false;
    at_ += length;
    return true;
  }

  bool Value(JsonValue* value, int depth) {
    if (depth > kMaxDepth || at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Object(value, depth);
    if (c == '[') return Array(value, depth);
    if (c == '"') {
      value->kind = JsonValue::Kind::kString;
      return String(&value->text);
    }
    // Nothing is stored for null: each value arrives here newly made, and its kind is already
    // kNull.
    if (Word("null")) return true;
    for (bool truth : {true, false}) {
      if (!Word(truth ? "true" : "false")) continue;
      value->kind = JsonValue::Kind::kBool;
      value->boolean = truth;
      return true;
    }
    return Number(value);
  }

  bool Object(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::kObject;
    ++at_;
    Space();
    if (Take('}')) return true;
    for (;;) {
      Space();
      JsonMember member;
      // A name is required after each comma, so {"a":1,} fails at the closing brace.
      if (!String(&member.first)) return false;
      Space();
      if (!Take(':')) return false;
      Space();
      if (!Value(&member.second, depth + 1)) return false;
      // Repeated names are all kept, in the order of the text.
      value->members.push_back(std::move(member));
      Space();
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }

  bool Array(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::kArray;
    ++at_;
    Space();
    if (Take(']')) return true;
    for (;;) {
      Space();
      JsonValue item;
      if (!Value(&item, depth + 1)) return false;
      value->items.push_back(std::move(item));
      Space();
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  bool Number(JsonValue* value) {
    const size_t start = at_;
    Take('-');
    // A leading zero must stand alone. For 01 the number ends after the 0, and the caller then
    // refuses the 1 because it expects a comma, a bracket or the end.
    if (!Take('0') && !Digits()) return false;
    if (Take('.') && !Digits()) return false;
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    value->kind = JsonValue::Kind::kNumber;
    // The grammar is checked first because strtod also accepts forms such as hex and "inf". The
    // copy gives it a terminated string that ends with the number; 1e999 passes and becomes
    // infinity.
    value->number = strtod(text_.substr(start, at_ - start).c_str(), nullptr);
    return true;
  }
  bool Digits() {
    const size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool String(std::string* out) {
    if (!Take('"')) return false;
    for (;;) {
      if (at_ >= text_.size()) return false;
      const unsigned char c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!Escape(out)) return false;
        continue;
      }
      // Copies a whole UTF-8 sequence at a time, so the text never receives part of a character.
      const size_t length = Utf8Length();
      if (length == 0) return false;
      out->append(text_, at_, length);
      at_ += length;
    }
  }

  bool Escape(std::string* out) {
    ++at_;
    if (at_ >= text_.size()) return false;
    const char c = text_[at_++];
    // Pairs of an escape letter and the character it stands for. The loop steps by two so that it
    // compares letters only, and its bound leaves out the terminating zero.
    static constexpr const char kSimple[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
    for (size_t i = 0; i + 1 < sizeof kSimple; i += 2) {
      if (kSimple[i] != c) continue;
      *out += kSimple[i + 1];
      return true;
    }
    if (c != 'u') return false;
    unsigned code = 0;
    if (!Hex4(&code)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (!Word("\\u") || !Hex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return false;
    }
    AppendUtf8(out, code);
    return true;
  }
  // Adds four digits to what code already holds, so the caller must start it at 0.
  bool Hex4(unsigned* code) {
    if (at_ + 4 > text_.size()) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const char* digits = "0123456789abcdef0123456789ABCDEF";
      // strchr would find the string's own terminator for a zero byte, hence the test of c. The
      // modulo folds both cases together: 'A' is at index 26, and 26 % 16 = 10.
      const char* found = c ? strchr(digits, c) : nullptr;
      if (!found) return false;
      *code = *code * 16 + static_cast<unsigned>((found - digits) % 16);
    }
    return true;
  }
  // Shifts bind tighter than the bitwise or. U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3
  // A9.
  static void AppendUtf8(std::string* out, unsigned code) {
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | code >> 6);
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *out += static_cast<char>(0xE0 | code >> 12);
      *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | code >> 18);
      *out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The length of the well-formed UTF-8 sequence at the cursor, 0 if none.
  size_t Utf8Length() const {
    // The caller has checked that at least one byte is left, so p[0] can be read.
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data() + at_);
    const size_t left = text_.size() - at_;
    const unsigned char c = p[0];
    const size_t length = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || length > left) return 0;
    for (size_t i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return 0;
    }
    // These lead bytes narrow the range of the second byte: E0 and F0 to shut out overlong forms,
    // ED to shut out surrogates (ED A0 80 would be U+D800), and F4 to stay within U+10FFFF.
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F) || (c == 0xF0 && p[1] < 0x90) ||
        (c == 0xF4 && p[1] > 0x8F)) {
      return 0;
    }
    return length;
  }

  // Held by reference, so the text must outlive the parser.
  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

// The first member of that name wins. A missing name gives a value without members, so a chain
// such as v["a"]["b"] works even when "a" is absent.
const JsonValue& JsonValue::operator[](const std::string& name) const {
  // Static because the caller receives a reference to it.
  static const JsonValue kNull;
  for (const auto& member : members) {
    if (member.first == name) return member.second;
  }
  return kNull;
}

// Tells a member that is null from one that is absent, which operator[] does not.
bool JsonValue::has(const std::string& name) const {
  for (const auto& member : members) {
    if (member.first == name) return true;
  }
  return false;
}

// On failure the value may hold the part read so far; on success error is left alone.
bool ParseJson(const std::string& text, JsonValue* value, std::string* error) {
  *value = JsonValue{};
  Parser parser(text);
  if (parser.Document(value)) return true;
  *error = "not JSON at offset " + std::to_string(parser.at());
  return false;
}

}  // namespace qvtest
