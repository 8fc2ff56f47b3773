// Numbers read from and written as text, and the paper-measure conversion.
// The parsers leave their out value untouched when they fail.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// An ASCII decimal digit, whatever the locale.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The value of a hexadecimal digit (either case), or -1.
constexpr int HexDigitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Digits only (no sign, blank or prefix), at most 4294967295; null and the
// empty text give 0.
bool ParseUnsignedDecimal(const char* text, DWORD& value);
// An optional leading "-" and digits, -2147483648 to 2147483647; null, the
// empty text and "-" alone give 0.
bool ParseSignedDecimal(const char* text, LONG& value);
// 0 to 8 hexadecimal digits without prefix; the empty text gives 0 and a
// null text fails.
bool ParseHexDword(const char* text, DWORD& value);
// Lenient reading of a decimal or "0x" hexadecimal number: leading white
// space and a sign are accepted, reading stops at the first other character,
// no digit gives 0, "-" negates modulo 2^32 and too large a value gives
// 4294967295.
DWORD ParseNumber(const std::string& text);
std::string IntToString(LONG value);
// Tenths of a millimetre to points, halves rounded away from zero.
LONG TenthMmToPoints(LONG tenth_mm);

}  // namespace Qvpf
