// Numbers read from and written as text, and the paper-measure conversion.
#include "framework/base/number_text.h"

#include <cstdint>
#include <limits>

namespace Qvpf {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Value of a digit in the given base, or -1.
int DigitValue(char c, int base) {
  const int digit = HexDigitValue(static_cast<unsigned char>(c));
  return digit < base ? digit : -1;
}

constexpr std::uint64_t kDwordMax = std::numeric_limits<DWORD>::max();

// Digits of the base from `at` up to the first other character, saturated
// just above the DWORD range; `any` tells whether one digit was read.
std::uint64_t ReadDigits(const char*& at, int base, bool& any) {
  std::uint64_t value = 0;
  for (int digit; (digit = DigitValue(*at, base)) >= 0; ++at) {
    any = true;
    if (value <= kDwordMax) value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace

bool ParseUnsignedDecimal(const char* text, DWORD& value) {
  if (!text) {
    value = 0;
    return true;
  }
  std::uint64_t result = 0;
  for (const char* at = text; *at; ++at) {
    if (!IsDigit(*at)) return false;
    result = result * 10 + static_cast<std::uint64_t>(*at - '0');
    if (result > kDwordMax) return false;
  }
  value = static_cast<DWORD>(result);
  return true;
}

bool ParseSignedDecimal(const char* text, LONG& value) {
  if (!text) {
    value = 0;
    return true;
  }
  if (*text != '-') {
    DWORD magnitude = 0;
    if (!ParseUnsignedDecimal(text, magnitude) || magnitude > static_cast<DWORD>(std::numeric_limits<LONG>::max()))
      return false;
    value = static_cast<LONG>(magnitude);
    return true;
  }
  // Built downwards so that -2147483648 is reachable.
  std::int64_t result = 0;
  for (const char* at = text + 1; *at; ++at) {
    if (!IsDigit(*at)) return false;
    result = result * 10 - (*at - '0');
    if (result < std::numeric_limits<LONG>::min()) return false;
  }
  value = static_cast<LONG>(result);
  return true;
}

bool ParseHexDword(const char* text, DWORD& value) {
  if (!text) return false;
  DWORD result = 0;
  int count = 0;
  for (const char* at = text; *at; ++at, ++count) {
    const int digit = DigitValue(*at, 16);
    if (digit < 0 || count == 8) return false;
    result = (result << 4) | static_cast<DWORD>(digit);
  }
  value = result;
  return true;
}

DWORD ParseNumber(const std::string& text) {
  const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* at = text.c_str() + (hex ? 2 : 0);
  while (IsSpace(*at)) ++at;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  bool any = false;
  const std::uint64_t magnitude = ReadDigits(at, hex ? 16 : 10, any);
  if (!any) return 0;
  if (magnitude > kDwordMax) return std::numeric_limits<DWORD>::max();
  const DWORD result = static_cast<DWORD>(magnitude);
  return negative ? 0u - result : result;
}

std::string IntToString(LONG value) { return std::to_string(value); }

LONG TenthMmToPoints(LONG tenth_mm) {
  // |a| x 1000 leaves 32 bits above 214 m; the result itself always fits.
  const std::int64_t magnitude = tenth_mm < 0 ? -static_cast<std::int64_t>(tenth_mm) : tenth_mm;
  const std::int64_t thousandths_inch = magnitude * 1000 / 254;
  const std::int64_t tenths_point = thousandths_inch * 72 / 100;
  const std::int64_t points = (tenths_point + 5) / 10;
  return static_cast<LONG>(tenth_mm < 0 ? -points : points);
}

}  // namespace Qvpf
