// Exact UTF-8 <-> UTF-16 conversion, shared by the code-page functions and
// every place of the layer that hands a wide name to POSIX.
#include "text/utf.h"

#include <cstdint>

namespace qvplat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length and payload of a lead byte; 0 for a byte that cannot start a sequence.
struct Lead {
  int length;
  char32_t bits;
  char32_t min;
};

Lead ReadLead(unsigned char c) {
  if (c < 0x80) return {1, c, 0};
  if (c >= 0xC2 && c <= 0xDF) return {2, c & 0x1Fu, 0x80};
  if ((c & 0xF0) == 0xE0) return {3, c & 0x0Fu, 0x800};
  if (c >= 0xF0 && c <= 0xF4) return {4, c & 0x07u, 0x10000};
  return {0, 0, 0};
}

// Decodes one code point at in[i]; on an ill-formed sequence consumes the
// longest valid prefix (at least one byte) and yields U+FFFD.
char32_t DecodeOne(std::string_view in, size_t& i, bool& bad) {
  const Lead lead = ReadLead(static_cast<unsigned char>(in[i]));
  if (lead.length == 0) {
    ++i;
    bad = true;
    return kReplacement;
  }
  char32_t cp = lead.bits;
  size_t j = i + 1;
  for (int k = 1; k < lead.length; ++k, ++j) {
    if (j >= in.size() || !IsContinuation(static_cast<unsigned char>(in[j]))) {
      i = j;
      bad = true;
      return kReplacement;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(in[j]) & 0x3Fu);
    // Reject overlong, surrogate and out-of-range forms as early as the
    // second byte tells, so the next byte starts a new sequence.
    if (k == 1 && lead.length > 2) {
      const char32_t partial = cp << (6 * (lead.length - 2));
      if (partial < lead.min || (partial >= 0xD800 && partial <= 0xDFFF) || partial > 0x10FFFF) {
        i = j;
        bad = true;
        return kReplacement;
      }
    }
  }
  i = j;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view in, bool* invalid) {
  // Never more UTF-16 units than UTF-8 bytes: size once, write in place.
  std::u16string out(in.size(), u'\0');
  char16_t* dst = out.data();
  bool bad = false;
  for (size_t i = 0; i < in.size();) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {  // ASCII runs dominate real text
      *dst++ = c;
      ++i;
      continue;
    }
    const char32_t cp = DecodeOne(in, i, bad);
    if (cp >= 0x10000) {
      *dst++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *dst++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      *dst++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(dst - out.data()));
  if (invalid) *invalid = bad;
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in, bool* invalid) {
  std::string out;
  out.reserve(in.size());
  bool bad = false;
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
      bad = true;
    }
    AppendUtf8(out, cp);
  }
  if (invalid) *invalid = bad;
  return out;
}

}  // namespace qvplat
