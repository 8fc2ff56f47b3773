// Values encoded as text for storage.
#include "framework/base/encodings.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/base/number_text.h"

namespace Qvpf {

namespace {

// Converts UTF-16 text and raw bytes to hexadecimal or Base64 and back. The hexadecimal functions
// mostly build strings, while the Base64 pair writes into caller buffers and shares
// CheckCodecCall, which settles pointers, counts and capacity before the first byte is written.
// Because that check covers the largest possible output, the Base64 loops store without testing
// the room again.
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// One entry per byte value, so any input byte indexes inside the table.
constexpr std::array<std::int8_t, 256> kBase64Values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}();

// Reads one piece of HexDecodeBytes like strtol in base 16: white space, a
// sign, then digits up to the first other character. False when no digit.
bool ReadHexPiece(const std::string& piece, BYTE& byte) {
  size_t at = 0;
  while (at < piece.size() && IsSpace(static_cast<unsigned char>(piece[at]))) ++at;
  const bool negative = at < piece.size() && piece[at] == '-';
  if (at < piece.size() && (piece[at] == '-' || piece[at] == '+')) ++at;
  if (at == piece.size() || HexDigitValue(static_cast<unsigned char>(piece[at])) < 0) return false;
  unsigned value = 0;
  for (int digit; at < piece.size() && (digit = HexDigitValue(static_cast<unsigned char>(piece[at]))) >= 0; ++at)
    value = value * 16 + static_cast<unsigned>(digit);
  // The sign counts as one of the piece's characters, so "-5" is negated in unsigned arithmetic
  // and cut to 0xFB, while "+5" and " 5" both give 0x05.
  byte = static_cast<BYTE>(negative ? 0u - value : value);
  return true;
}

std::int64_t Groups(int count, int group_size) {
  // Rounds up: 5 bytes in groups of 3 give (5 + 2) / 3 = 2. The 64-bit type keeps the sum, and the
  // callers' multiplication by 3 or 4, from overflowing for counts near the int limit.
  return (static_cast<std::int64_t>(count) + group_size - 1) / group_size;
}

// The common checks of both Base64 directions; kCodecOk when the call may go on.
int CheckCodecCall(const void* in, int count, const void* out, int* written, int capacity, std::int64_t needed) {
  if (!in || !out || !written) return kCodecNullPointer;
  *written = 0;
  if (count < 1 || capacity < 1) return kCodecBadCount;
  if (capacity < needed) return kCodecNoRoom;
  return kCodecOk;
}

}  // namespace

std::u16string HexEncodeWide(const std::u16string& text) {
  std::u16string hex;
  hex.reserve(text.size() * 4);
  for (char16_t unit : text)
    for (int shift = 12; shift >= 0; shift -= 4)
      hex.push_back(static_cast<char16_t>(kHexDigits[(unit >> shift) & 0xF]));
  return hex;
}

std::u16string HexDecodeWide(const std::u16string& hex) {
  std::u16string text;
  if (hex.size() % 4 != 0) return text;
  for (size_t group = 0; group < hex.size(); group += 4) {
    unsigned unit = 0;
    for (size_t i = group; i < group + 4; ++i) {
      const int digit = HexDigitValue(hex[i]);
      // Units decoded from earlier groups are kept: "0041zzzz" gives "A".
      if (digit < 0) return text;
      unit = unit * 16 + static_cast<unsigned>(digit);
    }
    if (unit != 0) text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

std::string HexEncodeBytes(const BYTE* bytes, size_t count) {
  std::string hex;
  if (!bytes) return hex;
  hex.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    hex.push_back(kHexDigits[bytes[i] >> 4]);
    hex.push_back(kHexDigits[bytes[i] & 0xF]);
  }
  return hex;
}

HRESULT HexDecodeBytes(const std::string& hex, BYTE* bytes, DWORD& capacity) {
  std::vector<BYTE> decoded;
  decoded.reserve(hex.size() / 2 + 1);
  for (size_t at = 0; at < hex.size(); at += 2) {
    BYTE byte = 0;
    // Decoding into a vector first means a bad piece late in the text leaves the caller's buffer
    // and capacity untouched.
    if (!ReadHexPiece(hex.substr(at, 2), byte)) return E_FAIL;
    decoded.push_back(byte);
  }
  if (capacity < decoded.size()) {
    capacity = static_cast<DWORD>(decoded.size());
    return E_OUTOFMEMORY;
  }
  // Comes before the null test, so an empty text succeeds without a buffer.
  if (decoded.empty()) return S_OK;
  if (!bytes) return E_POINTER;
  std::memcpy(bytes, decoded.data(), decoded.size());
  return S_OK;
}

int Base64Encode(const BYTE* bytes, int count, char* text, int* written, int capacity) {
  const int status = CheckCodecCall(bytes, count, text, written, capacity, 4 * Groups(count, 3));
  if (status != kCodecOk) return status;
  int out = 0;
  for (int i = 0; i < count; i += 3) {
    const int left = count - i;
    // Missing bytes count as zero bits. For the single byte 0x4D the triple is 0x4D0000, whose
    // first two sextets are 19 and 16, and the text becomes "TQ==".
    const std::uint32_t triple = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                 (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                 (left > 2 ? bytes[i + 2] : 0);
    text[out++] = kBase64Alphabet[(triple >> 18) & 0x3F];
    text[out++] = kBase64Alphabet[(triple >> 12) & 0x3F];
    text[out++] = left > 1 ? kBase64Alphabet[(triple >> 6) & 0x3F] : '=';
    text[out++] = left > 2 ? kBase64Alphabet[triple & 0x3F] : '=';
  }
  *written = out;
  return kCodecOk;
}

int Base64Decode(const char* text, int count, BYTE* bytes, int* written, int capacity) {
  // The room is worked out from the raw count, with white space and padding included, so "TQ=="
  // needs a capacity of 3 although it yields one byte.
  const int status = CheckCodecCall(text, count, bytes, written, capacity, 3 * Groups(count, 4));
  if (status != kCodecOk) return status;
  std::uint32_t group = 0;  // the sextets read so far, most significant first
  int filled = 0;
  int out = 0;
  for (int i = 0; i < count && text[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsSpace(c)) continue;
    if (c == '=') {
      // One sextet holds just 6 bits, so padding can't follow until two have been read.
      if (filled < 2) return kCodecNotBase64;
      break;  // padding ends the data after the bytes its group completes
    }
    const int value = kBase64Values[c];
    if (value < 0) return kCodecNotBase64;
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++filled == 4) {
      bytes[out++] = static_cast<BYTE>(group >> 16);
      bytes[out++] = static_cast<BYTE>(group >> 8);
      bytes[out++] = static_cast<BYTE>(group);
      group = 0;
      filled = 0;
    }
  }
  // A lone sextet cannot make a byte. Bytes of earlier groups may already be in the buffer on this
  // return, while the out-count still holds the 0 set by CheckCodecCall.
  if (filled == 1) return kCodecNotBase64;
  // A short last group, padded or not, holds filled - 1 whole bytes.
  group <<= 6 * (4 - filled);
  // The shift above lines a short group up as if it were full: for "TQ==" the two sextets give
  // 0x4D0, shifted by 12 to 0x4D0000, and the loop takes the single byte 0x4D from the top. When
  // filled is 0 the loop does not run.
  for (int k = 0; k < filled - 1; ++k) bytes[out++] = static_cast<BYTE>(group >> (16 - 8 * k));
  *written = out;
  return kCodecOk;
}

}  // namespace Qvpf
