// Conversions between stored lengths or decimals and the text the user types
// and reads, in the chosen unit and with the user's decimal separator.
#include "ui/controls/decimal_text.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {
namespace {

// Turns typed text into whole-number values and back, and converts lengths between tenths of a
// millimetre and the shown unit. All of it is integer arithmetic: rounding and splitting work on
// the magnitude, and the sign is put back afterwards, so negative values mirror positive ones.
// Parsing and formatting share the idea of a divisor, where 1250 with divisor 100 stands for
// 12.50. The functions keep no state; the unit setting is read from the data manager on request.
int WithSignOf(int n, int magnitude) { return n < 0 ? -magnitude : magnitude; }

// Leading white space, an optional sign and the digits after it; 0 without
// digits.
int LeadingNumber(const std::u16string& text) {
  size_t at = 0;
  while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  long long value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    // Capping inside the loop keeps the sum from overflowing however many digits follow;
    // "99999999999" gives 2147483647.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -value : value);
}

int DigitsOf(int divisor) {
  // Counts the decimals a divisor can hold: 100 gives 2, 1 gives 0.
  int digits = 0;
  for (; divisor >= 10; divisor /= 10) ++digits;
  return digits;
}

int PowerOfTen(int exponent) {
  int power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

}  // namespace

int GetUnitsSetting(CDataMgr& dataMgr) {
  std::string units;
  if (dataMgr.GetCurrentOptionA("Units", units) != S_OK) return kUnitsMillimeter;
  if (units == "Inches") return kUnitsInches;
  if (units == "Point") return kUnitsPoints;
  return kUnitsMillimeter;
}

int LengthToStored(int shown, int units) {
  const int n = std::abs(shown);
  // Adding 5 before the last division rounds to the nearest tenth. 850 (8.50 inches) becomes
  // 21590, then 21595 / 10 = 2159, or 215.9 mm.
  if (units == kUnitsInches) return WithSignOf(shown, (n * 254 / 10 + 5) / 10);
  if (units == kUnitsPoints) return WithSignOf(shown, (n * 1000 / 72 * 254 / 100 + 5) / 10);
  return shown;
}

int LengthToDisplay(int stored, int units) {
  // The way back: 2159 gives 8500, and 8505 / 10 = 850.
  if (units == kUnitsInches) return WithSignOf(stored, (std::abs(stored) * 1000 / 254 + 5) / 10);
  if (units == kUnitsPoints) return static_cast<int>(TenthMmToPoints(stored));
  return stored;
}

bool ParseDecimalText(const std::u16string& text, int& value, int divisor, int places, const std::u16string& separator,
                      bool allowMore) {
  // An empty separator would be found at position 0 and get the text refused, so it counts as not
  // present.
  const size_t at = separator.empty() ? std::u16string::npos : text.find(separator);
  if (at == std::u16string::npos) {
    value = divisor * LeadingNumber(text);
    return true;
  }
  std::u16string fraction = text.substr(at + separator.size());
  if (!allowMore && fraction.size() > static_cast<size_t>(places)) return false;
  if (at == 0) return false;
  // The last separator character of the text must belong to the first
  // separator.
  if (text.find_last_of(separator) != at + separator.size() - 1) return false;
  // Padding or cutting gives the fraction the divisor's number of digits. With divisor 100, "12.5"
  // yields "50" and 1250; an allowed "1.259" is cut to 125, not rounded.
  fraction.resize(static_cast<size_t>(DigitsOf(divisor)), u'0');
  const int magnitude = LeadingNumber(fraction) + divisor * std::abs(LeadingNumber(text.substr(0, at)));
  // The sign comes from the text, since the whole part of "-0.5" is 0 and has lost it.
  value = text.front() == u'-' ? -magnitude : magnitude;
  return true;
}

std::u16string FormatDecimalValue(int value, int divisor, int places, const std::u16string& separator,
                                  bool omitZeroFraction) {
  if (divisor <= 0) return {};
  if (places <= 0) return Utf8ToWide(std::to_string(value / divisor));
  places = std::min(places, 3);
  const long long magnitude = std::llabs(static_cast<long long>(value));
  const long long whole = magnitude / divisor;
  const long long fraction = (magnitude % divisor) / std::max(divisor / PowerOfTen(places), 1);
  std::string text = std::to_string(whole);
  if (fraction != 0 || !omitZeroFraction) {
    std::string digits = std::to_string(fraction);
    // Zeros in front keep the place value: 5 with divisor 100 and two places is "0.05", not "0.5".
    text += "." + std::string(static_cast<size_t>(places) - std::min(digits.size(), static_cast<size_t>(places)), '0') +
            digits;
  }
  std::u16string result = Utf8ToWide(text);
  // Added here because the whole part of a value such as -5 / 100 is 0 and carries no sign.
  if (value < 0) result.insert(0, 1, u'-');
  const size_t point = result.find(u'.');
  if (point != std::u16string::npos) result.replace(point, 1, separator);
  return result;
}

bool IsBlankText(const std::u16string& text) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (!std::iswspace(static_cast<wint_t>(c))) return false;
  return true;
}

std::u16string FillPlaceholders(const std::u16string& format, std::initializer_list<std::u16string> arguments,
                                size_t limit) {
  std::u16string result;
  const std::u16string* next = arguments.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      // Inserted text is not scanned again, so a "%s" within an argument stays as it is. A
      // placeholder without an argument left vanishes.
      if (next != arguments.end()) result += *next++;
      ++i;
    } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
      result += u'%';
      ++i;
    } else {
      result += format[i];
    }
  }
  if (result.size() > limit) result.resize(limit);
  return result;
}

}  // namespace Qvpf
